#include "widgets/widgets_crm.hpp"

int main() {
  crm::WidgetsCRM::main();
  return 0;
}
