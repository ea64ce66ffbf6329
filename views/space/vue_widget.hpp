/*
 * Declares a view that is built from an entry alone and completed by the host. The environment
 * tuple pairs the other three fields with host values, so they can be set before body() runs, and
 * their defaults stand in until then. The private helpers are const and keep no state between
 * calls; what they need beyond those fields comes as arguments.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "timeline/entree.hpp"
#include "views/space/palette.hpp"

namespace crm {

// The space widget's view of one entry: a header, the space's first figures, and in the large
// size today's programme; or a message when there is nothing to show.
struct VueWidget {
  // Stays first, and the struct stays an aggregate, because WidgetCRM builds the view as
  // VueWidget{entree}. A constructor or a private data member would break that.
  Entree entree;
  host::WidgetFamily taille = host::WidgetFamily::systemSmall;
  host::ColorScheme mode = host::ColorScheme::light;
  host::WidgetRenderingMode rendu = host::WidgetRenderingMode::fullColor;

  static constexpr auto environment = std::tuple{
      host::Environment{&VueWidget::taille, &host::EnvironmentValues::widgetFamily},
      host::Environment{&VueWidget::mode, &host::EnvironmentValues::colorScheme},
      host::Environment{&VueWidget::rendu, &host::EnvironmentValues::widgetRenderingMode},
  };

  host::Element body() const;

 private:
  // Depends on mode and rendu as well as on the space, so the result holds for one render and is
  // not kept.
  Palette palette(const EspaceWidget& espace) const;
  host::Element message(std::string icone, std::string titre, std::string texte) const;
  host::Element contenu(const EspaceWidget& espace, const std::vector<LigneWidget>& programme,
                        bool discret, std::optional<host::Instant> releve, bool horsLigne) const;
  std::vector<host::Element> entete(const EspaceWidget& espace, const Palette& p, bool horsLigne,
                                    std::optional<host::Instant> releve, bool discret) const;
  host::Element nombre(const ChiffreWidget& chiffre, const Palette& p, bool discret, bool horsLigne,
                       double taillePolice) const;
  host::Element grille(const std::vector<ChiffreWidget>& chiffres, const Palette& p, bool discret,
                       bool horsLigne, int colonnes) const;
  host::Element rienATraiter(const EspaceWidget& espace, const Palette& p) const;
  std::vector<host::Element> programmeDuJour(const std::vector<LigneWidget>& programme,
                                             const Palette& p, bool discret, bool horsLigne) const;
};

static_assert(host::View<VueWidget>);

}  // namespace crm
