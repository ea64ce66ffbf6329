#include "bureau/chronologie.hpp"

#include <algorithm>

#include "model/date.hpp"

namespace bureau {

namespace {

std::optional<host::Instant> date(const nlohmann::json& valeur) {
  if (!valeur.is_string()) return std::nullopt;
  return crm::lireDate(valeur.get_ref<const std::string&>());
}

ChronologieLue refus(std::string phrase) {
  return {std::nullopt, std::move(phrase)};
}

}  // namespace

ChronologieLue lireChronologie(const nlohmann::json& reponse) {
  const auto entrees = reponse.find("entrees");
  if (!reponse.is_object() || entrees == reponse.end() || !entrees->is_array()) {
    return refus("La chronologie reçue ne liste pas ses entrées.");
  }
  if (entrees->size() > entreesAuPlus) {
    return refus("La chronologie reçue compte plus de " + std::to_string(entreesAuPlus) +
                 " entrées.");
  }
  Chronologie lue;
  for (const auto& entree : *entrees) {
    const auto quand =
        entree.is_object() ? date(entree.value("date", nlohmann::json())) : std::nullopt;
    if (!quand) return refus("Une entrée de la chronologie reçue n’a pas de date lisible.");
    const auto vues = entree.find("vues");
    if (vues == entree.end() || !vues->is_object() || !vues->contains("light") ||
        !vues->contains("dark") || !vues->at("light").is_object() ||
        !vues->at("dark").is_object()) {
      return refus("Une entrée de la chronologie reçue n’a pas ses vues claire et sombre.");
    }
    lue.entrees.push_back({*quand, vues->at("light"), vues->at("dark")});
  }
  // Promised in order; put in order rather than trusted, entries of one date kept as sent.
  std::stable_sort(lue.entrees.begin(), lue.entrees.end(),
                   [](const Entree& a, const Entree& b) { return a.date < b.date; });
  const auto rechargement = reponse.find("rechargement");
  if (rechargement != reponse.end() && !rechargement->is_null()) {
    lue.rechargement = date(*rechargement);
    if (!lue.rechargement) return refus("La date de rechargement reçue est illisible.");
  }
  return {std::move(lue), {}};
}

std::optional<std::size_t> entreeA(const Chronologie& chronologie, host::Instant t) {
  const auto& entrees = chronologie.entrees;
  if (entrees.empty()) return std::nullopt;
  const auto apres = std::upper_bound(entrees.begin(), entrees.end(), t,
                                      [](host::Instant v, const Entree& e) { return v < e.date; });
  return apres == entrees.begin() ? 0 : static_cast<std::size_t>(apres - entrees.begin() - 1);
}

std::optional<host::Instant> prochaineEntree(const Chronologie& chronologie, host::Instant t) {
  const auto& entrees = chronologie.entrees;
  const auto apres = std::upper_bound(entrees.begin(), entrees.end(), t,
                                      [](host::Instant v, const Entree& e) { return v < e.date; });
  if (apres == entrees.end()) return std::nullopt;
  return apres->date;
}

host::Instant prochaineDemande(const Chronologie& chronologie, host::Instant demandeLe) {
  std::optional<host::Instant> quand = chronologie.rechargement;
  if (!quand && !chronologie.entrees.empty()) quand = chronologie.entrees.back().date;
  const auto auPlusTot = demandeLe + intervalleMinimal;
  // A timeline that says neither is asked again as seldom as the platform's own policy does.
  if (!quand) return demandeLe + std::chrono::seconds{900};
  return std::max(*quand, auPlusTot);
}

std::chrono::seconds attenteApresEchecs(int echecs) {
  std::chrono::seconds attente{30};
  for (int i = 1; i < echecs && attente < std::chrono::seconds{900}; ++i) attente *= 2;
  return std::min(attente, std::chrono::seconds{900});
}

}  // namespace bureau
