/*
 * Binds the day's programme view to the shared CRM provider, as a widget without user settings.
 */
#pragma once

#include <string>

#include "host/widget_configuration.hpp"
#include "timeline/fournisseur_crm.hpp"
#include "views/crm/vue_programme.hpp"

namespace crm {

// Today's appointments and reminders.
struct WidgetProgramme {
  std::string kind = "CRMProgramme";

  auto body() const {
    // The lambda wraps each entry in a fresh view, so no state passes from one entry to the next.
    return host::StaticConfiguration(kind, FournisseurCRM{},
                                     [](const EntreeCRM& entree) { return VueProgramme{entree}; })
        .configurationDisplayName("Programme du jour")
        .description(
            "Vos rendez-vous et rappels d’aujourd’hui : heure, type, numéro de fiche et ville.")
        .supportedFamilies({host::WidgetFamily::systemMedium, host::WidgetFamily::systemLarge});
  }
};

}  // namespace crm
