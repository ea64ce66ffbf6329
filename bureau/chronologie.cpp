#include "bureau/chronologie.hpp"

#include <algorithm>

#include "host/element_reader.hpp"
#include "model/date.hpp"

namespace bureau {

namespace {

using Json = nlohmann::ordered_json;

std::optional<host::Instant> date(const Json& valeur) {
  if (!valeur.is_string()) return std::nullopt;
  return crm::lireDate(valeur.get_ref<const std::string&>());
}

ChronologieLue refus(std::string phrase) {
  return {std::nullopt, std::move(phrase)};
}

Vue lireVue(const Json& arbre) {
  auto lu = host::readElement(arbre);
  if (!lu.element) return {std::nullopt, std::move(lu.error)};
  return {std::move(lu.element), {}};
}

// What a view's tree will cost at least, from its text: one element for each object it nests
// as children or content. A tree past the reader's bound on elements is refused, and costs
// nothing held.
std::size_t octetsAuMoins(const Json& vue) {
  const std::size_t auPlus = host::TreeLimits{}.elements;
  std::size_t elements = 0;
  std::vector<const Json*> aVoir{&vue};
  while (!aVoir.empty() && elements <= auPlus) {
    const auto* element = aVoir.back();
    aVoir.pop_back();
    if (!element->is_object()) continue;
    ++elements;
    for (const char* cle : {"children", "content"}) {
      const auto it = element->find(cle);
      if (it == element->end()) continue;
      if (it->is_object()) aVoir.push_back(&*it);
      if (it->is_array()) {
        for (const auto& enfant : *it) aVoir.push_back(&enfant);
      }
    }
  }
  return elements > auPlus ? 0 : elements * sizeof(host::Element);
}

std::size_t octetsDeLaVue(const Vue& vue) {
  return (vue.arbre ? octetsPossedes(*vue.arbre) : 0) + octetsPossedes(vue.refus);
}

}  // namespace

std::size_t octetsDesEntrees(const std::vector<Entree>& entrees) {
  auto octets = bloc(entrees.capacity() * sizeof(Entree));
  for (const auto& entree : entrees)
    octets += octetsDeLaVue(entree.clair) + octetsDeLaVue(entree.sombre);
  return octets;
}

ChronologieLue lireChronologie(Json reponse, const Budget& budget, std::size_t garder) {
  const auto entrees = reponse.find("entrees");
  if (!reponse.is_object() || entrees == reponse.end() || !entrees->is_array()) {
    return refus("La chronologie reçue ne liste pas ses entrées.");
  }
  if (entrees->size() > entreesAuPlus) {
    return refus("La chronologie reçue compte plus de " + std::to_string(entreesAuPlus) +
                 " entrées.");
  }
  // Every entry checked and dated before any view is read, then only those kept are read.
  struct Datee {
    host::Instant date;
    std::size_t rang;
  };
  std::vector<Datee> datees;
  for (const auto& entree : *entrees) {
    const auto quand = entree.is_object() ? date(entree.value("date", Json())) : std::nullopt;
    if (!quand) return refus("Une entrée de la chronologie reçue n’a pas de date lisible.");
    const auto vues = entree.find("vues");
    if (vues == entree.end() || !vues->is_object() || !vues->contains("light") ||
        !vues->contains("dark") || !vues->at("light").is_object() ||
        !vues->at("dark").is_object()) {
      return refus("Une entrée de la chronologie reçue n’a pas ses vues claire et sombre.");
    }
    datees.push_back({*quand, datees.size()});
  }
  Chronologie lue;
  const auto rechargement = reponse.find("rechargement");
  if (rechargement != reponse.end() && !rechargement->is_null()) {
    lue.rechargement = date(*rechargement);
    if (!lue.rechargement) return refus("La date de rechargement reçue est illisible.");
  }
  // Promised in order; put in order rather than trusted, entries of one date kept as sent.
  std::stable_sort(datees.begin(), datees.end(),
                   [](const Datee& a, const Datee& b) { return a.date < b.date; });
  datees.resize(std::min(datees.size(), garder));

  // An answer the budget cannot pay for is refused before any tree is built of it.
  const auto libre = budget.total() - std::min(budget.total(), budget.pris());
  std::size_t auMoins = 0;
  for (const auto& datee : datees) {
    const auto& vues = (*entrees)[datee.rang]["vues"];
    auMoins += octetsAuMoins(vues["light"]) + octetsAuMoins(vues["dark"]);
  }
  if (auMoins > libre) return refus(budget.refus());

  // Each view's text is let go of once its tree is read: the answer and its trees are never
  // both held whole.
  std::vector<bool> gardees(entrees->size(), false);
  for (const auto& datee : datees) gardees[datee.rang] = true;
  for (std::size_t i = 0; i < gardees.size(); ++i) {
    if (!gardees[i]) (*entrees)[i] = nullptr;
  }
  const auto lire = [](Json& vue) {
    auto lu = lireVue(vue);
    vue = nullptr;
    return lu;
  };
  lue.entrees.reserve(datees.size());
  std::size_t octets = bloc(datees.size() * sizeof(Entree));
  for (const auto& datee : datees) {
    auto& vues = (*entrees)[datee.rang]["vues"];
    auto& entree =
        lue.entrees.emplace_back(Entree{datee.date, lire(vues["light"]), lire(vues["dark"])});
    octets += octetsDeLaVue(entree.clair) + octetsDeLaVue(entree.sombre);
    // Read no further than the budget could pay for now.
    if (octets > budget.total() - std::min(budget.total(), budget.pris())) {
      return refus(budget.refus());
    }
  }
  auto reserve = budget.prendre(octets);
  if (!reserve) return refus(budget.refus());
  lue.reserve = std::move(*reserve);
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
