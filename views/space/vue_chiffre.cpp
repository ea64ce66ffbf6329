/*
 * Shows one figure of one space across the whole widget, or a message when the application is not
 * connected or no figure is found. The figure is looked up once, and that result then drives the
 * palette, the content and the link. It draws its own background and link instead of using the
 * common frame.
 */
#include "views/space/vue_chiffre.hpp"

#include "model/lien.hpp"
#include "views/crm/nombre_crm.hpp"
#include "views/crm/regles.hpp"
#include "views/crm/vue_message.hpp"
#include "views/space/marque.hpp"
#include "views/space/palette.hpp"

namespace crm {

using namespace host;

Element VueChiffre::body() const {
  const auto& crm = entree.crm;
  const bool relie = estRelie(crm);
  // No lookup is made for an unconnected entry, so an empty result has two causes; `relie` must be
  // tested first below to choose the right message.
  const auto trouve = relie ? chiffreTrouve(crm.instantane, entree.choix) : std::nullopt;
  // Without a figure there is no space to take colours from, so the sample space lends its own to
  // the message.
  const auto p = Palette::de(trouve ? trouve->espace : EspaceWidget::exemple(), mode, rendu);

  const auto interieur = [&]() -> Element {
    if (!relie) {
      return withEnvironment(VueMessage{"lock", "Pas connecté", "Ouvrez l’application du CRM.", p},
                             environnement)
          .body();
    }
    if (!trouve) {
      return withEnvironment(VueMessage{"square.grid.2x2", "Rien à afficher",
                                        "Aucun chiffre dans vos espaces.", p},
                             environnement)
          .body();
    }
    // Reached only once both early returns have ruled out an empty `trouve`.
    const auto& [espace, chiffre] = *trouve;
    std::vector<Element> enfants{
        HStack(VerticalAlignment::center, 5,
               {
                   marqueCouleur(espace.couleur, 2, 8),
                   Text(espace.libelle)
                       .font(Font::system(11, Font::Weight::bold))
                       .foregroundStyle(p.encre())
                       .lineLimit(1),
               }),
        Spacer(0),
        NombreCRM{chiffre, p, estDiscret(crm), crm.horsLigne(), 46}.body(),
        Text(chiffre.libelle)
            .font(Font::system(13, Font::Weight::semibold))
            .foregroundStyle(p.secondaire())
            .lineLimit(2),
    };
    // Unlike the header badge, a plain line: no capsule, no padding.
    if (crm.horsLigne()) {
      // Added last, below the label. Discreet mode does not suppress it: the number becomes a bar,
      // but the offline line keeps its reading time.
      enfants.push_back(Text(texteHorsLigne(releveDe(crm)))
                            .font(Font::system(10, Font::Weight::bold))
                            .foregroundStyle(Color(Hex{"#92400E"})));
    }
    return VStack(HorizontalAlignment::leading, 2, std::move(enfants))
        .frame(FlexibleFrame{
            .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
  }();

  return Group({interieur})
      .widgetURL(Partage::lien(trouve ? trouve->chiffre.lien : std::nullopt))
      .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                           p.fondConteneur());
}

}  // namespace crm
