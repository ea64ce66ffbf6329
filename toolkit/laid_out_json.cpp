#include "toolkit/laid_out_json.hpp"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "host/element_json.hpp"

namespace toolkit {
namespace {

using nlohmann::ordered_json;

// As in element trees: whole numbers without a fraction.
ordered_json number(double value) {
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

// The node's kind and parameters; a decoration's content is a child here, not a parameter.
ordered_json parameters(const host::Element::Node& node) {
  auto copy = node;
  bool decoration = false;
  std::visit(
      [&](auto& kind) {
        if constexpr (requires { kind.content; }) {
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
  json["frame"] = {{"x", number(laidOut.frame.x)},
                   {"y", number(laidOut.frame.y)},
                   {"width", number(laidOut.frame.width)},
                   {"height", number(laidOut.frame.height)}};
  if (laidOut.text) {
    auto lines = ordered_json::array();
    for (const auto& line : laidOut.text->lines) {
      lines.push_back({{"text", line.text},
                       {"x", number(line.x)},
                       {"baseline", number(line.baseline)},
                       {"width", number(line.width)}});
    }
    json["lines"] = std::move(lines);
    json["fontSize"] = number(laidOut.text->fontSize);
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
  return {{"width", number(widget.size.width)},
          {"height", number(widget.size.height)},
          {"margin", number(widget.margin)},
          {"root", toJson(widget.root)}};
}

}  // namespace toolkit
