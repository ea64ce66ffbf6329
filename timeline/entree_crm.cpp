/*
 * Wraps one snapshot in dated entries, each judging its staleness against its own date.
 */
#include "timeline/entree_crm.hpp"

#include "model/date.hpp"
#include "timeline/fraicheur.hpp"

namespace crm {
namespace {

std::optional<host::Instant> releve(const std::optional<Instantane>& instantane) {
  return instantane ? lireDate(instantane->misAJourLe) : std::nullopt;
}

}  // namespace

bool EntreeCRM::horsLigne() const {
  // The sample is exempt, however old it grows. The `crm::` prefix is required: the member's name
  // hides the free function.
  return !exemple && crm::horsLigne(releve(instantane), date);
}

const EntreeCRM& exempleCRM() {
  static const EntreeCRM exemple{host::now(), Instantane::exemple(), true};
  return exemple;
}

std::vector<EntreeCRM> entreesCRM(std::optional<Instantane> instantane) {
  return entreesCRM(std::move(instantane), host::now());
}

std::vector<EntreeCRM> entreesCRM(std::optional<Instantane> instantane, host::Instant maintenant) {
  const auto limite = bascule(releve(instantane), maintenant);
  std::vector<EntreeCRM> entrees;
  entrees.reserve(2);
  if (limite) entrees.push_back({maintenant, instantane, false});
  // This move must stay last, since the entry above copies the snapshot; without a limit, this is
  // the only entry, dated now.
  entrees.push_back({limite.value_or(maintenant), std::move(instantane), false});
  return entrees;
}

}  // namespace crm
