#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "timeline/entree_crm.hpp"
#include "views/crm/regles.hpp"
#include "views/space/palette.hpp"

namespace crm {

namespace detail {
// The frame around `contenu`, or the lock message when there is none to show.
host::Element cadreCRM(const EntreeCRM& entree, const std::string& titre, const std::string& lien,
                       const Palette& p, const host::EnvironmentValues& environnement,
                       std::optional<host::Element> contenu);
}  // namespace detail

// The common frame of the alerts, spaces and programme widgets: a header with the brand stamp,
// the title and the reading-state badge, then the widget's own content, built by `contenu` from
// the frame palette; the lock message when the application is not connected.
template <class Contenu>
requires std::is_invocable_r_v<host::Element, const Contenu&, const Palette&>
struct CadreCRM {
  EntreeCRM entree;
  std::string titre;
  std::string lien;
  Contenu contenu;
  host::ColorScheme mode = host::ColorScheme::light;
  host::WidgetRenderingMode rendu = host::WidgetRenderingMode::fullColor;
  host::EnvironmentValues environnement = {};  // handed down to the lock message

  static constexpr auto environment = std::tuple{
      host::Environment{&CadreCRM::mode, &host::EnvironmentValues::colorScheme},
      host::Environment{&CadreCRM::rendu, &host::EnvironmentValues::widgetRenderingMode},
      host::InheritedEnvironment{&CadreCRM::environnement},
  };

  host::Element body() const {
    // The overview space's colours; its figures are never shown here.
    const auto p = Palette::de(EspaceWidget::exemple(), mode, rendu);
    // The content is built once per rendering, and only for a connected entry.
    return detail::cadreCRM(entree, titre, lien, p, environnement,
                            estRelie(entree) ? std::optional(contenu(p)) : std::nullopt);
  }
};

template <class Contenu>
CadreCRM(EntreeCRM, std::string, std::string, Contenu) -> CadreCRM<Contenu>;

}  // namespace crm
