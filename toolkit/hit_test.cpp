#include "toolkit/hit_test.hpp"

#include "toolkit/links.hpp"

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

}  // namespace

std::optional<host::URL> urlAt(const WidgetLayout& widget, host::WidgetFamily family, Point point) {
  if (family != host::WidgetFamily::systemSmall) {
    if (const auto* link = innermostLink(widget.root, point)) return link->destination;
  }
  return widgetURL(widget);
}

}  // namespace toolkit
