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

#include "host/environment.hpp"
#include "host/instant.hpp"

namespace bureau {

// An entry as the board holds it: from when it shows, and its view in each appearance (trees in
// the form the extension writes them).
struct Entree {
  host::Instant date;
  nlohmann::json clair;
  nlohmann::json sombre;

  const nlohmann::json& vue(host::ColorScheme apparence) const {
    return apparence == host::ColorScheme::dark ? sombre : clair;
  }
};

struct Chronologie {
  std::vector<Entree> entrees;  // by date
  std::optional<host::Instant> rechargement;
};

// More entries than any timeline needs; the rest of an answer is not held.
inline constexpr std::size_t entreesAuPlus = 64;

// A timeline answer read strictly (`docs/protocole.md`, with "vues" in both appearances): the
// timeline, or the French sentence that says what is wrong with it.
struct ChronologieLue {
  std::optional<Chronologie> chronologie;
  std::string erreur;
};
ChronologieLue lireChronologie(const nlohmann::json& reponse);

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

// After `echecs` failed requests in a row (at least one): 30 s, doubled each time, at most a
// quarter of an hour, the platform's own reload interval.
std::chrono::seconds attenteApresEchecs(int echecs);

}  // namespace bureau
