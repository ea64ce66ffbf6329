#pragma once

// The links of a laid-out widget as a keyboard or a screen reader reaches them: each with its
// frame, the corners of the shape behind it, where it leads and what it says, in reading order;
// and the widget's own URL, opened outside any link.

#include <optional>
#include <string>
#include <vector>

#include "host/environment.hpp"
#include "host/url.hpp"
#include "toolkit/laid_out.hpp"

namespace toolkit {

struct LinkArea {
  Rect frame;               // widget points
  double cornerRadius = 0;  // of the shape its content is drawn on, 0 without one
  host::URL url;
  // Its accessibility labels, else its texts, in reading order; empty ones left out, the whole
  // cut at `host::mostSaid` characters with "…".
  std::vector<std::string> says;
  friend bool operator==(const LinkArea&, const LinkArea&) = default;
};

// The most links a widget lists: each becomes an object the keyboard reaches, and a large widget
// shows a dozen at most; a hostile view's thousands would each cost the board a button.
inline constexpr std::size_t mostLinks = 32;

// Every link a tap could open, outermost before the links inside it, in reading order (a
// background's content before what it is behind, an overlay's after), the first `mostLinks` of
// those with a part inside the widget; none in the small size, where a tap only ever opens the
// widget's URL.
std::vector<LinkArea> links(const WidgetLayout& widget, host::WidgetFamily family);

// The outermost widget URL: what a tap outside any link opens.
std::optional<host::URL> widgetURL(const WidgetLayout& widget);

// What the widget says, as `LinkArea::says`: the widget's container background left out.
std::vector<std::string> says(const WidgetLayout& widget);

}  // namespace toolkit
