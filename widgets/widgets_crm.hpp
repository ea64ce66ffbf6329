#pragma once

#include <tuple>

#include "host/widget_configuration.hpp"

#include "widgets/widget_alertes.hpp"
#include "widgets/widget_chiffre.hpp"
#include "widgets/widget_crm.hpp"
#include "widgets/widget_espaces.hpp"
#include "widgets/widget_programme.hpp"

namespace crm {

// The extension's widgets, in the order the gallery shows them.
struct WidgetsCRM {
  auto body() const {
    return std::tuple{WidgetCRM{}, WidgetProgramme{}, WidgetEspaces{}, WidgetChiffre{},
                      WidgetAlertes{}};
  }

  // The standard entry of a bundle: serves the host on standard input and output.
  static int main();
};

static_assert(host::WidgetDeclaration<WidgetCRM> && host::WidgetDeclaration<WidgetProgramme> &&
              host::WidgetDeclaration<WidgetEspaces> && host::WidgetDeclaration<WidgetChiffre> &&
              host::WidgetDeclaration<WidgetAlertes>);

}  // namespace crm
