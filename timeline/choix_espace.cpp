/*
 * Lists the snapshot's spaces as choices, using as id the code that `Fournisseur::etat` later
 * searches for.
 */
#include "timeline/choix_espace.hpp"

#include "model/lecture.hpp"

namespace crm {

std::vector<EspaceChoisi> EspacesDisponibles::tous() {
  const auto instantane = lireInstantane();
  if (!instantane || !instantane->espaces) return {};
  std::vector<EspaceChoisi> catalogue;
  catalogue.reserve(instantane->espaces->size());
  for (const auto& espace : *instantane->espaces)
    catalogue.push_back({espace.code, espace.libelle});
  return catalogue;
}

}  // namespace crm
