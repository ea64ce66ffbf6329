#include "bureau/configuration.hpp"

#include <algorithm>

#include "bureau/enregistrement.hpp"
#include "plateforme/affichage.hpp"

namespace bureau {
namespace {

std::optional<Choix> lireUnChoix(const nlohmann::ordered_json& valeur) {
  if (!valeur.is_object()) return std::nullopt;
  const auto id = valeur.find("id");
  const auto titre = valeur.find("titre");
  if (id == valeur.end() || titre == valeur.end() || !id->is_string() || !titre->is_string()) {
    return std::nullopt;
  }
  Choix choix{id->get<std::string>(), titre->get<std::string>()};
  if (!plateforme::utf8Valide(choix.id) || !plateforme::utf8Valide(choix.titre)) {
    return std::nullopt;
  }
  return choix;
}

}  // namespace

bool stockable(const Choix& choix) {
  return !choix.id.empty() && choix.id.size() <= choixAuPlus && choix.titre.size() <= choixAuPlus;
}

std::optional<ChoixProposes> lireChoix(const nlohmann::ordered_json& reponse) {
  if (!reponse.is_object()) return std::nullopt;
  const auto choix = reponse.find("choix");
  const auto defaut = reponse.find("defaut");
  if (choix == reponse.end() || !choix->is_array() || choix->size() > choixProposesAuPlus ||
      defaut == reponse.end()) {
    return std::nullopt;
  }
  ChoixProposes catalogue;
  for (const auto& c : *choix) {
    auto lu = lireUnChoix(c);
    if (!lu) return std::nullopt;
    catalogue.choix.push_back(std::move(*lu));
  }
  if (!defaut->is_null()) {
    catalogue.defaut = lireUnChoix(*defaut);
    if (!catalogue.defaut) return std::nullopt;
  }
  return catalogue;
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
      e.lignes.insert(e.lignes.begin(), {titre, {*instance.choix, titre}, true, true});
      e.choisie = 0;
    }
  } else if (catalogue.defaut) {
    e.choisie = ligneDe(catalogue.defaut->id);
  }
  return e;
}

}  // namespace bureau
