#pragma once

#include <tuple>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "timeline/entree_crm.hpp"
#include "views/space/palette.hpp"

namespace crm {

// The alerts widget: the latest alerts, and how many are unread in the title.
struct VueAlertes {
  EntreeCRM entree;
  host::WidgetFamily taille = host::WidgetFamily::systemMedium;
  host::EnvironmentValues environnement = {};  // handed down to the frame

  static constexpr auto environment = std::tuple{
      host::Environment{&VueAlertes::taille, &host::EnvironmentValues::widgetFamily},
      host::InheritedEnvironment{&VueAlertes::environnement},
  };

  host::Element body() const;

 private:
  std::string titre() const;
  host::Element contenu(const Palette& p) const;
};

static_assert(host::View<VueAlertes>);

}  // namespace crm
