#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/app_intent.hpp"
#include "timeline/catalogue.hpp"

namespace crm {

struct EspacesDisponibles;

// A space the user can pick: its code and its label.
struct EspaceChoisi {
  std::string id;
  std::string libelle;

  host::DisplayRepresentation displayRepresentation() const { return {libelle, {}, {}}; }
  static constexpr host::TypeDisplayRepresentation typeDisplayRepresentation{"Espace du CRM"};
  using DefaultQuery = EspacesDisponibles;

  friend bool operator==(const EspaceChoisi&, const EspaceChoisi&) = default;
};

// Every space of the snapshot, in file order, the overview space among them; empty without a
// usable snapshot. Whether the application is connected does not matter.
struct EspacesDisponibles : Catalogue<EspacesDisponibles, EspaceChoisi> {
  static std::vector<EspaceChoisi> tous();
};

// The space widget's configuration.
struct ChoixEspace {
  static constexpr std::string_view title = "Espace du CRM";
  host::IntentParameter<EspaceChoisi> espace{"Espace", {}};
  static constexpr auto parameter = &ChoixEspace::espace;
};

static_assert(host::AppEntity<EspaceChoisi>);
static_assert(host::WidgetConfigurationIntent<ChoixEspace>);

}  // namespace crm
