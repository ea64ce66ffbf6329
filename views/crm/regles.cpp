/*
 * Derives the states the views share from an entry, treating an absent snapshot as neither
 * connected nor discreet and as having no reading time.
 */
#include "views/crm/regles.hpp"

#include "model/date.hpp"
#include "model/heure.hpp"

namespace crm {

bool estRelie(const EntreeCRM& entree) {
  return entree.instantane && entree.instantane->relie;
}

bool estDiscret(const EntreeCRM& entree) {
  // An absent `discret` flag counts as not discreet.
  return !entree.exemple && entree.instantane && entree.instantane->discret.value_or(false);
}

std::optional<host::Instant> releveDe(const EntreeCRM& entree) {
  return entree.instantane ? lireDate(entree.instantane->misAJourLe) : std::nullopt;
}

std::string texteHorsLigne(std::optional<host::Instant> releve) {
  return releve ? "Hors ligne · " + heureCourte(releve) : "Hors ligne";
}

}  // namespace crm
