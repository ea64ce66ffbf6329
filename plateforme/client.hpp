#pragma once

// The hosts' side of the protocol (docs/protocole.md): the requests they send, each written here,
// and their answers read strictly into values, what the extension gave in any other form refused.
// Both hosts ask through it: `hote-widgets` (hote/) and the board (bureau/).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/environment.hpp"
#include "host/instant.hpp"

namespace plateforme {

using Json = nlohmann::ordered_json;

// What a host says of an answer that lacks a field, or holds more than a bundle has.
inline constexpr const char* formeInattendue =
    "La réponse de l’extension n’a pas la forme attendue.";

// The entries a request asks for: the placeholder, a snapshot or the timeline.
enum class Source { placeholder, snapshot, timeline };
const char* nomSource(Source source);
std::optional<Source> sourceNommee(std::string_view nom);

// A request, its fields written in the order they are given: each field typed, each name
// and each value spelled here.
class Requete {
 public:
  static Requete catalogue();
  static Requete choix(const std::string& kind);
  static Requete entrees(Source source, const std::string& kind);
  static Requete vue(const std::string& kind);

  // The identifiers of the choices to find (`choix`); none: the whole catalogue.
  Requete& ids(const std::vector<std::string>& ids);
  // The stored choice; null when there is none.
  Requete& choisi(const std::optional<std::string>& id);
  Requete& apercu(bool apercu);
  // Each entry's views in these appearances, drawn in `famille` (`entrees`).
  Requete& vues(host::WidgetFamily famille, host::WidgetRenderingMode rendu,
                const std::vector<host::ColorScheme>& apparences);
  // The environment of one view (`vue`).
  Requete& famille(host::WidgetFamily famille);
  Requete& apparence(host::ColorScheme apparence);
  Requete& rendu(host::WidgetRenderingMode rendu);
  Requete& source(Source source);
  Requete& entree(std::size_t entree);

  const Json& json() const& { return json_; }
  Json json() && { return std::move(json_); }

 private:
  explicit Requete(const char* requete);
  Json json_;
};

// A widget as the bundle's catalogue offers it.
struct Offre {
  std::string kind;
  std::string nom;
  std::vector<host::WidgetFamily> familles;
  std::string description = {};
  // A configurable widget's intent title and parameter title; absent for the others.
  std::optional<std::string> intention = std::nullopt;
  std::optional<std::string> parametre = std::nullopt;
};

// More widgets than a bundle offers, and longer names than a gallery shows: past these, an
// answer is not a catalogue.
inline constexpr std::size_t offresAuPlus = 64;
inline constexpr std::size_t texteAuPlus = 200;
inline constexpr std::size_t descriptionAuPlus = 1000;

// The catalogue answer read; absent when it does not have the catalogue's form.
std::optional<std::vector<Offre>> lireCatalogue(const Json& reponse);

// The size a widget is shown in when none is asked: medium where it offers it, as the desktop
// shows most, else its first.
host::WidgetFamily familleParDefaut(const Offre& offre);

// The sizes by the names a person types ("small", "medium", "large") and reads ("Petit",
// "Moyen", "Grand").
std::string_view nomFamille(host::WidgetFamily famille);
std::optional<host::WidgetFamily> familleNommee(std::string_view nom);
const char* tailleLisible(host::WidgetFamily famille);
// "Taille inconnue : « NOM » (small, medium ou large)."
std::string tailleInconnue(std::string_view nom);

struct Choix {
  std::string id;
  std::string titre;

  friend bool operator==(const Choix&, const Choix&) = default;
};

// The answer to a `choix` request: the suggested entries in the catalogue's order, and the
// default.
struct ChoixProposes {
  std::vector<Choix> choix;
  std::optional<Choix> defaut;
};

// More entries than a snapshot's catalogue can hold (a snapshot is under 512000 bytes).
inline constexpr std::size_t choixProposesAuPlus = 20000;

// The answer read strictly; absent when it does not have the form of one.
std::optional<ChoixProposes> lireChoix(const Json& reponse);

// More entries than any timeline needs.
inline constexpr std::size_t entreesAuPlus = 64;

// A timeline answer's entries, in the order sent, each with its date and its place in the answer.
struct EntreeDatee {
  host::Instant date;
  std::size_t rang;
};
struct ChronologieDatee {
  std::vector<EntreeDatee> entrees;
  std::optional<host::Instant> rechargement;
};
// The answer to an entries request read strictly (with `avecVues`, each entry's views in both
// appearances required): its entries dated, or the French sentence that says what is wrong.
struct LectureDatee {
  std::optional<ChronologieDatee> chronologie;
  std::string erreur;
};
LectureDatee lireEntreesDatees(const Json& reponse, bool avecVues);

// The answer to a `vue` request: its date as the extension wrote it, and the element tree as
// sent, for the toolkit's reader.
struct VueRecue {
  std::string date;
  Json vue;
};
std::optional<VueRecue> lireVue(Json reponse);

// A date the extension gave, as a local hour ("14:05"); "?" when it gave none, and nothing for a
// text that is not a date.
std::string heureLocale(const std::optional<host::Instant>& date);
std::string heureLocale(std::string_view date);

}  // namespace plateforme
