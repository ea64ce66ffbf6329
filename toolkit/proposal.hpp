#pragma once

// What a parent offers a child, per axis, before the child chooses its own size:
//  - absent (std::nullopt): "your ideal size";
//  - 0: "your minimum size";
//  - infinity: "your maximum size";
//  - any other value: "this much room".
// The child answers with a size of its own, which the parent cannot override; it may be larger
// than what was offered.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "host/element.hpp"
#include "toolkit/geometry.hpp"

namespace toolkit {

struct Proposal {
  std::optional<double> width;
  std::optional<double> height;

  static Proposal ideal() { return {}; }
  static Proposal zero() { return {0.0, 0.0}; }
  static Proposal infinite() { return {host::infinity, host::infinity}; }
  static Proposal of(Size size) { return {size.width, size.height}; }

  friend bool operator==(const Proposal&, const Proposal&) = default;
};

// A length's bits mixed (splitmix64's finaliser): layout looks answers up by length thousands of
// times a pass, and the standard library hashes a double byte by byte.
inline std::size_t hashLength(double v) noexcept {
  std::uint64_t x = v == 0 ? 0 : std::bit_cast<std::uint64_t>(v);  // -0 and 0 alike
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return static_cast<std::size_t>(x ^ (x >> 31));
}

struct ProposalHash {
  std::size_t operator()(const Proposal& p) const noexcept {
    const auto axe = [](const std::optional<double>& v) {
      return v ? hashLength(*v) : std::size_t{0x9e3779b97f4a7c15u};
    };
    return axe(p.width) * 31u ^ axe(p.height);
  }
};

}  // namespace toolkit
