/*
 * Checks widgets against the catalogue, whether one written as text or those of a stored board. A
 * text that does not match is refused by throwing, while a stored widget that does not match is
 * taken out and a sentence returned for it, so that the rest of the board stays. Kinds, widget
 * names and choices go through `host::printable` before they enter a sentence.
 */
#include "bureau/tableau.hpp"

#include <algorithm>

#include "host/printable.hpp"

namespace bureau {

using plateforme::familleParDefaut;

Instance lireInstance(std::string_view texte, const std::vector<Offre>& catalogue) {
  const auto deuxPoints = texte.find(':');
  // Without a colon `deuxPoints` is `npos` and the whole text is the kind. With "meteo:small:a:b"
  // the kind is "meteo", `reste` is "small:a:b", `nom` is "small" and the choice "a:b".
  const auto kind = texte.substr(0, deuxPoints);
  const auto offre = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&](const Offre& o) { return o.kind == kind; });
  if (offre == catalogue.end()) {
    std::string connus;
    for (const auto& o : catalogue)
      connus += (connus.empty() ? "" : ", ") + host::printable(o.kind);
    throw Refus{"Widget inconnu : « " + host::printable(std::string(kind)) + " » (" + connus +
                ")."};
  }
  Instance instance{offre->kind, familleParDefaut(*offre), std::nullopt, std::nullopt};
  if (deuxPoints == std::string_view::npos) return instance;
  const auto reste = texte.substr(deuxPoints + 1);
  const auto fin = reste.find(':');
  const auto nom = reste.substr(0, fin);
  const auto famille = plateforme::familleNommee(nom);
  if (!famille) throw Refus{plateforme::tailleInconnue(nom)};
  if (std::find(offre->familles.begin(), offre->familles.end(), *famille) ==
      offre->familles.end()) {
    throw Refus{"Le widget « " + host::printable(offre->nom) + " » n’existe pas dans la taille " +
                std::string(nom) + "."};
  }
  instance.famille = *famille;
  // A trailing colon, as in "meteo:small:", gives an empty choice, which is not the same as none.
  if (fin != std::string_view::npos) {
    instance.choix = std::string(reste.substr(fin + 1));
    if (!host::validUtf8(*instance.choix)) {
      throw Refus{"Le choix « " + host::printable(*instance.choix) +
                  " » n’est pas du texte UTF-8 valide."};
    }
  }
  return instance;
}

std::vector<Instance> tableauParDefaut(const std::vector<Offre>& catalogue) {
  std::vector<Instance> tableau;
  for (const auto& offre : catalogue)
    tableau.push_back({offre.kind, familleParDefaut(offre), std::nullopt, std::nullopt});
  return tableau;
}

std::vector<std::string> retenirOfferts(std::vector<Instance>& instances,
                                        const std::vector<Offre>& catalogue) {
  std::vector<std::string> phrases;
  // The predicate also records the sentence, while the instance is still there to be named. Those
  // kept stay in their order, and their choice is not checked here.
  std::erase_if(instances, [&](const Instance& instance) {
    const auto offre = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const Offre& o) { return o.kind == instance.kind; });
    if (offre == catalogue.end()) {
      // No offer is left to give the widget's name, so the sentence shows its kind.
      phrases.push_back("Le widget « " + host::printable(instance.kind) +
                        " » n’est plus offert : il est retiré du bureau.");
      return true;
    }
    if (std::find(offre->familles.begin(), offre->familles.end(), instance.famille) ==
        offre->familles.end()) {
      phrases.push_back("Le widget « " + host::printable(offre->nom) +
                        " » n’existe plus dans la taille " +
                        std::string(nomFamille(instance.famille)) + " : il est retiré du bureau.");
      return true;
    }
    return false;
  });
  return phrases;
}

}  // namespace bureau
