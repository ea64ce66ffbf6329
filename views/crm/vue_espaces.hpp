#pragma once

#include <tuple>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "timeline/entree_crm.hpp"
#include "views/space/palette.hpp"

namespace crm {

// The all-spaces widget: one tile per space of the snapshot, the overview space left out.
struct VueEspaces {
  EntreeCRM entree;
  host::WidgetFamily taille = host::WidgetFamily::systemMedium;
  host::EnvironmentValues environnement = {};  // handed down to the frame

  static constexpr auto environment = std::tuple{
      host::Environment{&VueEspaces::taille, &host::EnvironmentValues::widgetFamily},
      host::InheritedEnvironment{&VueEspaces::environnement},
  };

  host::Element body() const;

 private:
  host::Element contenu(const Palette& p) const;
};

static_assert(host::View<VueEspaces>);

}  // namespace crm
