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
  return !exemple && crm::horsLigne(releve(instantane), date);
}

const EntreeCRM& exempleCRM() {
  static const EntreeCRM exemple{host::now(), Instantane::exemple(), true};
  return exemple;
}

std::vector<EntreeCRM> entreesCRM(const std::optional<Instantane>& instantane) {
  return entreesCRM(instantane, host::now());
}

std::vector<EntreeCRM> entreesCRM(const std::optional<Instantane>& instantane,
                                  host::Instant maintenant) {
  std::vector<EntreeCRM> entrees{{maintenant, instantane, false}};
  if (const auto limite = bascule(releve(instantane), maintenant)) {
    entrees.push_back({*limite, instantane, false});
  }
  return entrees;
}

}  // namespace crm
