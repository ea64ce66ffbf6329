/*
 * Lists the first programme lines of the snapshot inside the common frame, or a short text when
 * they are hidden or there are none. The line drawing is a free function that takes the offline
 * state as an argument, so it does not depend on this widget's entry.
 */
#include "views/crm/vue_programme.hpp"

#include "model/lien.hpp"
#include "views/crm/cadre_crm.hpp"
#include "views/crm/vue_message.hpp"
#include "views/premiers.hpp"

namespace crm {

using namespace host;

Element VueProgramme::body() const {
  return withEnvironment(CadreCRM{entree, "Programme du jour", "/agenda",
                                  [this](const Palette& p) { return contenu(p); }},
                         environnement)
      .body();
}

Element VueProgramme::contenu(const Palette& p) const {
  if (estDiscret(entree)) return texteInformatif("Programme masqué (mode discret).", p);
  // The snapshot exists because the frame builds content only for a connected entry.
  const auto& lignes = entree.instantane->programme;
  if (!lignes || lignes->empty()) return texteInformatif("Rien de prévu aujourd’hui.", p);

  return ForEach(
      premiers(*lignes, taille == WidgetFamily::systemLarge ? 8 : 3),
      [&](const LigneWidget& ligne) { return ligneDuProgramme(ligne, p, entree.horsLigne()); });
}

Element ligneDuProgramme(const LigneWidget& ligne, const Palette& p, bool horsLigne) {
  // The fixed width of the time column makes titles start at the same place, even where a dash
  // stands for a missing time.
  std::vector<Element> elements{
      Text(ligne.heure.value_or("—"))
          .font(Font::system(12, Font::Weight::bold))
          .frame(40, std::nullopt, Alignment::leading),
      Text(ligne.titre).font(Font::system(12, Font::Weight::semibold)).lineLimit(1),
      Spacer(4),
  };
  if (ligne.detail) {
    elements.push_back(
        Text(*ligne.detail).font(Font::system(11)).foregroundStyle(p.gris).lineLimit(1));
  }
  // Time and title set no colour and take the ink from this stack; the detail keeps its own grey.
  // A line both done and offline is dimmed once, to 0.55.
  return Link(Partage::lien(ligne.lien),
              HStack(VerticalAlignment::center, 8, std::move(elements))
                  .foregroundStyle(p.encre())
                  .opacity(horsLigne || ligne.fait.value_or(false) ? 0.55 : 1));
}

}  // namespace crm
