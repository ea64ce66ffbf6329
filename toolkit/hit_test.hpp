#pragma once

// What a tap opens: the innermost link under the finger, in the sizes where links are tappable
// (medium and large), else the widget's URL.

#include <optional>

#include "host/environment.hpp"
#include "host/url.hpp"
#include "toolkit/laid_out.hpp"

namespace toolkit {

// The URL opened by a tap at `point` (widget points), absent when nothing is opened there; the
// caller makes sure the point is inside the widget.
std::optional<host::URL> urlAt(const WidgetLayout& widget, host::WidgetFamily family, Point point);

}  // namespace toolkit
