#include "bureau/chronologie.hpp"

#include <algorithm>

#include "host/element_reader.hpp"
#include "plateforme/client.hpp"

namespace bureau {

namespace {

using Json = nlohmann::ordered_json;

ChronologieLue refus(std::string phrase) {
  return {std::nullopt, std::move(phrase)};
}

Vue lireArbre(const Json& arbre) {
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

std::size_t octetsDesEntrees(const std::vector<EntreeRecue>& entrees) {
  auto octets = bloc(entrees.capacity() * sizeof(EntreeRecue));
  for (const auto& entree : entrees)
    octets += octetsDeLaVue(entree.clair) + octetsDeLaVue(entree.sombre);
  return octets;
}

ChronologieLue lireChronologie(Json reponse, const Budget& budget, std::size_t garder) {
  // Every entry checked and dated before any view is read, then only those kept are read.
  auto lues = plateforme::lireEntreesDatees(reponse, true);
  if (!lues.chronologie) return refus(std::move(lues.erreur));
  auto& datees = lues.chronologie->entrees;
  auto* entrees = &reponse["entrees"];
  Chronologie lue;
  lue.rechargement = lues.chronologie->rechargement;
  // Promised in order; put in order rather than trusted, entries of one date kept as sent.
  std::stable_sort(datees.begin(), datees.end(),
                   [](const auto& a, const auto& b) { return a.date < b.date; });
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
    auto lu = lireArbre(vue);
    vue = nullptr;
    return lu;
  };
  lue.entrees.reserve(datees.size());
  std::size_t octets = bloc(datees.size() * sizeof(EntreeRecue));
  for (const auto& datee : datees) {
    auto& vues = (*entrees)[datee.rang]["vues"];
    auto& entree =
        lue.entrees.emplace_back(EntreeRecue{datee.date, lire(vues["light"]), lire(vues["dark"])});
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
  const auto apres =
      std::upper_bound(entrees.begin(), entrees.end(), t,
                       [](host::Instant v, const EntreeRecue& e) { return v < e.date; });
  return apres == entrees.begin() ? 0 : static_cast<std::size_t>(apres - entrees.begin() - 1);
}

std::optional<host::Instant> prochaineEntree(const Chronologie& chronologie, host::Instant t) {
  const auto& entrees = chronologie.entrees;
  const auto apres =
      std::upper_bound(entrees.begin(), entrees.end(), t,
                       [](host::Instant v, const EntreeRecue& e) { return v < e.date; });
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

}  // namespace bureau
