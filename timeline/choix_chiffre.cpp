/*
 * Flattens the snapshot's spaces into one list of pickable figures, whose ids `chiffreTrouve`
 * rebuilds to recognise a choice.
 */
#include "timeline/choix_chiffre.hpp"

#include "model/lecture.hpp"

namespace crm {

// For example "sav|Ouverts"; relabelling a figure changes its id, and an earlier choice then falls
// back to the default figure.
std::string identifiantChiffre(const EspaceWidget& espace, const ChiffreWidget& chiffre) {
  return espace.code + "|" + chiffre.libelle;
}

std::vector<ChiffreChoisi> ChiffresDisponibles::tous() {
  const auto instantane = lireInstantane();
  if (!instantane || !instantane->espaces) return {};
  std::vector<ChiffreChoisi> catalogue;
  for (const auto& espace : *instantane->espaces) {
    if (espace.code == EspaceWidget::codeEnsemble) continue;
    for (const auto& chiffre : espace.chiffres) {
      catalogue.push_back(
          {identifiantChiffre(espace, chiffre), espace.libelle + " › " + chiffre.libelle});
    }
  }
  return catalogue;
}

}  // namespace crm
