#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/app_intent.hpp"
#include "model/instantane.hpp"
#include "timeline/catalogue.hpp"

namespace crm {

struct ChiffresDisponibles;

// A figure the user can pick: "code|libellé" identifies it, "Espace › Chiffre" names it.
struct ChiffreChoisi {
  std::string id;
  std::string libelle;

  host::DisplayRepresentation displayRepresentation() const { return {libelle, {}, {}}; }
  static constexpr host::TypeDisplayRepresentation typeDisplayRepresentation{"Chiffre du CRM"};
  using DefaultQuery = ChiffresDisponibles;

  friend bool operator==(const ChiffreChoisi&, const ChiffreChoisi&) = default;
};

// A figure's identifier: its space's code, "|", and its own label, unescaped.
std::string identifiantChiffre(const EspaceWidget& espace, const ChiffreWidget& chiffre);

// Every figure of every space but the overview space, in file order; empty without a usable
// snapshot. Whether the application is connected does not matter.
struct ChiffresDisponibles : Catalogue<ChiffresDisponibles, ChiffreChoisi> {
  static std::vector<ChiffreChoisi> tous();
};

// The figure widget's configuration.
struct ChoixChiffre {
  static constexpr std::string_view title = "Chiffre du CRM";
  host::IntentParameter<ChiffreChoisi> chiffre{"Chiffre", {}};
  static constexpr auto parameter = &ChoixChiffre::chiffre;
};

static_assert(host::AppEntity<ChiffreChoisi>);
static_assert(host::WidgetConfigurationIntent<ChoixChiffre>);

}  // namespace crm
