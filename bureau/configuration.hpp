#pragma once

// What the widget editor offers for a configurable widget: the catalogue's entries by their
// titles, in its order, with the stored choice selected, else the default. A stored choice the
// catalogue no longer holds is kept and shown first, never replaced by another.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bureau/tableau.hpp"

namespace bureau {

struct Choix {
  std::string id;
  std::string titre;

  friend bool operator==(const Choix&, const Choix&) = default;
};

// The answer to a `choix` request: the suggested entries in the catalogue's order, and the
// default.
struct ChoixProposes {
  std::vector<Choix> choix;
  std::optional<Choix> defaut;
};

// More entries than a snapshot's catalogue can hold (a snapshot is under 512000 bytes).
inline constexpr std::size_t choixProposesAuPlus = 20000;

// Whether the board can keep that choice: an identifier, and both texts within `choixAuPlus`.
bool stockable(const Choix& choix);

// The answer read strictly; absent when it does not have the form of one.
std::optional<ChoixProposes> lireChoix(const nlohmann::ordered_json& reponse);

// Its default choice, when the board can keep it: what a widget added gets, and what the gallery
// previews it with.
std::optional<Choix> defautStockable(const nlohmann::ordered_json& reponse);

// One row of the editor's list.
struct Ligne {
  std::string titre;
  Choix choix;
  // The stored choice, which the catalogue no longer holds.
  bool disparu = false;
  // One the board cannot keep (`stockable`): shown, not offered.
  bool choisissable = true;
};

struct Proposition {
  std::vector<Ligne> lignes;
  std::optional<std::size_t> choisie;
};

Proposition proposer(const ChoixProposes& catalogue, const Instance& instance);

}  // namespace bureau
