/*
 * Builds one tile of the grid: the space's name row, then its first figure and label, or a dash
 * when it has none. The whole stack is wrapped in a link and dimmed when the entry is offline.
 * Number hiding and colouring are left to the number view, which receives the discreet and offline
 * states.
 */
#include "views/crm/tuile_espace.hpp"

#include "model/lien.hpp"
#include "views/crm/nombre_crm.hpp"
#include "views/crm/regles.hpp"
#include "views/space/marque.hpp"

namespace crm {

using namespace host;

Element TuileEspace::body() const {
  // The frame's palette carries the sample space's colours, so the tile pairs its own space with
  // the frame's appearance and tint.
  const Palette tuile{espace, p.sombre, p.teinte};
  // The empty case is tested first because front() on an empty vector is undefined.
  const auto principal =
      espace.chiffres.empty() ? std::nullopt : std::optional(espace.chiffres.front());

  std::vector<Element> enfants{
      HStack(VerticalAlignment::center, 4,
             {
                 marqueCouleur(espace.couleur, 2, 8),
                 Text(espace.libelle)
                     .font(Font::system(10, Font::Weight::bold))
                     .foregroundStyle(tuile.encre())
                     .lineLimit(1),
             }),
  };
  if (principal) {
    enfants.push_back(
        NombreCRM{*principal, tuile, estDiscret(entree), entree.horsLigne(), compacte ? 20.0 : 24.0}
            .body());
    // The compact tile trades a smaller number, 20 against 24, for a second label line and a
    // greater minimum height, 72 against 52.
    enfants.push_back(Text(principal->libelle)
                          .font(Font::system(10))
                          .foregroundStyle(tuile.secondaire())
                          .lineLimit(compacte ? 2 : 1));
  } else {
    enfants.push_back(
        Text("—").font(Font::system(20, Font::Weight::heavy)).foregroundStyle(tuile.gris));
  }

  return Link(
      Partage::lien(principal ? principal->lien : std::nullopt),
      VStack(HorizontalAlignment::leading, 2, std::move(enfants))
          .frame(FlexibleFrame{.maxWidth = infinity,
                               .minHeight = compacte ? 72.0 : 52.0,
                               .alignment = Alignment::topLeading})
          .padding(8)
          .background(RoundedRectangle(12, RoundedCornerStyle::continuous).fill(tuile.fondTuile()))
          .opacity(entree.horsLigne() ? 0.7 : 1));
}

}  // namespace crm
