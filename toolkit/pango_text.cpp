/*
 * Prepares strings, lengths and letter spacing for Pango, in three functions that share no state
 * and do not call each other.
 */
#include "toolkit/pango_text.hpp"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolkit {

std::string wellFormed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const char* end = nullptr;
    const bool valid = g_utf8_validate_len(text.data(), text.size(), &end);
    const auto good = static_cast<std::size_t>(end - text.data());
    out.append(text.data(), good);
    if (valid) break;
    out += "\uFFFD";
    // Validation stopped before the end, so `good + 1` stays within the text; the scan resumes one
    // byte later.
    text.remove_prefix(good + 1);
  }
  return out;
}

int units(double points) {
  if (std::isnan(points)) return 0;
  constexpr double largest = std::numeric_limits<int>::max() / 4;
  return static_cast<int>(std::lround(std::clamp(points * PANGO_SCALE, -largest, largest)));
}

double letterSpacing(const host::Font& font, double kerning) {
  const double spacing = std::isfinite(kerning) ? kerning : 0;
  const double size = font.size;
  if (font.design == host::Font::Design::rounded || !(size > 0) || !std::isfinite(size)) {
    return spacing;
  }
  constexpr double tightest = -0.03, fullFrom = 12, noneFrom = 20;
  // At 16 points the factor is (20 - 16) / 8 = 0.5, giving -0.015 em, or -0.24 point.
  const double em = tightest * std::clamp((noneFrom - size) / (noneFrom - fullFrom), 0.0, 1.0);
  return spacing + em * size;
}

}  // namespace toolkit
