/*
 * Declares a configurable widget: the user's ChoixChiffre goes to the provider, whose entries
 * VueDe turns into views.
 */
#pragma once

#include <string>

#include "host/widget_configuration.hpp"
#include "timeline/fournisseur_chiffre.hpp"
#include "views/space/vue_chiffre.hpp"

namespace crm {

// One figure the user chooses.
struct WidgetChiffre {
  std::string kind = "CRMChiffre";

  auto body() const {
    return host::AppIntentConfiguration<ChoixChiffre, FournisseurChiffre, VueDe>(
               kind, FournisseurChiffre{}, {})
        .configurationDisplayName("Un chiffre du CRM")
        .description(
            "Un seul chiffre, celui que vous choisissez (clic droit › Modifier le widget).")
        .supportedFamilies({host::WidgetFamily::systemSmall});
  }

 private:
  // A named type because the configuration takes the view builder as a template argument and is
  // given a default-built one.
  struct VueDe {
    VueChiffre operator()(const EntreeChiffre& entree) const { return VueChiffre{entree}; }
  };
};

}  // namespace crm
