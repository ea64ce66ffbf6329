/*
 * Turns a laid-out tree into ordered JSON by recursion. A node starts from what the element writer
 * gives for its kind and parameters, then gains its frame, its text's lines if it has a text, and
 * last its children. Numbers go through `host::jsonNumber`, and a node without children has no
 * "children" key.
 */
#include "toolkit/laid_out_json.hpp"

#include <type_traits>

#include "host/element_json.hpp"

namespace toolkit {
namespace {

using nlohmann::ordered_json;

// The node's kind and parameters; a decoration's content is a child here, not a parameter.
ordered_json parameters(const host::Element::Node& node) {
  auto copy = node;
  bool decoration = false;
  std::visit(
      [&](auto& kind) {
        if constexpr (requires { kind.content; }) {
          // The content is replaced in the copy by one empty group, whatever it held, so the
          // writer meets a single small element there; the key it writes is erased below, as the
          // content is already among the children.
          kind.content = {host::Element(host::node::Group{})};
          decoration = true;
        }
      },
      copy);
  auto json = host::toJson(host::Element(std::move(copy)));
  if (decoration) json.erase("content");
  return json;
}

}  // namespace

ordered_json toJson(const LaidOut& laidOut) {
  auto json = parameters(laidOut.node);
  json["frame"] = {{"x", host::jsonNumber(laidOut.frame.x)},
                   {"y", host::jsonNumber(laidOut.frame.y)},
                   {"width", host::jsonNumber(laidOut.frame.width)},
                   {"height", host::jsonNumber(laidOut.frame.height)}};
  // A text laid out without a line still gets an empty "lines" array, which tells it from a node
  // that has no text.
  if (laidOut.text) {
    auto lines = ordered_json::array();
    for (const auto& line : laidOut.text->lines) {
      lines.push_back({{"text", line.text},
                       {"x", host::jsonNumber(line.x)},
                       {"baseline", host::jsonNumber(line.baseline)},
                       {"width", host::jsonNumber(line.width)}});
    }
    json["lines"] = std::move(lines);
    json["fontSize"] = host::jsonNumber(laidOut.text->fontSize);
    json["truncated"] = laidOut.text->truncated;
  }
  if (!laidOut.children.empty()) {
    auto children = ordered_json::array();
    for (const auto& child : laidOut.children) children.push_back(toJson(child));
    json["children"] = std::move(children);
  }
  return json;
}

ordered_json toJson(const WidgetLayout& widget) {
  return {{"width", host::jsonNumber(widget.size.width)},
          {"height", host::jsonNumber(widget.size.height)},
          {"margin", host::jsonNumber(widget.margin)},
          {"root", toJson(widget.root)}};
}

}  // namespace toolkit
