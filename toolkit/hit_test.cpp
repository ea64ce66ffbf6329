#include "toolkit/hit_test.hpp"

namespace toolkit {
namespace {

namespace node = host::node;

// The deepest link whose frame holds the point, searched through every subtree: an inner link
// may overflow the one around it.
const node::Link* innermostLink(const LaidOut& laidOut, Point point) {
  const node::Link* found = nullptr;
  if (const auto* link = std::get_if<node::Link>(&laidOut.node);
      link && laidOut.frame.contains(point)) {
    found = link;
  }
  for (const auto& child : laidOut.children) {
    if (const auto* inner = innermostLink(child, point)) found = inner;
  }
  return found;
}

// The outermost widget URL: the last one applied wins, as for any modifier of one value.
const node::WidgetURL* widgetURL(const LaidOut& laidOut) {
  if (const auto* url = std::get_if<node::WidgetURL>(&laidOut.node)) return url;
  for (const auto& child : laidOut.children) {
    if (const auto* url = widgetURL(child)) return url;
  }
  return nullptr;
}

}  // namespace

std::optional<host::URL> urlAt(const WidgetLayout& widget, host::WidgetFamily family, Point point) {
  if (family != host::WidgetFamily::systemSmall) {
    if (const auto* link = innermostLink(widget.root, point)) return link->destination;
  }
  if (const auto* url = widgetURL(widget.root)) return url->url;
  return std::nullopt;
}

}  // namespace toolkit
