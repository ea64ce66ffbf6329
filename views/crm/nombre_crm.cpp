/*
 * Draws a figure's number, or a bar whose size depends on `taille` alone, so that nothing of the
 * value shows through.
 */
#include "views/crm/nombre_crm.hpp"

#include <string>

namespace crm {

using namespace host;

Element NombreCRM::body() const {
  if (discret) {
    // At a size of 20 the bar is 14 wide and 11 high.
    return RoundedRectangle(6, RoundedCornerStyle::continuous)
        .fill(p.barreDiscrete())
        .frame(0.7 * taille, 0.55 * taille);
  }
  // Offline grey wins over the alert red. Red needs both the alert flag and a number above zero,
  // so a 0 flagged as an alert keeps the ink colour.
  const auto couleur = horsLigne                                               ? p.gris
                       : chiffre.chiffre > 0 && chiffre.alerte.value_or(false) ? p.rouge
                                                                               : p.encre();
  // As "%lld" prints it: plain decimal digits, a minus sign when negative.
  return Text(std::to_string(chiffre.chiffre))
      .font(Font::system(taille, Font::Weight::heavy, Font::Design::rounded))
      .foregroundStyle(couleur)
      .minimumScaleFactor(0.5)
      .lineLimit(1)
      .widgetAccentable();
}

}  // namespace crm
