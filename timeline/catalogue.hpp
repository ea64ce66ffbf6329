#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace crm {

// The operations both catalogue queries share, over the whole catalogue `Requete::tous()`,
// which reads the snapshot anew on every call.
template <class Requete, class Entite>
struct Catalogue {
  using Entity = Entite;

  // The entries whose id is one of `identifiants`, in catalogue order, each entry once.
  std::vector<Entite> entities(const std::vector<std::string>& identifiants) const {
    std::vector<Entite> trouvees;
    for (auto& entite : Requete::tous()) {
      if (std::ranges::find(identifiants, entite.id) != identifiants.end()) {
        trouvees.push_back(std::move(entite));
      }
    }
    return trouvees;
  }

  std::vector<Entite> suggestedEntities() const { return Requete::tous(); }

  std::optional<Entite> defaultResult() const {
    auto tous = Requete::tous();
    if (tous.empty()) return std::nullopt;
    return std::move(tous.front());
  }
};

}  // namespace crm
