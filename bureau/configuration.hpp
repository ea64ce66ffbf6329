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
#include "plateforme/client.hpp"

namespace bureau {

// The answer to a `choix` request as the protocol client reads it (plateforme/client.hpp).
using plateforme::Choix;
using plateforme::ChoixProposes;
using plateforme::choixProposesAuPlus;
using plateforme::lireChoix;

// Whether the board can keep that choice: an identifier, and both texts within `choixAuPlus`.
bool stockable(const Choix& choix);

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
