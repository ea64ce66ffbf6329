/*
 * Binds the alerts view to the provider that it shares with the programme and all-spaces widgets.
 */
#pragma once

#include <string>

#include "host/widget_configuration.hpp"
#include "timeline/fournisseur_crm.hpp"
#include "views/crm/vue_alertes.hpp"

namespace crm {

// The latest alerts, and how many are unread.
struct WidgetAlertes {
  // Identifies the widget to the host, so it must differ from the other kinds in the bundle.
  std::string kind = "CRMAlertes";

  auto body() const {
    return host::StaticConfiguration(kind, FournisseurCRM{},
                                     [](const EntreeCRM& entree) { return VueAlertes{entree}; })
        .configurationDisplayName("Dernières alertes")
        .description("Vos dernières alertes du CRM (sans nom de client) et combien sont non lues.")
        .supportedFamilies({host::WidgetFamily::systemMedium, host::WidgetFamily::systemLarge});
  }
};

}  // namespace crm
