#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "host/instant.hpp"
#include "model/instantane.hpp"

namespace crm {

// What the space widget shows.
struct Etat {
  // A usable snapshot with a space to show.
  struct donnees {
    EspaceWidget espace;
    std::vector<LigneWidget> programme;
    bool discret = false;
    std::optional<host::Instant> releve;
    bool horsLigne = false;

    friend bool operator==(const donnees&, const donnees&) = default;
  };
  // No usable snapshot, or the application is not connected to the user's account.
  struct pasRelie {
    friend bool operator==(const pasRelie&, const pasRelie&) = default;
  };
  // A usable snapshot, but no space to show.
  struct aChoisir {
    friend bool operator==(const aChoisir&, const aChoisir&) = default;
  };

  std::variant<donnees, pasRelie, aChoisir> cas;

  friend bool operator==(const Etat&, const Etat&) = default;
};

// The space widget's timeline entry.
struct Entree {
  host::Instant date;
  Etat etat;

  friend bool operator==(const Entree&, const Entree&) = default;
};

// The overview sample of placeholders and previews: the overview space with today's sample
// programme, read at `releve`, connected and fresh.
Etat exempleEnsemble(host::Instant releve);

}  // namespace crm
