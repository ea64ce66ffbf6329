/*
 * Lists the first alerts of the snapshot as links, under a title that counts the unread ones. The
 * frame decides whether the list is built at all: it calls back into `contenu` only for a
 * connected entry. Discreet mode removes both the count and the list, while being offline only
 * dims the rows.
 */
#include "views/crm/vue_alertes.hpp"

#include "model/date.hpp"
#include "model/heure.hpp"
#include "model/lien.hpp"
#include "views/crm/cadre_crm.hpp"
#include "views/crm/vue_message.hpp"
#include "views/premiers.hpp"

namespace crm {

using namespace host;

namespace {

// The record number and town, then when it happened, as far as they are known.
std::string ligneDetail(const AlerteWidget& alerte) {
  // A detail "A" and a time "B" give "A · B"; the separator is dropped when there is no detail,
  // and with neither the line is empty.
  std::string ligne = alerte.detail.value_or("");
  if (const auto quand = quandCourt(lireDate(alerte.le))) {
    ligne += (alerte.detail ? " · " : "") + *quand;
  }
  return ligne;
}

}  // namespace

Element VueAlertes::body() const {
  return withEnvironment(
             CadreCRM{entree, titre(), "/", [this](const Palette& p) { return contenu(p); }},
             environnement)
      .body();
}

std::string VueAlertes::titre() const {
  const std::int64_t nonLues = entree.instantane ? entree.instantane->nonLues.value_or(0) : 0;
  // A negative count from a faulty snapshot is no unread alert, not "-1 non lue".
  if (nonLues <= 0 || estDiscret(entree)) return "Alertes";
  // French takes the plural from two on: 1 gives "Alertes · 1 non lue", 3 gives "Alertes · 3 non
  // lues".
  return "Alertes · " + std::to_string(nonLues) + " non lue" + (nonLues >= 2 ? "s" : "");
}

Element VueAlertes::contenu(const Palette& p) const {
  if (estDiscret(entree)) return texteInformatif("Alertes masquées (mode discret).", p);
  // Dereferenced unchecked: the frame's connection test guarantees a snapshot here, so any new
  // caller must make that test first.
  const auto& alertes = entree.instantane->alertes;
  if (!alertes || alertes->empty()) return texteInformatif("Aucune alerte.", p);

  const bool grand = taille == WidgetFamily::systemLarge;
  return ForEach(premiers(*alertes, grand ? 3 : 2), [&](const AlerteWidget& alerte) {
    // An alert without a read flag counts as unread, with the red dot and semibold title.
    const bool lue = alerte.lue.value_or(false);
    // A read alert keeps its dot, drawn clear, so that its text stays aligned with the unread
    // ones.
    return Link(
        Partage::lien(alerte.lien),
        HStack(VerticalAlignment::top, 8,
               {
                   Circle().fill(lue ? Color::clear : p.rouge).frame(7, 7).padding(Edges::top, 4),
                   VStack(HorizontalAlignment::leading, 1,
                          {
                              Text(alerte.titre)
                                  .font(Font::system(
                                      12, lue ? Font::Weight::regular : Font::Weight::semibold))
                                  .foregroundStyle(p.encre())
                                  .lineLimit(grand ? 2 : 1),
                              Text(ligneDetail(alerte))
                                  .font(Font::system(11))
                                  .foregroundStyle(p.gris)
                                  .lineLimit(1),
                          }),
                   Spacer(0),
               })
            .opacity(entree.horsLigne() ? 0.6 : 1));
  });
}

}  // namespace crm
