#include "toolkit/links.hpp"

#include <algorithm>
#include <functional>

#include "host/tree_search.hpp"

namespace toolkit {
namespace {

namespace node = host::node;

// A decoration's content is laid out after the element it decorates: the element first, then
// its content.
bool decorates(const LaidOut& laidOut) {
  return std::holds_alternative<node::Background>(laidOut.node) ||
         std::holds_alternative<node::Overlay>(laidOut.node) ||
         std::holds_alternative<node::ContainerBackground>(laidOut.node);
}

// The children in reading order: a background's content before what it is behind, a container
// background's content never (it is the widget's ground).
std::vector<const LaidOut*> inReadingOrder(const LaidOut& laidOut) {
  std::vector<const LaidOut*> order;
  const auto& children = laidOut.children;
  if (!decorates(laidOut) || children.empty()) {
    for (const auto& child : children) order.push_back(&child);
    return order;
  }
  if (std::holds_alternative<node::Background>(laidOut.node)) {
    for (std::size_t i = 1; i < children.size(); ++i) order.push_back(&children[i]);
    order.push_back(&children.front());
  } else if (std::holds_alternative<node::Overlay>(laidOut.node)) {
    for (const auto& child : children) order.push_back(&child);
  } else {
    order.push_back(&children.front());
  }
  return order;
}

// Collecting stops once `left` characters are held, a phrase cut there ends with "…": a hostile
// view's texts, or the same text again in each of nested links, stay bounded.
void collectSays(const LaidOut& laidOut, std::vector<std::string>& phrases, std::size_t& left) {
  if (left == 0) return;
  const auto keep = [&](const std::string& phrase) {
    if (phrase.empty()) return;
    const auto end = host::wholeCharacters(phrase, left);
    phrases.push_back(phrase.substr(0, end));
    if (end < phrase.size()) {
      phrases.back() += "…";
      left = 0;
    }
  };
  if (const auto* label = std::get_if<node::AccessibilityLabel>(&laidOut.node)) {
    keep(label->label);
    return;
  }
  if (const auto* text = std::get_if<node::Text>(&laidOut.node)) {
    keep(text->string);
    return;
  }
  for (const auto* child : inReadingOrder(laidOut)) {
    collectSays(*child, phrases, left);
    if (left == 0) return;
  }
}

// Down through the modifiers and frames, which hold one child each.
const LaidOut& throughModifiers(const LaidOut& laidOut) {
  const auto* inner = &laidOut;
  while (inner->children.size() == 1 && !std::holds_alternative<node::Link>(inner->node)) {
    inner = &inner->children.front();
  }
  return *inner;
}

// The corners of the shape a background draws behind the link's content, if that is what it
// draws; a shape deeper in the content is the content's own.
std::optional<double> backgroundCorners(const LaidOut& content) {
  const auto& decorated = throughModifiers(content);
  if (!std::holds_alternative<node::Background>(decorated.node) || decorated.children.size() < 2) {
    return std::nullopt;
  }
  const auto& drawn = throughModifiers(decorated.children[1]);
  const auto* shape = std::get_if<node::Shape>(&drawn.node);
  if (!shape) return std::nullopt;
  const double half = std::min(drawn.frame.width, drawn.frame.height) / 2;
  return shape->kind == node::Shape::Kind::roundedRectangle ? std::min(shape->cornerRadius, half)
                                                            : half;
}

// A keyboard's object each: a link no part of which is inside the widget cannot be seen nor
// tapped, and past the first ones (far more than a large widget shows) the rest are left out.
void collectLinks(const LaidOut& laidOut, const Size& widget, std::vector<LinkArea>& found) {
  if (found.size() == mostLinks) return;
  if (const auto* link = std::get_if<node::Link>(&laidOut.node)) {
    const auto& frame = laidOut.frame;
    if (frame.x < widget.width && frame.x + frame.width > 0 && frame.y < widget.height &&
        frame.y + frame.height > 0) {
      LinkArea area{frame, 0, link->destination, {}};
      std::size_t left = host::mostSaid;
      collectSays(laidOut, area.says, left);
      if (!laidOut.children.empty()) {
        area.cornerRadius = backgroundCorners(laidOut.children.front()).value_or(0);
      }
      found.push_back(std::move(area));
    }
  }
  for (const auto* child : inReadingOrder(laidOut)) collectLinks(*child, widget, found);
}

const node::WidgetURL* outermostWidgetURL(const LaidOut& laidOut) {
  if (const auto* url = std::get_if<node::WidgetURL>(&laidOut.node)) return url;
  for (const auto& child : laidOut.children) {
    if (const auto* url = outermostWidgetURL(child)) return url;
  }
  return nullptr;
}

}  // namespace

std::vector<LinkArea> links(const WidgetLayout& widget, host::WidgetFamily family) {
  std::vector<LinkArea> found;
  if (family != host::WidgetFamily::systemSmall) collectLinks(widget.root, widget.size, found);
  return found;
}

std::optional<host::URL> widgetURL(const WidgetLayout& widget) {
  if (const auto* url = outermostWidgetURL(widget.root)) return url->url;
  return std::nullopt;
}

std::vector<std::string> says(const WidgetLayout& widget) {
  std::vector<std::string> phrases;
  std::size_t left = host::mostSaid;
  collectSays(widget.root, phrases, left);
  return phrases;
}

}  // namespace toolkit
