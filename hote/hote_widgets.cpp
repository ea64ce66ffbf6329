// hote-widgets: plays the widget host. It starts the extension widgets-crm in its sandbox, asks
// it what the real host would ask, and prints the answers as JSON (docs/protocole.md), or in
// plain French for `montrer` and `verifier`. Every failure is one French sentence on the error
// output and a non-zero exit.

#include <fcntl.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/element_reader.hpp"
#include "host/tree_search.hpp"
#include "host/widget_bundle.hpp"
#include "hote/galerie.hpp"
#include "model/date.hpp"
#include "model/heure.hpp"
#include "model/lecture.hpp"
#include "plateforme/affichage.hpp"
#include "plateforme/bac_a_sable.hpp"
#include "plateforme/ecriture.hpp"
#include "plateforme/ligne_de_commande.hpp"
#include "plateforme/session.hpp"
#include "toolkit/laid_out_json.hpp"
#include "toolkit/renderer.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using plateforme::affichable;

// A failure to report: its sentence, already in French.
struct Echec {
  std::string phrase;
};

// What every answer of the extension that lacks a field, or holds more than a bundle has, gives.
constexpr const char* formeInattendue = "La réponse de l’extension n’a pas la forme attendue.";

std::string familleHote(const std::string& famille) {
  if (famille == "small") return "systemSmall";
  if (famille == "medium") return "systemMedium";
  if (famille == "large") return "systemLarge";
  throw Echec{"Taille inconnue : « " + affichable(famille) + " » (small, medium ou large)."};
}

std::string apparenceHote(const std::string& apparence) {
  if (apparence == "clair") return "light";
  if (apparence == "sombre") return "dark";
  throw Echec{"Apparence inconnue : « " + affichable(apparence) + " » (clair ou sombre)."};
}

std::string renduHote(const std::string& rendu) {
  if (rendu == "couleur") return "fullColor";
  if (rendu == "accentue") return "accented";
  if (rendu == "vibrant") return "vibrant";
  throw Echec{"Rendu inconnu : « " + affichable(rendu) + " » (couleur, accentue ou vibrant)."};
}

std::string requeteConnue(const std::string& requete) {
  if (requete == "placeholder" || requete == "snapshot" || requete == "timeline") return requete;
  throw Echec{"Requête inconnue : « " + affichable(requete) +
              " » (placeholder, snapshot ou timeline)."};
}

// The texts a tree shows, in drawing order. The tree comes from the extension: one the reader
// refuses is a malformed answer.
std::vector<std::string> textes(const Json& vue) {
  const auto lu = host::readElement(vue);
  if (!lu.element) throw Echec{formeInattendue};
  return host::texts(*lu.element);
}

// "X,Y": a point in widget points, two finite numbers.
toolkit::Point point(const std::string& valeur) {
  const auto virgule = valeur.find(',');
  double x = 0, y = 0;
  const auto nombre = [](std::string_view texte, double& resultat) {
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), resultat);
    return erreur == std::errc{} && fin == texte.data() + texte.size() && std::isfinite(resultat);
  };
  if (virgule == std::string::npos || !nombre(std::string_view(valeur).substr(0, virgule), x) ||
      !nombre(std::string_view(valeur).substr(virgule + 1), y)) {
    throw Echec{"Le point « " + affichable(valeur) +
                " » de --a n’est pas de la forme X,Y (deux nombres, en points)."};
  }
  return {x, y};
}

enum class Format { png, svg };

// The picture's format, from the file's extension.
Format formatImage(const std::string& fichier) {
  auto extension = fs::path(fichier).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return Format::png;
  if (extension == ".svg") return Format::svg;
  throw Echec{"Le fichier « " + affichable(fichier) + " » doit finir par .png ou .svg."};
}

int echelleImage(const std::string& valeur) {
  if (valeur == "1" || valeur == "2" || valeur == "3") return valeur[0] - '0';
  throw Echec{"L’échelle « " + affichable(valeur) + " » n’est pas 1, 2 ou 3."};
}

std::string nombreTexte(double valeur) {
  std::ostringstream texte;
  texte << valeur;
  return texte.str();
}

// Every widget of the gallery with what it shows now and later, in plain French.
void montrer(plateforme::Session& session) {
  // Every field is read with `at`: a field the extension left out is a malformed answer.
  const auto galerie = plateforme::interroger(session, {{"requete", "catalogue"}}).at("widgets");
  using plateforme::plausible;
  plausible(galerie.size());
  for (const auto& widget : galerie) {
    const auto kind = widget.at("kind").get<std::string>();
    std::cout << "« " << affichable(widget.at("nom").get<std::string>()) << " » — "
              << affichable(widget.at("description").get<std::string>()) << "\n";
    Json requete{{"requete", "vue"}, {"kind", kind}};
    if (widget.contains("intention")) {
      const auto choix =
          plateforme::interroger(session, {{"requete", "choix"}, {"kind", kind}}).at("defaut");
      if (choix.is_null()) {
        std::cout << "  aucun choix possible dans le catalogue\n";
      } else {
        std::cout << "  choix par défaut : " << affichable(choix.at("titre").get<std::string>())
                  << "\n";
        requete["choix"] = choix.at("id");
      }
    }
    const auto& familles = widget.at("familles");
    const bool moyen =
        std::find(familles.begin(), familles.end(), "systemMedium") != familles.end();
    requete["famille"] = moyen ? Json("systemMedium") : familles.at(0);
    const auto timeline =
        plateforme::interroger(session, {{"requete", "timeline"},
                                         {"kind", kind},
                                         {"choix", requete.value("choix", Json(nullptr))}});
    plausible(timeline.at("entrees").size());
    for (std::size_t i = 0; i < timeline.at("entrees").size(); ++i) {
      requete["entree"] = i;
      const auto vue = plateforme::interroger(session, requete);
      std::string ligne;
      for (const auto& texte : textes(vue.at("vue"))) {
        if (texte.empty()) continue;
        ligne += (ligne.empty() ? "" : " · ") + texte;
      }
      std::cout << "  dès " << plateforme::heureLocale(vue.at("date")) << " : " << affichable(ligne)
                << "\n";
    }
    std::cout << "  l’hôte redemandera à " << plateforme::heureLocale(timeline.at("rechargement"))
              << "\n\n";
  }
}

// What a problem is called for programs (`verifier --json`), and what it means, in French.
struct Explication {
  const char* code;
  const char* phrase;
};

Explication explication(crm::Probleme probleme) {
  using crm::Probleme;
  switch (probleme) {
    case Probleme::fichierAbsent:
      return {"fichierAbsent", "le fichier n’existe pas"};
    case Probleme::pasUnFichier:
      return {"pasUnFichier", "ce n’est pas un fichier ordinaire"};
    case Probleme::illisible:
      return {"illisible", "le fichier ne peut pas être lu"};
    case Probleme::tropGros:
      return {"tropGros", "le fichier fait 512000 octets ou plus"};
    case Probleme::pasJson:
      return {"pasJson", "ce n’est pas du JSON valide en UTF-8"};
    case Probleme::objetAttendu:
      return {"objetAttendu", "un objet est attendu"};
    case Probleme::tableauAttendu:
      return {"tableauAttendu", "un tableau est attendu"};
    case Probleme::texteAttendu:
      return {"texteAttendu", "un texte est attendu"};
    case Probleme::entierAttendu:
      return {"entierAttendu", "un nombre entier est attendu"};
    case Probleme::booleenAttendu:
      return {"booleenAttendu", "true ou false est attendu"};
    case Probleme::horsLimites:
      return {"horsLimites", "l’entier dépasse les 64 bits signés"};
    case Probleme::manquant:
      return {"manquant", "la clé obligatoire manque ou vaut null"};
    case Probleme::cleEnDouble:
      return {"cleEnDouble", "la clé est donnée deux fois"};
    case Probleme::versionInconnue:
      return {"versionInconnue", "seule la version 1 est acceptée"};
  }
  return {"refuse", "le fichier est refusé"};
}

std::string pluriel(std::size_t n, const std::string& singulier, const std::string& plurielTexte) {
  return std::to_string(n) + " " + (n > 1 ? plurielTexte : singulier);
}

// Checks a snapshot file by the system's own reading; true when it is usable. In French for a
// person, or as one JSON object for a program (the CRM's own tests).
bool verifier(const fs::path& fichier, bool enJson) {
  const auto lu = crm::lire(fichier);
  if (const auto* refus = std::get_if<crm::Refus>(&lu)) {
    const auto [code, phrase] = explication(refus->probleme);
    if (enJson) {
      std::cout << plateforme::jsonAffichable(Json{
                       {"valide", false},
                       {"fichier", fichier.string()},
                       {"probleme", code},
                       {"chemin", refus->chemin},
                       {"explication", phrase}}.dump(2, ' ', false, Json::error_handler_t::replace))
                << "\n";
      return false;
    }
    std::cout << "Instantané refusé (" << affichable(fichier.string()) << ") : " << phrase
              << (refus->chemin.empty() ? "" : " en " + refus->chemin) << ".\n";
    return false;
  }
  const auto& instantane = std::get<crm::Instantane>(lu);
  std::size_t chiffres = 0;
  for (const auto& espace : instantane.espaces.value_or(std::vector<crm::EspaceWidget>{})) {
    chiffres += espace.chiffres.size();
  }
  const auto espaces = instantane.espaces ? instantane.espaces->size() : 0;
  const auto lignes = instantane.programme ? instantane.programme->size() : 0;
  const auto alertes = instantane.alertes ? instantane.alertes->size() : 0;
  const auto releve = crm::lireDate(instantane.misAJourLe);
  const bool horsLigne = !releve || host::now() - *releve > std::chrono::seconds{1800};
  if (enJson) {
    std::cout << plateforme::jsonAffichable(Json{
                     {"valide", true},
                     {"fichier", fichier.string()},
                     {"espaces", espaces},
                     {"chiffres", chiffres},
                     {"lignesDeProgramme", lignes},
                     {"alertes", alertes},
                     {"releveLe", releve ? Json(host::formatInternetDateTime(*releve)) : Json()},
                     {"horsLigne", horsLigne},
                     {"relie",
                      instantane.relie}}.dump(2, ' ', false, Json::error_handler_t::replace))
              << "\n";
    return true;
  }
  std::cout << "Instantané valide : " << pluriel(espaces, "espace", "espaces") << ", "
            << pluriel(chiffres, "chiffre", "chiffres") << ", "
            << pluriel(lignes, "ligne de programme", "lignes de programme") << ", "
            << pluriel(alertes, "alerte", "alertes");
  if (!releve) {
    std::cout << " ; sans date de relevé lisible, il s’affiche hors ligne";
  } else {
    std::cout << " ; relevé à " << crm::heureCourte(releve) << ", "
              << (horsLigne ? "déjà hors ligne" : "à jour");
  }
  std::cout << (instantane.relie ? "" : " ; l’application n’est pas reliée au compte") << ".\n";
  return true;
}

// The whole command line is French, CLI11's help and errors included. Headings end with a space
// so that the colon CLI11 puts after them stands as French typography wants it.
// Texts that go into a request must be UTF-8; paths need not be.
const std::string& texte(const std::string& valeur) {
  if (!plateforme::utf8Valide(valeur)) {
    throw Echec{"L’argument « " + affichable(valeur) + " » n’est pas du texte UTF-8 valide."};
  }
  return valeur;
}

int entier(const std::string& valeur, const char* option) {
  int nombre = 0;
  const auto [fin, erreur] = std::from_chars(valeur.data(), valeur.data() + valeur.size(), nombre);
  if (erreur != std::errc{} || fin != valeur.data() + valeur.size() || nombre < 0) {
    throw Echec{"La valeur « " + affichable(valeur) + " » de " + option +
                " n’est pas un nombre entier positif ou nul."};
  }
  return nombre;
}

// Standard input, output and error always lead somewhere, so that no pipe or file the host opens
// later takes their numbers.
void descripteursStandard() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd) std::_Exit(125);
  }
}

// What the command line asked for, checked.
int executerCommande(int argc, char** argv) {
  CLI::App app{"Joue l’hôte des widgets : lance l’extension dans son bac à sable et l’interroge.",
               "hote-widgets"};
  app.formatter(std::make_shared<plateforme::AideEnFrancais>());
  app.option_defaults()->group("Options ");
  app.set_help_flag("-h,--help", "affiche cette aide");
  app.allow_extras();
  app.fallthrough();
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string dossierTexte, delaiTexte = "5";
  auto* dossierOpt = app.add_option(
      "--dossier", dossierTexte,
      "dossier monté à la place du dossier partagé de l’utilisateur (partout sur la ligne)");
  app.add_option("--delai", delaiTexte,
                 "secondes accordées à l’extension pour chaque réponse (5 par défaut)");

  const auto commande = [&](const char* nom, const char* description) {
    auto* sous = app.add_subcommand(nom, description);
    sous->set_help_flag("-h,--help", "affiche cette aide");
    sous->allow_extras();
    sous->group("Commandes ");
    return sous;
  };
  std::string kind, requete = "timeline", choix, famille, apparence = "clair", rendu = "couleur";
  std::string entreeTexte = "0", fichier, pointTexte;
  std::vector<std::string> ids;
  bool apercu = false;
  std::string dossierHtml;
  auto* galerie = commande("galerie", "les cinq widgets, dans l’ordre de la galerie");
  auto* galerieHtml = galerie->add_option(
      "--html", dossierHtml,
      "dessine chaque widget dans chaque taille, apparence et rendu, et écrit la page "
      "index.html et ses images dans ce dossier");
  auto* choixCmd = commande("choix", "le catalogue d’un widget configurable");
  choixCmd->add_option("kind", kind, "le widget (obligatoire)");
  choixCmd->add_option("--ids", ids, "résoudre ces identifiants")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  auto* requeteCmd = commande("requete", "les entrées d’une requête");
  requeteCmd->add_option("kind", kind, "le widget (obligatoire)");
  requeteCmd->add_option("requete", requete, "placeholder, snapshot ou timeline (obligatoire)");
  auto* choixRequete = requeteCmd->add_option("--choix", choix, "l’identifiant choisi");
  requeteCmd->add_flag("--apercu", apercu, "comme dans la galerie");
  // The commands about one entry's view share their options.
  const auto commandeVue = [&](const char* nom, const char* description) {
    auto* sous = commande(nom, description);
    sous->add_option("kind", kind, "le widget (obligatoire)");
    sous->add_option("--famille", famille, "small, medium ou large (obligatoire)");
    sous->add_option("--apparence", apparence, "clair ou sombre");
    sous->add_option("--rendu", rendu, "couleur, accentue ou vibrant");
    sous->add_option("--choix", choix, "l’identifiant choisi");
    sous->add_option("--requete", requete, "placeholder, snapshot ou timeline");
    sous->add_flag("--apercu", apercu, "comme dans la galerie");
    sous->add_option("--entree", entreeTexte, "le numéro de l’entrée (0 par défaut)");
    return sous;
  };
  auto* vueCmd = commandeVue("vue", "l’arbre de la vue d’une entrée");
  auto* disposerCmd = commandeVue(
      "disposer", "la vue d’une entrée disposée dans son widget : le cadre de chaque élément");
  auto* toucherCmd = commandeVue("toucher", "l’adresse qu’ouvre une touche en un point du widget");
  toucherCmd->add_option(
      "--a", pointTexte,
      "X,Y : le point touché, en points depuis le coin haut gauche (obligatoire)");
  std::string echelleTexte = "2", sortie;
  auto* rendreCmd = commandeVue("rendre", "l’image d’une entrée dans son widget, en PNG ou en SVG");
  rendreCmd->add_option("--echelle", echelleTexte,
                        "pixels par point d’une image PNG : 1, 2 ou 3 (2 par défaut)");
  rendreCmd->add_option("-o", sortie, "le fichier écrit, .png ou .svg (obligatoire)");
  auto* montrerCmd = commande("montrer", "chaque widget et ce qu’il montre, en clair");
  auto* verifierCmd = commande("verifier", "vérifie un fichier d’instantané");
  verifierCmd->add_option("fichier", fichier, "le fichier (par défaut celui de l’utilisateur)");
  bool verifierEnJson = false;
  verifierCmd->add_flag("--json", verifierEnJson,
                        "le verdict en un objet JSON, pour les tests d’un autre programme");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& aide) {
    return app.exit(aide);
  } catch (const CLI::ArgumentMismatch& erreur) {
    const std::string quoi = erreur.what();
    throw Echec{"L’option « " + affichable(quoi.substr(0, quoi.find(':'))) +
                " » attend une valeur ; voyez hote-widgets --help."};
  } catch (const CLI::ParseError&) {
    throw Echec{"La ligne de commande est invalide ; voyez hote-widgets --help."};
  }
  if (const auto restes = app.remaining(true); !restes.empty()) {
    throw Echec{"Argument inattendu : « " + affichable(restes.front()) +
                " » ; voyez hote-widgets --help."};
  }
  const auto parsees = app.get_subcommands();
  if (parsees.empty()) {
    throw Echec{
        "Donnez une commande : galerie, choix, requete, vue, disposer, toucher, rendre, montrer "
        "ou verifier ; voyez hote-widgets --help."};
  }
  const auto manque = [](bool present, const char* quoi) {
    if (!present) throw Echec{"Il manque " + std::string(quoi) + " ; voyez hote-widgets --help."};
  };
  for (auto* sous : {choixCmd, requeteCmd, vueCmd, disposerCmd, toucherCmd, rendreCmd}) {
    if (sous->parsed()) manque(sous->get_option("kind")->count() > 0, "le widget (kind)");
  }
  if (requeteCmd->parsed()) {
    manque(requeteCmd->get_option("requete")->count() > 0, "la requête");
  }
  for (auto* sous : {vueCmd, disposerCmd, toucherCmd, rendreCmd}) {
    if (sous->parsed()) manque(sous->get_option("--famille")->count() > 0, "la taille (--famille)");
  }
  if (toucherCmd->parsed()) manque(toucherCmd->get_option("--a")->count() > 0, "le point (--a)");
  if (rendreCmd->parsed()) manque(rendreCmd->get_option("-o")->count() > 0, "le fichier (-o)");

  // The user's own folder may not exist yet: the extension then finds no snapshot. A folder the
  // user names must exist.
  std::optional<fs::path> dossier;
  std::error_code erreur;
  if (dossierOpt->count() > 0) {
    dossier = plateforme::dossierNomme(dossierTexte);
  } else if (const auto partage = crm::Partage::fichier().parent_path();
             fs::is_directory(partage, erreur)) {
    dossier = partage;
  }

  plateforme::BacASable bac;
  bac.dossierPartage = dossier;
  bac.strict = true;
  bac.programme = plateforme::programmeVoisin("widgets-crm");
  plateforme::Bornes bornes;
  bornes.reponse = plateforme::delai(delaiTexte);
  plateforme::Session session(std::move(bac), bornes);

  Json reponse;
  if (galerie->parsed() && galerieHtml->count() > 0) {
    const toolkit::Renderer dessin;
    const auto images = plateforme::ecrireGalerie(session, dessin, dossierHtml);
    std::cout << "Galerie écrite : " << affichable((fs::path(dossierHtml) / "index.html").string())
              << " (" << images << " images).\n";
    return 0;
  } else if (galerie->parsed()) {
    reponse = plateforme::interroger(session, {{"requete", "catalogue"}}).at("widgets");
  } else if (choixCmd->parsed()) {
    Json message{{"requete", "choix"}, {"kind", texte(kind)}};
    if (!ids.empty()) {
      for (const auto& id : ids) texte(id);
      message["ids"] = ids;
    }
    reponse = plateforme::interroger(session, message);
  } else if (requeteCmd->parsed()) {
    Json message{
        {"requete", requeteConnue(texte(requete))}, {"kind", texte(kind)}, {"apercu", apercu}};
    if (choixRequete->count() > 0) message["choix"] = texte(choix);
    reponse = plateforme::interroger(session, message);
  } else if (auto* sous = vueCmd->parsed()        ? vueCmd
                          : disposerCmd->parsed() ? disposerCmd
                          : toucherCmd->parsed()  ? toucherCmd
                          : rendreCmd->parsed()   ? rendreCmd
                                                  : nullptr) {
    // Everything the user typed is checked before the extension starts.
    const auto familleDemandee = familleHote(texte(famille));
    Json message{{"requete", "vue"},
                 {"kind", texte(kind)},
                 {"famille", familleDemandee},
                 {"apparence", apparenceHote(texte(apparence))},
                 {"rendu", renduHote(texte(rendu))},
                 {"source", requeteConnue(texte(requete))},
                 {"apercu", apercu},
                 {"entree", entier(entreeTexte, "--entree")}};
    if (sous->get_option("--choix")->count() > 0) message["choix"] = texte(choix);
    const auto touche = sous == toucherCmd ? std::optional(point(pointTexte)) : std::nullopt;
    const auto format = sous == rendreCmd ? formatImage(sortie) : Format::png;
    const int echelle = sous == rendreCmd ? echelleImage(echelleTexte) : 2;
    if (sous == rendreCmd) {
      if (format == Format::svg && sous->get_option("--echelle")->count() > 0) {
        throw Echec{"Une image SVG est en points : --echelle ne vaut que pour le PNG."};
      }
      const auto dossierSortie = fs::absolute(sortie).parent_path();
      if (!fs::is_directory(dossierSortie, erreur)) {
        throw Echec{"Le dossier de « " + affichable(sortie) +
                    " » n’existe pas ou ne peut pas être ouvert."};
      }
    }
    std::optional<toolkit::Renderer> dessin;
    if (sous != vueCmd) dessin.emplace();
    reponse = plateforme::interroger(session, message);
    if (sous != vueCmd) {
      // Checked by familleHote before the extension started.
      const auto famillePlateforme = *host::protocol::family(familleDemandee);
      const auto vue = dessin->layout(reponse.at("vue"), famillePlateforme);
      const auto& widget = vue.widget;
      if (sous == rendreCmd) {
        const toolkit::DrawOptions options{
            message.at("apparence") == "dark" ? host::ColorScheme::dark : host::ColorScheme::light,
            rendu == "accentue"  ? host::WidgetRenderingMode::accented
            : rendu == "vibrant" ? host::WidgetRenderingMode::vibrant
                                 : host::WidgetRenderingMode::fullColor};
        plateforme::ecrireFichier(
            sortie, format == Format::svg
                        ? dessin->svg(widget, options, host::saidOnOneLine(vue.element))
                        : dessin->png(widget, options, echelle));
        return 0;
      }
      if (touche) {
        const toolkit::Rect cadre{0, 0, widget.size.width, widget.size.height};
        if (!cadre.contains(*touche)) {
          throw Echec{"Le point « " + affichable(pointTexte) +
                      " » est hors du widget, qui mesure " + nombreTexte(widget.size.width) +
                      " × " + nombreTexte(widget.size.height) + " points."};
        }
        const auto url = dessin->urlAt(widget, famillePlateforme, *touche);
        std::cout << (url ? affichable(url->text()) : "Une touche en ce point n’ouvre rien.")
                  << "\n";
        return 0;
      }
      reponse = Json{{"date", reponse.at("date")}, {"widget", toolkit::toJson(widget)}};
    }
  } else if (montrerCmd->parsed()) {
    montrer(session);
    return 0;
  } else {
    const fs::path aVerifier = !fichier.empty()      ? fs::path(fichier)
                               : dossierOpt->count() ? fs::path(dossierTexte) / "donnees.json"
                                                     : crm::Partage::fichier();
    return verifier(aVerifier, verifierEnJson) ? 0 : 1;
  }
  std::cout << plateforme::jsonAffichable(
                   reponse.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
            << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  descripteursStandard();
  // A closed output (`| head`) is reported in French rather than kill the host; and a launcher
  // that ignores SIGCHLD must not make the sandbox's children unwaitable.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGCHLD, SIG_DFL);
  int code = 0;
  std::string phrase;
  try {
    code = executerCommande(argc, argv);
  } catch (const Echec& echec) {
    phrase = echec.phrase;
  } catch (const plateforme::Impossible& impossible) {
    phrase = impossible.phrase;
  } catch (const toolkit::RenderFailure& echec) {
    phrase = echec.sentence;
  } catch (const nlohmann::json::exception&) {
    phrase = formeInattendue;
  } catch (const std::bad_alloc&) {
    phrase = "La mémoire a manqué.";
  } catch (const std::exception&) {
    phrase = "Une erreur inattendue a interrompu l’hôte.";
  }
  if (!phrase.empty()) {
    std::cerr << "hote-widgets : " << phrase << "\n";
    return 1;
  }
  // An answer that did not reach its reader is a failure, not a success.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "hote-widgets : La réponse n’a pas pu être écrite sur la sortie standard.\n";
    return 1;
  }
  return code;
}
