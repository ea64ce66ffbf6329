// hote-widgets: plays the widget host. It starts the extension widgets-crm in its sandbox, asks
// it what the real host would ask, and prints the answers as JSON (docs/protocole.md), or in
// plain French for `montrer` and `verifier`. Every failure is one French sentence on the error
// output and a non-zero exit.

#include <fcntl.h>

#include <CLI/CLI.hpp>
#include <array>
#include <csignal>
#include <iostream>
#include <nlohmann/json.hpp>

#include "host/element_reader.hpp"
#include "host/printable.hpp"
#include "host/tree_search.hpp"
#include "hote/arguments.hpp"
#include "hote/galerie.hpp"
#include "hote/reponses.hpp"
#include "hote/verification.hpp"
#include "hote/vues.hpp"
#include "model/lecture.hpp"
#include "plateforme/client.hpp"
#include "plateforme/installation.hpp"
#include "plateforme/ligne_de_commande.hpp"
#include "plateforme/session.hpp"
#include "toolkit/renderer.hpp"

namespace hote {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using plateforme::formeInattendue;
using plateforme::Requete;
using plateforme::Session;

// The texts a tree shows, in drawing order. The tree comes from the extension: one the reader
// refuses is a malformed answer.
std::vector<std::string> textes(const Json& vue) {
  const auto lu = host::readElement(vue);
  if (!lu.element) throw Echec{formeInattendue};
  return host::texts(*lu.element);
}

// One widget's timeline, entry by entry, in plain French.
void montrerWidget(Session& session, const plateforme::Offre& offre) {
  std::cout << "« " << host::printable(offre.nom) << " » — " << host::printable(offre.description)
            << "\n";
  const auto chronologie =
      chronologieDe(session, offre, [](const std::optional<plateforme::Choix>& defaut) {
        if (!defaut) {
          std::cout << "  aucun choix possible dans le catalogue\n";
        } else {
          std::cout << "  choix par défaut : " << host::printable(defaut->titre) << "\n";
        }
      });
  auto requete = Requete::vue(offre.kind);
  if (chronologie.choix) requete.choisi(chronologie.choix);
  requete.famille(plateforme::familleParDefaut(offre));
  for (std::size_t i = 0; i < chronologie.datee.entrees.size(); ++i) {
    requete.entree(i);
    const auto vue = exige(plateforme::lireVue(plateforme::interroger(session, requete.json())));
    std::string ligne;
    for (const auto& texte : textes(vue.vue)) {
      if (texte.empty()) continue;
      ligne += (ligne.empty() ? "" : " · ") + texte;
    }
    std::cout << "  dès " << plateforme::heureLocale(vue.date) << " : " << host::printable(ligne)
              << "\n";
  }
  std::cout << "  l’hôte redemandera à " << plateforme::heureLocale(chronologie.datee.rechargement)
            << "\n\n";
}

// A command: its name and help, its options, the options it cannot do without, and what it does.
struct Requis {
  const char* option;
  const char* quoi;
};
struct Commande {
  const char* nom;
  const char* description;
  void (*options)(CLI::App& sous, Arguments& a);
  std::array<Requis, 3> requis;
  int (*executer)(const CLI::App& sous, const Arguments& a, Session& session);
};

void optionsGalerie(CLI::App& sous, Arguments& a) {
  sous.add_option("--html", a.html,
                  "dessine chaque widget dans chaque taille, apparence et rendu, et écrit la page "
                  "index.html et ses images dans ce dossier");
}

int galerie(const CLI::App& sous, const Arguments& a, Session& session) {
  if (sous.get_option("--html")->count() > 0) {
    const toolkit::Renderer peintre(toolkit::FontFolders::standard(a.polices));
    const auto images = ecrireGalerie(session, peintre, a.html);
    std::cout << "Galerie écrite : " << host::printable((fs::path(a.html) / "index.html").string())
              << " (" << images << " images).\n";
    return 0;
  }
  const auto reponse = plateforme::interroger(session, Requete::catalogue().json());
  exige(plateforme::lireCatalogue(reponse));
  imprimer(reponse["widgets"]);
  return 0;
}

void optionsChoix(CLI::App& sous, Arguments& a) {
  sous.add_option("kind", a.kind, "le widget (obligatoire)");
  sous.add_option("--ids", a.ids, "résoudre ces identifiants")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

int choix(const CLI::App&, const Arguments& a, Session& session) {
  auto requete = Requete::choix(texte(a.kind));
  if (!a.ids.empty()) {
    for (const auto& id : a.ids) texte(id);
    requete.ids(a.ids);
  }
  imprimer(plateforme::interroger(session, requete.json()));
  return 0;
}

void optionsRequete(CLI::App& sous, Arguments& a) {
  sous.add_option("kind", a.kind, "le widget (obligatoire)");
  sous.add_option("requete", a.requete, "placeholder, snapshot ou timeline (obligatoire)");
  sous.add_option("--choix", a.choix, "l’identifiant choisi");
  sous.add_flag("--apercu", a.apercu, "comme dans la galerie");
}

int requete(const CLI::App& sous, const Arguments& a, Session& session) {
  auto message = Requete::entrees(requeteConnue(texte(a.requete)), texte(a.kind)).apercu(a.apercu);
  if (sous.get_option("--choix")->count() > 0) message.choisi(texte(a.choix));
  imprimer(plateforme::interroger(session, message.json()));
  return 0;
}

// The commands about one entry's view share their options.
void optionsVue(CLI::App& sous, Arguments& a) {
  sous.add_option("kind", a.kind, "le widget (obligatoire)");
  sous.add_option("--famille", a.famille, "small, medium ou large (obligatoire)");
  sous.add_option("--apparence", a.apparence, "clair ou sombre");
  sous.add_option("--rendu", a.rendu, "couleur, accentue ou vibrant");
  sous.add_option("--choix", a.choix, "l’identifiant choisi");
  sous.add_option("--requete", a.requete, "placeholder, snapshot ou timeline");
  sous.add_flag("--apercu", a.apercu, "comme dans la galerie");
  sous.add_option("--entree", a.entree, "le numéro de l’entrée (0 par défaut)");
}

void optionsToucher(CLI::App& sous, Arguments& a) {
  optionsVue(sous, a);
  sous.add_option("--a", a.point,
                  "X,Y : le point touché, en points depuis le coin haut gauche (obligatoire)");
}

void optionsRendre(CLI::App& sous, Arguments& a) {
  optionsVue(sous, a);
  sous.add_option("--echelle", a.echelle,
                  "pixels par point d’une image PNG : 1, 2 ou 3 (2 par défaut)");
  sous.add_option("-o", a.sortie, "le fichier écrit, .png ou .svg (obligatoire)");
}

template <CommandeVue quoi>
int vue(const CLI::App& sous, const Arguments& a, Session& session) {
  const auto echelle = sous.get_option_no_throw("--echelle");
  return executerVue(quoi, a, sous.get_option("--choix")->count() > 0,
                     echelle && echelle->count() > 0, session);
}

void optionsVerifier(CLI::App& sous, Arguments& a) {
  sous.add_option("fichier", a.fichier, "le fichier (par défaut celui de l’utilisateur)");
  sous.add_flag("--json", a.json,
                "le verdict en un objet JSON, pour les tests d’un autre programme");
}

int montrer(const CLI::App&, const Arguments&, Session& session) {
  for (const auto& offre : exige(plateforme::lireCatalogue(
           plateforme::interroger(session, Requete::catalogue().json())))) {
    montrerWidget(session, offre);
  }
  return 0;
}

constexpr Requis kind{"kind", "le widget (kind)"};
constexpr Requis famille{"--famille", "la taille (--famille)"};

const Commande commandes[] = {
    {"galerie", "les cinq widgets, dans l’ordre de la galerie", optionsGalerie, {}, galerie},
    {"choix", "le catalogue d’un widget configurable", optionsChoix, {kind}, choix},
    {"requete",
     "les entrées d’une requête",
     optionsRequete,
     {kind, {"requete", "la requête"}},
     requete},
    {"vue", "l’arbre de la vue d’une entrée", optionsVue, {kind, famille}, vue<CommandeVue::vue>},
    {"disposer",
     "la vue d’une entrée disposée dans son widget : le cadre de chaque élément",
     optionsVue,
     {kind, famille},
     vue<CommandeVue::disposer>},
    {"toucher",
     "l’adresse qu’ouvre une touche en un point du widget",
     optionsToucher,
     {kind, famille, {"--a", "le point (--a)"}},
     vue<CommandeVue::toucher>},
    {"rendre",
     "l’image d’une entrée dans son widget, en PNG ou en SVG",
     optionsRendre,
     {kind, famille, {"-o", "le fichier (-o)"}},
     vue<CommandeVue::rendre>},
    {"montrer",
     "chaque widget et ce qu’il montre, en clair",
     [](CLI::App&, Arguments&) {},
     {},
     montrer},
    {"verifier", "vérifie un fichier d’instantané", optionsVerifier, {}, nullptr},
};

// The whole command line is French, CLI11's help and errors included. Headings end with a space
// so that the colon CLI11 puts after them stands as French typography wants it.
void declarer(CLI::App& app, Arguments& a) {
  app.formatter(std::make_shared<plateforme::AideEnFrancais>());
  app.option_defaults()->group("Options ");
  app.set_help_flag("-h,--help", "affiche cette aide");
  app.allow_extras();
  app.fallthrough();
  // One command a line: once one is read, another command's name is an unexpected argument
  // rather than a second command whose options would be checked, or run, in its place.
  app.require_subcommand(0, 1);
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option(
      "--dossier", a.dossier,
      "dossier monté à la place du dossier partagé de l’utilisateur (partout sur la ligne)");
  app.add_option("--delai", a.delai,
                 "secondes accordées à l’extension pour chaque réponse (5 par défaut)");
  for (const auto& commande : commandes) {
    auto* sous = app.add_subcommand(commande.nom, commande.description);
    sous->set_help_flag("-h,--help", "affiche cette aide");
    sous->allow_extras();
    sous->group("Commandes ");
    commande.options(*sous, a);
  }
}

// The command the line names, once CLI11 has read it; nullptr after a call for help.
const Commande* lire(CLI::App& app, int argc, char** argv, int& code) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& aide) {
    code = app.exit(aide);
    return nullptr;
  } catch (const CLI::ArgumentMismatch& erreur) {
    const std::string quoi = erreur.what();
    throw Echec{"L’option « " + host::printable(quoi.substr(0, quoi.find(':'))) +
                " » attend une valeur ; voyez hote-widgets --help."};
  } catch (const CLI::ParseError&) {
    throw Echec{"La ligne de commande est invalide ; voyez hote-widgets --help."};
  }
  if (const auto restes = app.remaining(true); !restes.empty()) {
    throw Echec{"Argument inattendu : « " + host::printable(restes.front()) +
                " » ; voyez hote-widgets --help."};
  }
  for (const auto& commande : commandes) {
    const auto* sous = app.get_subcommand(commande.nom);
    if (!sous->parsed()) continue;
    for (const auto& [option, quoi] : commande.requis) {
      if (option && sous->get_option(option)->count() == 0) {
        throw Echec{"Il manque " + std::string(quoi) + " ; voyez hote-widgets --help."};
      }
    }
    return &commande;
  }
  throw Echec{
      "Donnez une commande : galerie, choix, requete, vue, disposer, toucher, rendre, montrer "
      "ou verifier ; voyez hote-widgets --help."};
}

// What the command line asked for, checked.
int executerLigne(int argc, char** argv) {
  CLI::App app{"Joue l’hôte des widgets : lance l’extension dans son bac à sable et l’interroge.",
               "hote-widgets"};
  Arguments a;
  declarer(app, a);
  int code = 0;
  const auto* commande = lire(app, argc, argv, code);
  if (!commande) return code;

  // The user's own folder may not exist yet: the extension then finds no snapshot. A folder the
  // user names must exist.
  const bool dossierDonne = app.get_option("--dossier")->count() > 0;
  std::optional<fs::path> dossier;
  std::error_code erreur;
  if (dossierDonne) {
    dossier = plateforme::dossierNomme(a.dossier);
  } else if (const auto partage = crm::Partage::fichier().parent_path();
             fs::is_directory(partage, erreur)) {
    dossier = partage;
  }
  plateforme::BacASable bac;
  bac.dossierPartage = dossier;
  bac.strict = true;
  // The extension and the fonts come with the program; `verifier` needs neither.
  const auto installation = plateforme::Installation::duProgramme();
  if (installation) {
    bac.programme = installation->extension;
    a.polices = installation->polices.string();
  } else if (commande->executer) {
    throw Echec{plateforme::emplacementInconnu};
  }
  plateforme::Bornes bornes;
  bornes.reponse = plateforme::delai(a.delai);
  Session session(std::move(bac), bornes);

  if (commande->executer) return commande->executer(*app.get_subcommand(commande->nom), a, session);
  const fs::path aVerifier = !a.fichier.empty() ? fs::path(a.fichier)
                             : dossierDonne     ? fs::path(a.dossier) / "donnees.json"
                                                : crm::Partage::fichier();
  return verifier(aVerifier, a.json) ? 0 : 1;
}

// Standard input, output and error always lead somewhere, so that no pipe or file the host opens
// later takes their numbers.
void descripteursStandard() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd) std::_Exit(125);
  }
}

}  // namespace
}  // namespace hote

int main(int argc, char** argv) {
  hote::descripteursStandard();
  // A closed output (`| head`) is reported in French rather than kill the host; and a launcher
  // that ignores SIGCHLD must not make the sandbox's children unwaitable.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGCHLD, SIG_DFL);
  int code = 0;
  std::string phrase;
  try {
    code = hote::executerLigne(argc, argv);
  } catch (const hote::Echec& echec) {
    phrase = echec.phrase;
  } catch (const plateforme::Impossible& impossible) {
    phrase = impossible.phrase;
  } catch (const toolkit::RenderFailure& echec) {
    phrase = echec.sentence;
  } catch (const nlohmann::json::exception&) {
    phrase = plateforme::formeInattendue;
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
