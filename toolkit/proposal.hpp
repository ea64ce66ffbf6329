#pragma once

// What a parent offers a child, per axis, before the child chooses its own size:
//  - absent (std::nullopt): "your ideal size";
//  - 0: "your minimum size";
//  - infinity: "your maximum size";
//  - any other value: "this much room".
// The child answers with a size of its own, which the parent cannot override; it may be larger
// than what was offered.

#include <cstddef>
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

struct ProposalHash {
  std::size_t operator()(const Proposal& p) const noexcept {
    const auto axe = [](const std::optional<double>& v) {
      return v ? std::hash<double>{}(*v) : std::size_t{0x9e3779b97f4a7c15u};
    };
    return axe(p.width) * 31u ^ axe(p.height);
  }
};

}  // namespace toolkit
