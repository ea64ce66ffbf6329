#include "bureau/tableau.hpp"

#include <algorithm>

#include "host/widget_bundle.hpp"
#include "plateforme/affichage.hpp"

namespace bureau {
namespace {

constexpr host::WidgetFamily familles[] = {host::WidgetFamily::systemSmall,
                                           host::WidgetFamily::systemMedium,
                                           host::WidgetFamily::systemLarge};

host::WidgetFamily parDefaut(const Offre& offre) {
  const auto& f = offre.familles;
  return std::find(f.begin(), f.end(), host::WidgetFamily::systemMedium) != f.end()
             ? host::WidgetFamily::systemMedium
             : f.front();
}

}  // namespace

std::string_view nomFamille(host::WidgetFamily famille) {
  switch (famille) {
    case host::WidgetFamily::systemSmall:
      return "small";
    case host::WidgetFamily::systemMedium:
      return "medium";
    case host::WidgetFamily::systemLarge:
      return "large";
  }
  return "small";
}

std::optional<std::vector<Offre>> lireCatalogue(const nlohmann::json& reponse) {
  const auto widgets = reponse.find("widgets");
  if (widgets == reponse.end() || !widgets->is_array()) return std::nullopt;
  if (widgets->size() > offresAuPlus) return std::nullopt;
  std::vector<Offre> offres;
  const auto texte = [](const nlohmann::json& w, const char* cle,
                        std::size_t auPlus = texteAuPlus) {
    const auto it = w.find(cle);
    return it != w.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
           it->get_ref<const std::string&>().size() <= auPlus &&
           plateforme::utf8Valide(it->get_ref<const std::string&>());
  };
  for (const auto& w : *widgets) {
    if (!w.is_object() || !texte(w, "kind") || !texte(w, "nom") ||
        !w.value("familles", nlohmann::json()).is_array()) {
      return std::nullopt;
    }
    Offre offre{w["kind"], w["nom"], {}, {}, std::nullopt, std::nullopt};
    // What the gallery and the editor show; a widget without them is still shown, by its name.
    if (texte(w, "description", descriptionAuPlus)) offre.description = w["description"];
    if (texte(w, "intention") && texte(w, "parametre")) {
      offre.intention = w["intention"].get<std::string>();
      offre.parametre = w["parametre"].get<std::string>();
    }
    for (const auto& f : w["familles"]) {
      const auto famille =
          f.is_string() ? host::protocol::family(f.get<std::string>()) : std::nullopt;
      if (!famille) return std::nullopt;
      offre.familles.push_back(*famille);
    }
    if (offre.familles.empty()) return std::nullopt;
    offres.push_back(std::move(offre));
  }
  return offres;
}

Instance lireInstance(std::string_view texte, const std::vector<Offre>& catalogue) {
  const auto deuxPoints = texte.find(':');
  const auto kind = texte.substr(0, deuxPoints);
  const auto offre = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&](const Offre& o) { return o.kind == kind; });
  if (offre == catalogue.end()) {
    std::string connus;
    for (const auto& o : catalogue)
      connus += (connus.empty() ? "" : ", ") + plateforme::affichable(o.kind);
    throw Refus{"Widget inconnu : « " + plateforme::affichable(std::string(kind)) + " » (" +
                connus + ")."};
  }
  Instance instance{offre->kind, parDefaut(*offre), std::nullopt, std::nullopt};
  if (deuxPoints == std::string_view::npos) return instance;
  const auto reste = texte.substr(deuxPoints + 1);
  const auto fin = reste.find(':');
  const auto nom = reste.substr(0, fin);
  const auto famille = std::find_if(std::begin(familles), std::end(familles),
                                    [&](host::WidgetFamily f) { return nomFamille(f) == nom; });
  if (famille == std::end(familles)) {
    throw Refus{"Taille inconnue : « " + plateforme::affichable(std::string(nom)) +
                " » (small, medium ou large)."};
  }
  if (std::find(offre->familles.begin(), offre->familles.end(), *famille) ==
      offre->familles.end()) {
    throw Refus{"Le widget « " + plateforme::affichable(offre->nom) +
                " » n’existe pas dans la taille " + std::string(nom) + "."};
  }
  instance.famille = *famille;
  if (fin != std::string_view::npos) {
    instance.choix = std::string(reste.substr(fin + 1));
    if (!plateforme::utf8Valide(*instance.choix)) {
      throw Refus{"Le choix « " + plateforme::affichable(*instance.choix) +
                  " » n’est pas du texte UTF-8 valide."};
    }
  }
  return instance;
}

std::vector<Instance> tableauParDefaut(const std::vector<Offre>& catalogue) {
  std::vector<Instance> tableau;
  for (const auto& offre : catalogue)
    tableau.push_back({offre.kind, parDefaut(offre), std::nullopt, std::nullopt});
  return tableau;
}

std::vector<std::string> retenirOfferts(std::vector<Instance>& instances,
                                        const std::vector<Offre>& catalogue) {
  std::vector<std::string> phrases;
  std::erase_if(instances, [&](const Instance& instance) {
    const auto offre = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const Offre& o) { return o.kind == instance.kind; });
    if (offre == catalogue.end()) {
      phrases.push_back("Le widget « " + plateforme::affichable(instance.kind) +
                        " » n’est plus offert : il est retiré du bureau.");
      return true;
    }
    if (std::find(offre->familles.begin(), offre->familles.end(), instance.famille) ==
        offre->familles.end()) {
      phrases.push_back("Le widget « " + plateforme::affichable(offre->nom) +
                        " » n’existe plus dans la taille " +
                        std::string(nomFamille(instance.famille)) + " : il est retiré du bureau.");
      return true;
    }
    return false;
  });
  return phrases;
}

}  // namespace bureau
