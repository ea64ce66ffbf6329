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
    text.remove_prefix(good + 1);
  }
  return out;
}

int units(double points) {
  if (std::isnan(points)) return 0;
  constexpr double largest = std::numeric_limits<int>::max() / 4;
  return static_cast<int>(std::lround(std::clamp(points * PANGO_SCALE, -largest, largest)));
}

}  // namespace toolkit
