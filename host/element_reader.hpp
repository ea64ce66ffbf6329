#pragma once

// A view's element tree read back from the JSON the extension sends (docs/elements.md). The
// extension may be faulty or hostile: the reader takes exactly the form `host::toJson` writes,
// refuses anything else with one French sentence, and its work and recursion stay within
// `TreeLimits` whatever the input.

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/element.hpp"

namespace host {

// Bounds on a tree read from the extension, far above what any view builds.
struct TreeLimits {
  // Work: the reader never recurses deeper than `depth` nor reads more than `elements`.
  std::size_t depth = 64;       // levels of elements, the root being 1, contents included
  std::size_t elements = 4096;  // elements in all, contents included
  // Bytes of one text, label, symbol name or URL: far more than a widget shows, so that a long
  // text from the snapshot is cut when laid out, not refused.
  std::size_t textBytes = 65536;
  std::size_t treeTextBytes = 262144;  // bytes of all the texts shown
  std::size_t gridColumns = 32;        // columns of one lazy grid
  std::size_t dashEntries = 32;        // entries of one stroke's dash pattern

  // Values: larger ones are mistakes or attacks, never a layout.
  double length = 1e6;  // points: sizes, spacings, paddings, radii, line widths, dashes
  // Points: a font's size (above 0) and a kerning's magnitude.
  double fontSize = 200;
  double kerning = 100;
  int lines = 1000;        // a line limit (at least 1)
  double degrees = 36000;  // a rotation's magnitude
};

// The tree, or the one French sentence saying what was wrong with it and where.
struct ReadTree {
  std::optional<Element> element;
  std::string error;  // empty when the tree was read
};

// The exact inverse of `toJson`. Refused: an unknown kind or parameter, a missing
// parameter, a value of the wrong JSON type, a number out of its range (sizes, spacings and
// paddings from 0 to `length`, "infinity" only for the maxima of a flexible frame and a grid
// column's maximum; opacities and colour components from 0 to 1; a scale
// factor above 0 and at most 1), text that is not UTF-8, a URL not in the form `host::URL`
// gives it, a modifier or link without exactly one child, children under a text, image, shape,
// colour or spacer, a `content` that is not one element, and anything past a bound.
// Never throws.
ReadTree readElement(const nlohmann::ordered_json& json, const TreeLimits& limits = {});

}  // namespace host
