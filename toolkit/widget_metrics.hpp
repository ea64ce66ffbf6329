#pragma once

// The size of each widget family on the desktop, and the margins that inset a widget's content.

#include "host/environment.hpp"
#include "toolkit/geometry.hpp"

namespace toolkit {

struct WidgetMetrics {
  Size small{170, 170};
  Size medium{364, 170};
  Size large{364, 382};
  double margin = 16;  // on every side

  Size size(host::WidgetFamily family) const {
    switch (family) {
      case host::WidgetFamily::systemSmall:
        return small;
      case host::WidgetFamily::systemMedium:
        return medium;
      case host::WidgetFamily::systemLarge:
        return large;
    }
    return small;
  }
};

}  // namespace toolkit
