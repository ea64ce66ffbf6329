#pragma once

// The result of layout, apart from its input: node for node parallel to the element tree (a path
// in one is a path in the other), each with its frame in widget points. The content of a
// background, an overlay or a container background is laid out as an extra child after the
// element it decorates; a group or a for-each keeps a node framing the members it spliced into
// its parent. Frames are not rounded, and a rotation never moves one.

#include <optional>
#include <vector>

#include "host/element.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/text_measurer.hpp"

namespace toolkit {

struct LaidOut {
  host::Element::Node node;  // the kind and its parameters, a decoration's content left out
  Rect frame;
  std::optional<TextLayout> text;  // what a text shows
  std::vector<LaidOut> children;

  friend bool operator==(const LaidOut&, const LaidOut&) = default;
};

// A whole widget: its size, the margins its content is inset by, and its laid-out tree.
struct WidgetLayout {
  Size size;
  double margin = 0;
  LaidOut root;

  friend bool operator==(const WidgetLayout&, const WidgetLayout&) = default;
};

}  // namespace toolkit
