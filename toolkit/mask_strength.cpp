/*
 * Colours go from sRGB to linear light, then to a contrast ratio or a Lab distance. The two alpha
 * functions blend a trial colour with `over`, test its contrast, and leave the search to
 * `firstReaching`. Nothing is kept between calls.
 */
#include "toolkit/mask_strength.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

double linear(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const Rgba& c) {
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

struct Lab {
  double l, a, b;
};

// CIE L*a*b* under D65.
Lab lab(const Rgba& c) {
  const double r = linear(c.red), g = linear(c.green), b = linear(c.blue);
  // The cube root gives way to a straight line near black; both give 24/116, about 0.207, at
  // 216/24389.
  const auto f = [](double t) {
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
  const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
  const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

// Halving 14 times finds an alpha to 1/16384, finer than the 8-bit channels show.
template <class Reaches>
double firstReaching(double low, double high, Reaches reaches) {
  // `reaches` must turn from false to true at most once over the range. `high` satisfies it
  // throughout, so the value returned has passed the test; 2 lies outside any alpha and means none
  // did.
  if (reaches(low)) return low;
  if (!reaches(high)) return 2;
  for (int i = 0; i < 14; ++i) {
    const double middle = (low + high) / 2;
    (reaches(middle) ? high : low) = middle;
  }
  return high;
}

// Channels are 8 bits: a ratio aimed at is aimed a little higher, so that rounding keeps it.
constexpr double rounding = 0.05;

}  // namespace

double contrastRatio(const Rgba& a, const Rgba& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgba over(const Rgba& top, const Rgba& under) {
  const double a = std::clamp(top.alpha, 0.0, 1.0);
  return {top.red * a + under.red * (1 - a), top.green * a + under.green * (1 - a),
          top.blue * a + under.blue * (1 - a), 1};
}

double emphasis(const Rgba& color, const Rgba& ground) {
  const auto shown = over(color, ground);
  const double byContrast = std::log(contrastRatio(shown, ground)) / std::log(7.0);
  const auto p = lab(shown), q = lab(ground);
  const double byColour = (std::hypot(p.a - q.a, p.b - q.b) - 20) / 40;
  const double most = std::max(byContrast, byColour);
  // `clamp` would let a NaN through, so anything not finite counts as 0.
  return std::isfinite(most) ? std::clamp(most, 0.0, 1.0) : 0;
}

double leastAlpha(const Rgba& tint, const Rgba& backdrop, const Rgba& ground, double ratio) {
  const double below = luminance(ground);
  return firstReaching(0, 1, [&](double alpha) {
    const auto shown = over({tint.red, tint.green, tint.blue, alpha}, backdrop);
    // The ratio is the same whichever colour is lighter, so a tint darker than the ground has to
    // be ruled out separately.
    return luminance(shown) > below && contrastRatio(shown, ground) >= ratio + rounding;
  });
}

double mostBackgroundAlpha(const Rgba& fillTint, const Rgba& tint, const Rgba& backdrop) {
  // The contrast falls as the fill's alpha rises: the first alpha that fails, less a step.
  const double fails = firstReaching(0, 1, [&](double alpha) {
    const auto fill = over({fillTint.red, fillTint.green, fillTint.blue, alpha}, backdrop);
    return contrastRatio(tint, fill) < textContrast + rounding;
  });
  // One step below the first failure is the last alpha that passed. Failing already at 0 gives 0,
  // and the 2 for no failure becomes 1.
  return std::clamp(fails - 1.0 / 16384, 0.0, 1.0);
}

}  // namespace toolkit
