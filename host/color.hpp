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

// A colour of the view toolkit: sRGB components and opacity, each from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  constexpr Color() = default;
  constexpr Color(double r, double g, double b, double o = 1)
      : red(r), green(g), blue(b), opacity(o) {}

  template <ColorSource Source>
  explicit Color(const Source& source) : Color(makeColor(source)) {}

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace host
