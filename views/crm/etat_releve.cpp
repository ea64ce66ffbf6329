/*
 * Picks one of three header badges: offline, discreet or the reading time. The instance method
 * only derives the three states from its entry through the shared rules; the static one does the
 * drawing, so a caller holding just the states gets the same badge.
 */
#include "views/crm/etat_releve.hpp"

#include "model/heure.hpp"
#include "views/crm/regles.hpp"

namespace crm {

using namespace host;

Element EtatReleve::body() const {
  return badge(entree.horsLigne(), estDiscret(entree), releveDe(entree), p);
}

Element EtatReleve::badge(bool horsLigne, bool discret, std::optional<Instant> releve,
                          const Palette& p) {
  // Offline comes first: an offline entry shows it even in discreet mode.
  if (horsLigne) {
    return Text(texteHorsLigne(releve))
        .font(Font::system(10, Font::Weight::bold))
        .foregroundStyle(Color(Hex{"#92400E"}))
        .padding(Edges::horizontal, 6)
        .padding(Edges::vertical, 2)
        .background(Capsule(RoundedCornerStyle::continuous).fill(Color(Hex{"#FEF3C7"})));
  }
  // Comes before the time, so an online entry in discreet mode shows no reading time.
  if (discret) return Text("Mode discret").font(Font::system(11)).foregroundStyle(p.gris);
  return Text(heureCourte(releve)).font(Font::system(11)).foregroundStyle(p.gris);
}

}  // namespace crm
