#pragma once

#include <string>

#include "host/widget_configuration.hpp"
#include "timeline/fournisseur.hpp"
#include "views/space/vue_widget.hpp"

namespace crm {

// The space widget: the figures of one space the user chooses, and today's programme.
struct WidgetCRM {
  std::string kind = "CRMEspace";

  auto body() const {
    return host::AppIntentConfiguration<ChoixEspace, Fournisseur, VueDe>(kind, Fournisseur{}, {})
        .configurationDisplayName("CRM Korvane")
        .description("Les chiffres d’un de vos espaces du CRM et votre programme du jour.")
        .supportedFamilies({host::WidgetFamily::systemSmall, host::WidgetFamily::systemMedium,
                            host::WidgetFamily::systemLarge});
  }

 private:
  struct VueDe {
    VueWidget operator()(const Entree& entree) const { return VueWidget{entree}; }
  };
};

}  // namespace crm
