#pragma once

// What the board does with one widget's timeline, as the platform promises it: each entry shown
// from its date until the next one's, and a new timeline asked for once the reload policy's date
// has passed, or the last entry's when the answer names none. Pure: the clock is an argument.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bureau/memoire.hpp"
#include "host/element.hpp"
#include "host/environment.hpp"
#include "host/instant.hpp"
#include "plateforme/client.hpp"

namespace bureau {

// A view as the board holds it: the tree the toolkit read back, never the extension's text; for
// a view the reader refused, only the French sentence saying why, which is what the board shows
// of it (the journal hears it, and the widget keeps what it drew).
struct Vue {
  std::optional<host::Element> arbre;
  std::string refus;
};

// An entry as the board holds it: from when it shows, and its view in each appearance.
struct EntreeRecue {
  host::Instant date;
  Vue clair;
  Vue sombre;

  const Vue& vue(host::ColorScheme apparence) const {
    return apparence == host::ColorScheme::dark ? sombre : clair;
  }
};

struct Chronologie {
  std::vector<EntreeRecue> entrees;  // by date
  std::optional<host::Instant> rechargement;
  Budget::Reserve reserve = {};  // what its entries cost, held as long as they are
};

// More entries than any timeline needs; the rest of an answer is not held.
using plateforme::entreesAuPlus;

// A timeline answer read strictly (`docs/protocole.md`, with "vues" in both appearances): the
// timeline, or the French sentence that says what is wrong with it. Only the `garder` earliest
// entries are held (a preview shows one), their trees paid for from `budget`: an answer that
// would take the board past it is refused, with `Budget::refus`. Meant for the service's
// thread: reading a large answer takes time the window must not wait.
struct ChronologieLue {
  std::optional<Chronologie> chronologie;
  std::string erreur;
};
ChronologieLue lireChronologie(nlohmann::ordered_json reponse, const Budget& budget,
                               std::size_t garder = entreesAuPlus);

// What the entries of a timeline cost, as the budget counts them (`octetsPossedes`).
std::size_t octetsDesEntrees(const std::vector<EntreeRecue>& entrees);

// The entry shown at `t`: the last one dated at or before it, the first one before them all;
// absent for a timeline without entries.
std::optional<std::size_t> entreeA(const Chronologie& chronologie, host::Instant t);

// The next instant after `t` at which another entry takes over; absent when none will.
std::optional<host::Instant> prochaineEntree(const Chronologie& chronologie, host::Instant t);

// A widget asks on its own at most this often, whatever its timeline says: a timeline whose
// reload date has already passed must not make the board ask again and again.
inline constexpr std::chrono::seconds intervalleMinimal{60};

// When to ask for the next timeline of a widget whose timeline was asked at `demandeLe`.
host::Instant prochaineDemande(const Chronologie& chronologie, host::Instant demandeLe);

}  // namespace bureau
