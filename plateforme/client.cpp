/*
 * Builds the JSON requests a host sends and turns the JSON answers into typed values. A request
 * starts in one of Requete's static functions, which fixes its "requete" field, and chained
 * setters then add fields to that same object. Answers go through the reading functions, which
 * test form before they copy and stop at the first defect in a required part, so a caller gets a
 * whole result or none; lireEntreesDatees alone also says why, in a sentence. The functions share
 * no mutable state, so separate answers can be read in any order.
 */
#include "plateforme/client.hpp"

#include <algorithm>

#include "host/printable.hpp"
#include "host/wire_names.hpp"
#include "model/date.hpp"
#include "model/heure.hpp"

namespace plateforme {

namespace {

struct Taille {
  host::WidgetFamily famille;
  const char* nom;
  const char* lisible;
};
// One row per size, searched by family in taille and by short name in familleNommee, so a size
// added here is known to both. The first row doubles as the fallback.
constexpr Taille tailles[] = {
    {host::WidgetFamily::systemSmall, "small", "Petit"},
    {host::WidgetFamily::systemMedium, "medium", "Moyen"},
    {host::WidgetFamily::systemLarge, "large", "Grand"},
};

const Taille& taille(host::WidgetFamily famille) {
  for (const auto& t : tailles) {
    if (t.famille == famille) return t;
  }
  // A family without a row is treated as small, so callers always get a valid reference into the
  // static table.
  return tailles[0];
}

// A text of the catalogue: present, not empty, at most `auPlus` bytes of UTF-8.
bool texte(const Json& w, const char* cle, std::size_t auPlus = texteAuPlus) {
  const auto it = w.find(cle);
  // The type test has to come before get_ref, which throws on a value that is not a string. The
  // bound counts bytes, not letters: 200 bytes hold only 100 "é".
  return it != w.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
         it->get_ref<const std::string&>().size() <= auPlus &&
         host::validUtf8(it->get_ref<const std::string&>());
}

std::optional<Offre> lireOffre(const Json& w) {
  // The object test comes first because value() throws on anything else. A missing "familles"
  // becomes null, which is not an array, so past this point the three keys exist and w[...] on the
  // const object is valid.
  if (!w.is_object() || !texte(w, "kind") || !texte(w, "nom") ||
      !w.value("familles", Json()).is_array()) {
    return std::nullopt;
  }
  Offre offre{w["kind"], w["nom"], {}, {}, std::nullopt, std::nullopt};
  // What the gallery and the editor show; a widget without them is still shown, by its name.
  if (texte(w, "description", descriptionAuPlus)) offre.description = w["description"];
  // Both titles or neither: one without the other leaves the two fields absent, and the widget is
  // still offered.
  if (texte(w, "intention") && texte(w, "parametre")) {
    offre.intention = w["intention"].get<std::string>();
    offre.parametre = w["parametre"].get<std::string>();
  }
  for (const auto& f : w["familles"]) {
    const auto famille =
        f.is_string() ? host::wire::family(f.get_ref<const std::string&>()) : std::nullopt;
    // One unknown size refuses the whole widget rather than dropping that size.
    if (!famille) return std::nullopt;
    offre.familles.push_back(*famille);
  }
  // familleParDefaut takes the front of this list, so an offer must have at least one size.
  if (offre.familles.empty()) return std::nullopt;
  return offre;
}

// Reads one {"id", "titre"} pair for both the list and the default of lireChoix. Unlike texte, it
// accepts empty strings and sets no length limit.
std::optional<Choix> lireUnChoix(const Json& valeur) {
  if (!valeur.is_object()) return std::nullopt;
  const auto id = valeur.find("id");
  const auto titre = valeur.find("titre");
  if (id == valeur.end() || titre == valeur.end() || !id->is_string() || !titre->is_string()) {
    return std::nullopt;
  }
  Choix choix{id->get<std::string>(), titre->get<std::string>()};
  if (!host::validUtf8(choix.id) || !host::validUtf8(choix.titre)) return std::nullopt;
  return choix;
}

std::optional<host::Instant> date(const Json& valeur) {
  if (!valeur.is_string()) return std::nullopt;
  return crm::lireDate(valeur.get_ref<const std::string&>());
}

LectureDatee refus(std::string phrase) {
  return {std::nullopt, std::move(phrase)};
}

// Short-circuiting keeps at() from throwing on a missing key. Appearances other than "light" and
// "dark" are tolerated, and what the two views contain is not examined.
bool vuesClaireEtSombre(const Json& entree) {
  const auto vues = entree.find("vues");
  return vues != entree.end() && vues->is_object() && vues->contains("light") &&
         vues->contains("dark") && vues->at("light").is_object() && vues->at("dark").is_object();
}

}  // namespace

const char* nomSource(Source source) {
  switch (source) {
    case Source::placeholder:
      return host::wire::placeholder;
    case Source::snapshot:
      return host::wire::snapshot;
    case Source::timeline:
      return host::wire::timeline;
  }
  // Reached only by a value outside the enumerators, for instance one made by a cast.
  return host::wire::timeline;
}

std::optional<Source> sourceNommee(std::string_view nom) {
  // Goes through nomSource instead of a second list of names, so reading and writing a source
  // cannot disagree. A new enumerator has to be added to this list too.
  for (const auto source : {Source::placeholder, Source::snapshot, Source::timeline}) {
    if (nom == nomSource(source)) return source;
  }
  return std::nullopt;
}

// The inner pair makes an object with one field. Json keeps insertion order, so "requete" is
// written first and the setters' fields follow in call order.
Requete::Requete(const char* requete) : json_{{"requete", requete}} {}

Requete Requete::catalogue() {
  return Requete(host::wire::catalogue);
}

Requete Requete::choix(const std::string& kind) {
  Requete requete(host::wire::choices);
  requete.json_["kind"] = kind;
  return requete;
}

Requete Requete::entrees(Source source, const std::string& kind) {
  // An entries request has no name of its own: the source's name is the request's name.
  Requete requete(nomSource(source));
  requete.json_["kind"] = kind;
  return requete;
}

Requete Requete::vue(const std::string& kind) {
  Requete requete(host::wire::view);
  requete.json_["kind"] = kind;
  return requete;
}

Requete& Requete::ids(const std::vector<std::string>& ids) {
  json_["ids"] = ids;
  return *this;
}

Requete& Requete::choisi(const std::optional<std::string>& id) {
  // The key is written even without a choice, as null. Setting it again replaces the value and
  // keeps its place in the order.
  json_["choix"] = id ? Json(*id) : Json(nullptr);
  return *this;
}

Requete& Requete::apercu(bool apercu) {
  json_["apercu"] = apercu;
  return *this;
}

Requete& Requete::vues(host::WidgetFamily famille, host::WidgetRenderingMode rendu,
                       const std::vector<host::ColorScheme>& apparences) {
  auto noms = Json::array();
  for (const auto apparence : apparences) noms.push_back(host::wire::colorSchemeName(apparence));
  // The three settings are nested under "vues", whereas famille, apparence and rendu write theirs
  // at the top level of the request.
  json_["vues"] = Json{{"famille", host::wire::familyName(famille)},
                       {"rendu", host::wire::renderingModeName(rendu)},
                       {"apparences", std::move(noms)}};
  return *this;
}

Requete& Requete::famille(host::WidgetFamily famille) {
  json_["famille"] = host::wire::familyName(famille);
  return *this;
}

Requete& Requete::apparence(host::ColorScheme apparence) {
  json_["apparence"] = host::wire::colorSchemeName(apparence);
  return *this;
}

Requete& Requete::rendu(host::WidgetRenderingMode rendu) {
  json_["rendu"] = host::wire::renderingModeName(rendu);
  return *this;
}

Requete& Requete::source(Source source) {
  json_["source"] = nomSource(source);
  return *this;
}

Requete& Requete::entree(std::size_t entree) {
  json_["entree"] = entree;
  return *this;
}

std::optional<std::vector<Offre>> lireCatalogue(const Json& reponse) {
  // find gives end() on a value that is not an object, so the next test refuses such an answer as
  // well.
  const auto widgets = reponse.find("widgets");
  if (widgets == reponse.end() || !widgets->is_array()) return std::nullopt;
  // Checked before any widget is read, so an oversized answer costs no copying: 64 widgets pass,
  // 65 do not.
  if (widgets->size() > offresAuPlus) return std::nullopt;
  std::vector<Offre> offres;
  for (const auto& w : *widgets) {
    auto offre = lireOffre(w);
    // A single bad widget refuses the whole catalogue.
    if (!offre) return std::nullopt;
    offres.push_back(std::move(*offre));
  }
  return offres;
}

// The offer must have at least one size, as those from lireCatalogue do; front() on an empty list
// is undefined.
host::WidgetFamily familleParDefaut(const Offre& offre) {
  const auto& f = offre.familles;
  return std::find(f.begin(), f.end(), host::WidgetFamily::systemMedium) != f.end()
             ? host::WidgetFamily::systemMedium
             : f.front();
}

std::string_view nomFamille(host::WidgetFamily famille) {
  return taille(famille).nom;
}

std::optional<host::WidgetFamily> familleNommee(std::string_view nom) {
  for (const auto& t : tailles) {
    // nom is a string_view, so this compares characters, not pointers, and case counts: "Small" is
    // not found.
    if (t.nom == nom) return t.famille;
  }
  return std::nullopt;
}

const char* tailleLisible(host::WidgetFamily famille) {
  return taille(famille).lisible;
}

std::string tailleInconnue(std::string_view nom) {
  return "Taille inconnue : « " + host::printable(std::string(nom)) +
         " » (small, medium ou large).";
}

std::optional<ChoixProposes> lireChoix(const Json& reponse) {
  if (!reponse.is_object()) return std::nullopt;
  const auto choix = reponse.find("choix");
  const auto defaut = reponse.find("defaut");
  // "defaut" must be present even when there is no default; null is how the answer says so.
  if (choix == reponse.end() || !choix->is_array() || choix->size() > choixProposesAuPlus ||
      defaut == reponse.end()) {
    return std::nullopt;
  }
  ChoixProposes proposes;
  for (const auto& c : *choix) {
    auto lu = lireUnChoix(c);
    if (!lu) return std::nullopt;
    proposes.choix.push_back(std::move(*lu));
  }
  if (!defaut->is_null()) {
    proposes.defaut = lireUnChoix(*defaut);
    // A default that is given but malformed refuses the answer instead of passing for no default.
    if (!proposes.defaut) return std::nullopt;
  }
  return proposes;
}

LectureDatee lireEntreesDatees(const Json& reponse, bool avecVues) {
  const auto entrees = reponse.find("entrees");
  if (!reponse.is_object() || entrees == reponse.end() || !entrees->is_array()) {
    return refus("La chronologie reçue ne liste pas ses entrées.");
  }
  if (entrees->size() > entreesAuPlus) {
    return refus("La chronologie reçue compte plus de " + std::to_string(entreesAuPlus) +
                 " entrées.");
  }
  ChronologieDatee lue;
  for (const auto& entree : *entrees) {
    // A missing date becomes null, which date() turns into nothing, so absent, mistyped and
    // unreadable dates all end in the same refusal.
    const auto quand = entree.is_object() ? date(entree.value("date", Json())) : std::nullopt;
    if (!quand) return refus("Une entrée de la chronologie reçue n’a pas de date lisible.");
    if (avecVues && !vuesClaireEtSombre(entree)) {
      return refus("Une entrée de la chronologie reçue n’a pas ses vues claire et sombre.");
    }
    // The size is taken before the entry is added, so the first gets rank 0 and the second 1. As a
    // bad entry ends the reading, the rank is also the entry's index in the answer.
    lue.entrees.push_back({*quand, lue.entrees.size()});
  }
  const auto rechargement = reponse.find("rechargement");
  // Absent and null both mean no reload date; any other value must be a readable date.
  if (rechargement != reponse.end() && !rechargement->is_null()) {
    lue.rechargement = date(*rechargement);
    if (!lue.rechargement) return refus("La date de rechargement reçue est illisible.");
  }
  return {std::move(lue), {}};
}

// Takes the answer by value so that the view tree can be moved out of it instead of copied; a
// caller that is done with the answer can move it in.
std::optional<VueRecue> lireVue(Json reponse) {
  const auto date = reponse.find("date");
  const auto vue = reponse.find("vue");
  // The tree is the element reader's to judge.
  if (date == reponse.end() || !date->is_string() || vue == reponse.end()) return std::nullopt;
  return VueRecue{date->get<std::string>(), std::move(*vue)};
}

std::string heureLocale(const std::optional<host::Instant>& date) {
  return date ? crm::heureCourte(date) : "?";
}

// The text is parsed first, and an unreadable one reaches heureCourte as an empty date, without
// the "?" of the other overload.
std::string heureLocale(std::string_view date) {
  return crm::heureCourte(crm::lireDate(date));
}

}  // namespace plateforme
