#pragma once

#include <tuple>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "timeline/entree_crm.hpp"
#include "views/space/palette.hpp"

namespace crm {

// The programme widget: today's appointments and reminders, one line each.
struct VueProgramme {
  EntreeCRM entree;
  host::WidgetFamily taille = host::WidgetFamily::systemMedium;
  host::EnvironmentValues environnement = {};  // handed down to the frame

  static constexpr auto environment = std::tuple{
      host::Environment{&VueProgramme::taille, &host::EnvironmentValues::widgetFamily},
      host::InheritedEnvironment{&VueProgramme::environnement},
  };

  host::Element body() const;

 private:
  host::Element contenu(const Palette& p) const;
};

static_assert(host::View<VueProgramme>);

// One line of the programme, a link to it: time, title, and the detail at the trailing edge;
// dimmed once done or offline. The space widget draws its programme with the same lines.
host::Element ligneDuProgramme(const LigneWidget& ligne, const Palette& p, bool horsLigne);

}  // namespace crm
