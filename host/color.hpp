#pragma once

#include <concepts>

namespace host {

struct Color;

// A module adds a way to build colours, as the platform lets it add an initialiser: any value
// `v` for which argument-dependent lookup finds `makeColor(v)` can construct a Color.
template <class Source>
concept ColorSource = requires(const Source& source) {
  { makeColor(source) } -> std::same_as<Color>;
};

// A colour of the view toolkit: sRGB components and an alpha, each from 0 to 1, or the host's
// primary text colour, whose components the host chooses.
struct Color {
  bool primaryColor = false;
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  constexpr Color() = default;
  constexpr Color(double r, double g, double b, double a = 1)
      : red(r), green(g), blue(b), alpha(a) {}

  template <ColorSource Source>
  explicit Color(const Source& source) : Color(makeColor(source)) {}

  static const Color white;
  static const Color clear;
  static const Color primary;

  // The same colour with its alpha multiplied by `amount`.
  constexpr Color opacity(double amount) const {
    Color result = *this;
    result.alpha *= amount;
    return result;
  }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
inline constexpr Color Color::primary = [] {
  Color color;
  color.primaryColor = true;
  return color;
}();

}  // namespace host
