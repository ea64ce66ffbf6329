/*
 * Builds the list the widget editor shows from a catalogue and a widget's stored choice, and
 * decides which choices are short enough to be kept. The same length test filters the default
 * taken from an answer and marks the rows that may be chosen.
 */
#include "bureau/configuration.hpp"

#include <algorithm>

#include "bureau/enregistrement.hpp"
#include "host/printable.hpp"

namespace bureau {

bool stockable(const Choix& choix) {
  return !choix.id.empty() && choix.id.size() <= choixAuPlus && choix.titre.size() <= choixAuPlus;
}

std::optional<Choix> defautStockable(const nlohmann::ordered_json& reponse) {
  const auto lu = lireChoix(reponse);
  if (!lu || !lu->defaut || !stockable(*lu->defaut)) return std::nullopt;
  return lu->defaut;
}

Proposition proposer(const ChoixProposes& catalogue, const Instance& instance) {
  Proposition e;
  for (const auto& c : catalogue.choix) e.lignes.push_back({c.titre, c, false, stockable(c)});
  const auto ligneDe = [&](const std::string& id) -> std::optional<std::size_t> {
    const auto it = std::find_if(e.lignes.begin(), e.lignes.end(),
                                 [&](const Ligne& l) { return l.choix.id == id; });
    if (it == e.lignes.end()) return std::nullopt;
    return static_cast<std::size_t>(it - e.lignes.begin());
  };
  if (instance.choix) {
    e.choisie = ligneDe(*instance.choix);
    if (!e.choisie) {
      // Kept as it is: the widget says itself that its choice is gone.
      const auto titre =
          instance.titre && !instance.titre->empty() ? *instance.titre : *instance.choix;
      // Rows are inserted only after the search has failed, so no index found earlier is shifted:
      // a catalogue of three entries gives four rows, with the stored choice at 0.
      e.lignes.insert(e.lignes.begin(), {titre, {*instance.choix, titre}, true, true});
      e.choisie = 0;
    }
  } else if (catalogue.defaut) {
    // A default whose identifier is not among the rows leaves nothing selected.
    e.choisie = ligneDe(catalogue.defaut->id);
  }
  return e;
}

}  // namespace bureau
