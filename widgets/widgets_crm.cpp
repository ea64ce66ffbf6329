/*
 * Hands the bundle to the host's loop; std::cout carries its output, so avoid printing there.
 */
#include "widgets/widgets_crm.hpp"

#include <iostream>

#include "host/widget_bundle.hpp"
#include "timeline/json_entrees.hpp"

namespace crm {

int WidgetsCRM::main() {
  return host::serveWidgetBundle(WidgetsCRM{}, std::cin, std::cout);
}

}  // namespace crm
