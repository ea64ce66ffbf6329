#pragma once

#include <string>

#include "host/element.hpp"
#include "model/couleur.hpp"

namespace crm {

// The small square in a space's colour beside its name, in the accent group.
inline host::Element marqueCouleur(const std::string& couleur, double rayon, double cote) {
  return host::RoundedRectangle(rayon, host::RoundedCornerStyle::continuous)
      .fill(host::Color(Hex{couleur}))
      .frame(cote, cote)
      .widgetAccentable();
}

}  // namespace crm
