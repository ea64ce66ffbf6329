#pragma once

#include <string>
#include <tuple>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "views/space/palette.hpp"

namespace crm {

// A message in place of data: an icon, a title and a short text.
struct VueMessage {
  std::string icone;
  std::string titre;
  std::string texte;
  Palette p;
  host::WidgetFamily taille = host::WidgetFamily::systemSmall;

  static constexpr auto environment = std::tuple{
      host::Environment{&VueMessage::taille, &host::EnvironmentValues::widgetFamily},
  };

  host::Element body() const;
};

static_assert(host::View<VueMessage>);

// A line of explanation in place of a list: "Aucune alerte.", "Rien de prévu aujourd’hui."...
host::Element texteInformatif(std::string texte, const Palette& p);

}  // namespace crm
