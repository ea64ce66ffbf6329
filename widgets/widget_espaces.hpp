/*
 * Binds the all-spaces view to the shared CRM provider, with no choice for the user to make.
 */
#pragma once

#include <string>

#include "host/widget_configuration.hpp"
#include "timeline/fournisseur_crm.hpp"
#include "views/crm/vue_espaces.hpp"

namespace crm {

// The main figure of every space.
struct WidgetEspaces {
  std::string kind = "CRMEspaces";

  // The small size is left out, so VueEspaces is offered in the medium and large families alone.
  auto body() const {
    return host::StaticConfiguration(kind, FournisseurCRM{},
                                     [](const EntreeCRM& entree) { return VueEspaces{entree}; })
        .configurationDisplayName("Tous mes espaces")
        .description("Le chiffre principal de chacun de vos espaces du CRM.")
        .supportedFamilies({host::WidgetFamily::systemMedium, host::WidgetFamily::systemLarge});
  }
};

}  // namespace crm
