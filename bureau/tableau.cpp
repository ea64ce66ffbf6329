#include "bureau/tableau.hpp"

#include <algorithm>

#include "host/widget_bundle.hpp"
#include "platform/affichage.hpp"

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
  const auto texte = [](const nlohmann::json& w, const char* cle) {
    const auto it = w.find(cle);
    return it != w.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
           it->get_ref<const std::string&>().size() <= texteAuPlus;
  };
  for (const auto& w : *widgets) {
    if (!w.is_object() || !texte(w, "kind") || !texte(w, "nom") ||
        !w.value("familles", nlohmann::json()).is_array()) {
      return std::nullopt;
    }
    Offre offre{w["kind"], w["nom"], {}};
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
  Instance instance{offre->kind, parDefaut(*offre), std::nullopt};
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
    tableau.push_back({offre.kind, parDefaut(offre), std::nullopt});
  return tableau;
}

}  // namespace bureau
