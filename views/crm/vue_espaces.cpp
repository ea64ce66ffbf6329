/*
 * Lays out the snapshot's spaces as a grid of tiles inside the common frame, which calls `contenu`
 * only for a connected entry; the snapshot is therefore read there without a check.
 */
#include "views/crm/vue_espaces.hpp"

#include "views/crm/cadre_crm.hpp"
#include "views/crm/tuile_espace.hpp"
#include "views/crm/vue_message.hpp"

namespace crm {

using namespace host;

Element VueEspaces::body() const {
  return withEnvironment(
             CadreCRM{entree, "Mes espaces", "/", [this](const Palette& p) { return contenu(p); }},
             environnement)
      .body();
}

Element VueEspaces::contenu(const Palette& p) const {
  const bool grand = taille == WidgetFamily::systemLarge;
  // The large widget holds 8 tiles in 2 columns, so four rows; the others hold 4 in a single row.
  const std::size_t maximum = grand ? 8 : 4;
  std::vector<EspaceWidget> espaces;
  if (const auto& tous = entree.instantane->espaces) {
    for (const auto& espace : *tous) {
      if (espaces.size() == maximum) break;
      // The overview space takes up no place: if it comes first with five others behind it, a
      // medium widget still shows four tiles.
      if (espace.code != EspaceWidget::codeEnsemble) espaces.push_back(espace);
    }
  }
  // Discreet mode does not hide the grid: each tile hides its own number.
  if (espaces.empty()) return texteInformatif("Aucun espace à afficher.", p);

  return LazyVGrid(std::vector<GridItem>(grand ? 2 : 4, GridItem::flexible(10, infinity, 6)),
                   HorizontalAlignment::center, 6,
                   {ForEach(espaces, [&](const EspaceWidget& espace) {
                     return TuileEspace{espace, entree, p, !grand}.body();
                   })});
}

}  // namespace crm
