/*
 * Applies the offline threshold to a reading time.
 */
#include "timeline/fraicheur.hpp"

namespace crm {

bool horsLigne(std::optional<host::Instant> releve, host::Instant a) {
  return !releve || a - *releve > seuilHorsLigne;
}

std::optional<host::Instant> bascule(std::optional<host::Instant> releve,
                                     host::Instant maintenant) {
  if (!releve) return std::nullopt;
  const auto limite = *releve + delaiBascule;
  // Strict, because at the limit itself, 1801 s after the reading, horsLigne already holds.
  if (limite > maintenant) return limite;
  return std::nullopt;
}

}  // namespace crm
