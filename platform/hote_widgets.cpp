// hote-widgets: plays the widget host. It starts the extension widgets-crm in its sandbox, asks
// it what the real host would ask, and prints the answers as JSON (docs/protocole.md), or in
// plain French for `montrer` and `verifier`. Every failure is one French sentence on the error
// output and a non-zero exit.

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <nlohmann/json.hpp>

#include "model/date.hpp"
#include "model/heure.hpp"
#include "model/lecture.hpp"
#include "platform/bac_a_sable.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A failure to report: its sentence, already in French.
struct Echec {
  // Written without a trailing newline or the program's name: main puts "hote-widgets : " before
  // it, ends the line and exits with 1.
  std::string phrase;
};

// Resolves the running binary through /proc/self/exe, so the result depends neither on the current
// directory nor on PATH: run from /a/b/hote-widgets, the name widgets-crm gives /a/b/widgets-crm.
// If the link cannot be read, the name is looked for in the current directory.
fs::path programmeVoisin(const char* nom) {
  std::error_code erreur;
  const auto moi = fs::read_symlink("/proc/self/exe", erreur);
  return (erreur ? fs::path(".") : moi.parent_path()) / nom;
}

// The extension, started in its sandbox for one request.
Json demander(const fs::path& dossier, const Json& requete) {
  plateforme::BacASable bac;
  bac.dossierPartage = dossier;
  bac.strict = true;
  bac.programme = programmeVoisin("widgets-crm");
  // Checked before the launch, so that a missing program gets its own sentence instead of being
  // reported below as a sandbox that could not be set up.
  if (!fs::is_regular_file(bac.programme)) {
    throw Echec{"L’extension est introuvable : " + bac.programme.string() + " n’existe pas."};
  }
  // A new process for each call: nothing is kept from one request to the next, so a message must
  // carry everything its answer depends on. Passing the text as `entree` is also what makes
  // executer capture both outputs. A compact dump holds no raw newline, so the request is exactly
  // one line.
  const auto resultat = plateforme::executer(
      plateforme::commandeBwrap(bac, {bac.programme.string()}), requete.dump() + "\n");
  // Absent means that bwrap itself did not start; a bwrap that started and then failed shows up as
  // a non-zero code below.
  if (!resultat) {
    throw Echec{"Impossible de lancer bubblewrap (bwrap), sans lequel l’extension ne tourne pas."};
  }
  // With exceptions turned off, text that is not JSON, empty output included, gives a discarded
  // value, which the next test treats like a failed exit.
  auto reponse = Json::parse(resultat->sortie, nullptr, false);
  if (resultat->code != 0 || reponse.is_discarded()) {
    // The error output usually ends with a newline; it is trimmed so that the closing full stop
    // sits right after the last word. When nothing is left, the sentence ends without a detail.
    auto detail = resultat->erreurs;
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    throw Echec{"Le bac à sable de l’extension n’a pas pu être mis en place" +
                (detail.empty() ? std::string(".") : " : " + detail + ".")};
  }
  // The extension can exit with 0 and still refuse the request: the text under "erreur" then
  // becomes the sentence reported, and callers never see such an answer.
  if (const auto erreur = reponse.find("erreur"); erreur != reponse.end()) {
    throw Echec{erreur->get<std::string>()};
  }
  return reponse;
}

// Turns the short word of the command line into the name used in requests. Any other word, the
// empty one included, throws while the message is being built, before the sandbox is started.
std::string familleHote(const std::string& famille) {
  if (famille == "small") return "systemSmall";
  if (famille == "medium") return "systemMedium";
  if (famille == "large") return "systemLarge";
  throw Echec{"Taille inconnue : « " + famille + " » (small, medium ou large)."};
}

std::string apparenceHote(const std::string& apparence) {
  if (apparence == "clair") return "light";
  if (apparence == "sombre") return "dark";
  throw Echec{"Apparence inconnue : « " + apparence + " » (clair ou sombre)."};
}

std::string renduHote(const std::string& rendu) {
  if (rendu == "couleur") return "fullColor";
  if (rendu == "accentue") return "accented";
  if (rendu == "vibrant") return "vibrant";
  throw Echec{"Rendu inconnu : « " + rendu + " » (couleur, accentue ou vibrant)."};
}

// Returns the word unchanged once it is known; it serves both as the "requete" of one message and
// as the "source" of a view.
std::string requeteConnue(const std::string& requete) {
  if (requete == "placeholder" || requete == "snapshot" || requete == "timeline") return requete;
  throw Echec{"Requête inconnue : « " + requete + " » (placeholder, snapshot ou timeline)."};
}

// The texts a tree shows, in drawing order.
void textes(const Json& element, std::vector<std::string>& vus) {
  if (element.value("kind", "") == "text") vus.push_back(element.value("string", ""));
  // An overlay's content is drawn on top of its children, so it waits until they have been walked;
  // for another kind the content comes first. An overlay with a child text "A" and a content text
  // "B" gives A, then B.
  if (const auto contenu = element.find("content");
      contenu != element.end() && element.value("kind", "") != "overlay") {
    textes(*contenu, vus);
  }
  if (const auto enfants = element.find("children"); enfants != element.end()) {
    for (const auto& enfant : *enfants) textes(enfant, vus);
  }
  if (element.value("kind", "") == "overlay") textes(element["content"], vus);
}

// A date that is null or of another type shows as "?", so a timeline without a reload time still
// prints its line.
std::string heureLocale(const Json& date) {
  return date.is_string() ? crm::heureCourte(crm::lireDate(date.get<std::string>())) : "?";
}

// Every widget of the gallery with what it shows now and later, in plain French.
void montrer(const fs::path& dossier) {
  // Taken by value: the answer is a temporary, and a reference to its "widgets" would dangle after
  // this line.
  const auto galerie = demander(dossier, {{"requete", "catalogue"}})["widgets"];
  for (const auto& widget : galerie) {
    const auto kind = widget["kind"].get<std::string>();
    std::cout << "« " << widget["nom"].get<std::string>() << " » — "
              << widget["description"].get<std::string>() << "\n";
    // Filled in as the loop goes on (choice, size, then entry number) and sent again for each
    // entry with just "entree" changed.
    Json requete{{"requete", "vue"}, {"kind", kind}};
    if (widget.contains("intention")) {
      const auto choix = demander(dossier, {{"requete", "choix"}, {"kind", kind}});
      // With no default choice, the view request goes out without the "choix" key, while the
      // timeline request below sends it as null.
      if (choix["defaut"].is_null()) {
        std::cout << "  aucun choix possible dans le catalogue\n";
      } else {
        std::cout << "  choix par défaut : " << choix["defaut"]["titre"].get<std::string>() << "\n";
        requete["choix"] = choix["defaut"]["id"];
      }
    }
    const auto& familles = widget["familles"];
    // The medium size is preferred as the one to show; a widget that does not offer it is shown in
    // the first size it lists.
    const bool moyen =
        std::find(familles.begin(), familles.end(), "systemMedium") != familles.end();
    requete["famille"] = moyen ? "systemMedium" : familles.front();
    const auto timeline = demander(dossier, {{"requete", "timeline"},
                                             {"kind", kind},
                                             {"choix", requete.value("choix", Json(nullptr))}});
    // Each entry costs one sandbox run. A widget with an "intention", a default choice and 3
    // entries takes 5: one for its choices, one for its timeline, three for its views.
    for (std::size_t i = 0; i < timeline["entrees"].size(); ++i) {
      requete["entree"] = i;
      const auto vue = demander(dossier, requete);
      std::vector<std::string> vus;
      textes(vue["vue"], vus);
      std::string ligne;
      // Empty texts are skipped, otherwise two separators would follow each other: "A", "" and "B"
      // give "A · B".
      for (const auto& texte : vus) {
        if (texte.empty()) continue;
        ligne += (ligne.empty() ? "" : " · ") + texte;
      }
      std::cout << "  dès " << heureLocale(vue["date"]) << " : " << ligne << "\n";
    }
    std::cout << "  l’hôte redemandera à " << heureLocale(timeline["rechargement"]) << "\n\n";
  }
}

// Each phrase is a fragment, without capital or full stop, because verifier puts it after the
// file's name and may add the place of the problem. The switch has no default, so a compiler can
// warn about an enumerator left out; the last return covers a value outside the cases.
std::string description(crm::Probleme probleme) {
  using crm::Probleme;
  switch (probleme) {
    case Probleme::fichierAbsent:
      return "le fichier n’existe pas";
    case Probleme::pasUnFichier:
      return "ce n’est pas un fichier ordinaire";
    case Probleme::illisible:
      return "le fichier ne peut pas être lu";
    case Probleme::tropGros:
      return "le fichier fait 512000 octets ou plus";
    case Probleme::pasJson:
      return "ce n’est pas du JSON valide en UTF-8";
    case Probleme::objetAttendu:
      return "un objet est attendu";
    case Probleme::tableauAttendu:
      return "un tableau est attendu";
    case Probleme::texteAttendu:
      return "un texte est attendu";
    case Probleme::entierAttendu:
      return "un nombre entier est attendu";
    case Probleme::booleenAttendu:
      return "true ou false est attendu";
    case Probleme::horsLimites:
      return "l’entier dépasse les 64 bits signés";
    case Probleme::manquant:
      return "la clé obligatoire manque ou vaut null";
    case Probleme::cleEnDouble:
      return "la clé est donnée deux fois";
    case Probleme::versionInconnue:
      return "seule la version 1 est acceptée";
  }
  return "le fichier est refusé";
}

// French keeps the singular for zero as well as one: "0 alerte", "1 alerte", "2 alertes".
std::string pluriel(std::size_t n, const std::string& singulier, const std::string& plurielTexte) {
  return std::to_string(n) + " " + (n > 1 ? plurielTexte : singulier);
}

// Checks a snapshot file by the system's own reading; true when it is usable.
bool verifier(const fs::path& fichier) {
  // The result holds either a refusal or the snapshot. A refusal names a place in the document
  // only when its `chemin` is not empty.
  const auto lu = crm::lire(fichier);
  if (const auto* refus = std::get_if<crm::Refus>(&lu)) {
    std::cout << "Instantané refusé (" << fichier.string() << ") : " << description(refus->probleme)
              << (refus->chemin.empty() ? "" : " en " + refus->chemin) << ".\n";
    return false;
  }
  const auto& instantane = std::get<crm::Instantane>(lu);
  std::size_t chiffres = 0;
  // Figures are summed over all spaces: two spaces with 3 and 4 give 7. An absent list counts as
  // an empty one, here and in the three counts below.
  for (const auto& espace : instantane.espaces.value_or(std::vector<crm::EspaceWidget>{})) {
    chiffres += espace.chiffres.size();
  }
  const auto espaces = instantane.espaces ? instantane.espaces->size() : 0;
  const auto lignes = instantane.programme ? instantane.programme->size() : 0;
  const auto alertes = instantane.alertes ? instantane.alertes->size() : 0;
  std::cout << "Instantané valide : " << pluriel(espaces, "espace", "espaces") << ", "
            << pluriel(chiffres, "chiffre", "chiffres") << ", "
            << pluriel(lignes, "ligne de programme", "lignes de programme") << ", "
            << pluriel(alertes, "alerte", "alertes");
  // An unreadable date does not make the snapshot invalid: it changes the end of the sentence, and
  // the function still returns true.
  const auto releve = crm::lireDate(instantane.misAJourLe);
  if (!releve) {
    std::cout << " ; sans date de relevé lisible, il s’affiche hors ligne";
  } else {
    // Strictly more than 30 minutes: a reading aged exactly 1800 seconds is still up to date, one
    // aged 1801 is offline. A date in the future gives a negative age and so counts as up to date.
    const bool horsLigne = host::now() - *releve > std::chrono::seconds{1800};
    std::cout << " ; relevé à " << crm::heureCourte(releve) << ", "
              << (horsLigne ? "déjà hors ligne" : "à jour");
  }
  std::cout << (instantane.relie ? "" : " ; l’application n’est pas reliée au compte") << ".\n";
  return true;
}

}  // namespace

// Exits with 0 on success, 1 when a request fails or a snapshot is refused, and 2 when the
// arguments are invalid.
int main(int argc, char** argv) {
  // An extension that dies before reading its request must be reported, not kill the host.
  std::signal(SIGPIPE, SIG_IGN);
  CLI::App app{"Joue l’hôte des widgets : lance l’extension dans son bac à sable et l’interroge.",
               "hote-widgets"};
  // Exactly one subcommand is required, which lets the chain of tests below end in a plain else
  // for `verifier`.
  app.require_subcommand(1);
  std::string dossierTexte;
  app.add_option("--dossier", dossierTexte,
                 "dossier monté à la place du dossier partagé de l’utilisateur");

  auto* galerie = app.add_subcommand("galerie", "les cinq widgets, dans l’ordre de la galerie");
  // Shared by several subcommands, which is possible because a single one is parsed per run. The
  // initial values are the defaults: `vue` without --requete asks for a timeline entry, in light
  // appearance and full colour.
  std::string kind, requete = "timeline", choix, famille, apparence = "clair", rendu = "couleur";
  std::vector<std::string> ids;
  bool apercu = false;
  int entree = 0;
  auto* choixCmd = app.add_subcommand("choix", "le catalogue d’un widget configurable");
  choixCmd->add_option("kind", kind, "le widget")->required();
  choixCmd->add_option("--ids", ids, "résoudre ces identifiants");
  auto* requeteCmd = app.add_subcommand("requete", "les entrées d’une requête");
  requeteCmd->add_option("kind", kind, "le widget")->required();
  requeteCmd->add_option("requete", requete, "placeholder, snapshot ou timeline")->required();
  requeteCmd->add_option("--choix", choix, "l’identifiant choisi");
  requeteCmd->add_flag("--apercu", apercu, "comme dans la galerie");
  auto* vueCmd = app.add_subcommand("vue", "l’arbre de la vue d’une entrée");
  vueCmd->add_option("kind", kind, "le widget")->required();
  vueCmd->add_option("--famille", famille, "small, medium ou large")->required();
  vueCmd->add_option("--apparence", apparence, "clair ou sombre");
  vueCmd->add_option("--rendu", rendu, "couleur, accentue ou vibrant");
  vueCmd->add_option("--choix", choix, "l’identifiant choisi");
  vueCmd->add_option("--requete", requete, "placeholder, snapshot ou timeline");
  vueCmd->add_flag("--apercu", apercu, "comme dans la galerie");
  vueCmd->add_option("--entree", entree, "le numéro de l’entrée (0 par défaut)");
  auto* montrerCmd = app.add_subcommand("montrer", "chaque widget et ce qu’il montre, en clair");
  std::string fichier;
  auto* verifierCmd = app.add_subcommand("verifier", "vérifie un fichier d’instantané");
  verifierCmd->add_option("fichier", fichier, "le fichier (par défaut celui de l’utilisateur)");

  try {
    // A request for help also arrives as an exception, and its type derives from ParseError: it
    // must be caught first, or --help would be reported as invalid arguments.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& aide) {
    return app.exit(aide);
  } catch (const CLI::ParseError& erreur) {
    std::cerr << "hote-widgets : arguments invalides (" << erreur.what()
              << ") ; voyez hote-widgets --help.\n";
    return 2;
  }

  try {
    fs::path dossier = crm::Partage::fichier().parent_path();
    if (!dossierTexte.empty()) {
      // Made absolute against the current directory before it is handed to the sandbox as the
      // folder to mount.
      dossier = fs::absolute(dossierTexte);
      if (!fs::is_directory(dossier))
        throw Echec{"Le dossier « " + dossierTexte + " » n’existe pas."};
    } else if (!verifierCmd->parsed() && !fs::is_directory(dossier)) {
      // `verifier` is exempt from this test: it may be given a file elsewhere, and crm::lire has
      // its own refusal for a file that does not exist.
      throw Echec{"Le dossier partagé « " + dossier.string() +
                  " » n’existe pas ; donnez-en un avec --dossier."};
    }

    Json reponse;
    if (galerie->parsed()) {
      reponse = demander(dossier, {{"requete", "catalogue"}})["widgets"];
    } else if (choixCmd->parsed()) {
      Json message{{"requete", "choix"}, {"kind", kind}};
      // Sent only when identifiers were given, so that the extension can tell a plain catalogue
      // request from one to resolve identifiers.
      if (!ids.empty()) message["ids"] = ids;
      reponse = demander(dossier, message);
    } else if (requeteCmd->parsed()) {
      // The kind is passed on as typed; just the request's name is checked on this side.
      Json message{{"requete", requeteConnue(requete)}, {"kind", kind}, {"apercu", apercu}};
      if (!choix.empty()) message["choix"] = choix;
      reponse = demander(dossier, message);
    } else if (vueCmd->parsed()) {
      // The short words are translated while the message is built, so a wrong one is reported
      // without starting the extension. "requete" already says "vue" here, so the request the
      // entry belongs to travels as "source".
      Json message{{"requete", "vue"},
                   {"kind", kind},
                   {"famille", familleHote(famille)},
                   {"apparence", apparenceHote(apparence)},
                   {"rendu", renduHote(rendu)},
                   {"source", requeteConnue(requete)},
                   {"apercu", apercu},
                   {"entree", entree}};
      if (!choix.empty()) message["choix"] = choix;
      reponse = demander(dossier, message);
    } else if (montrerCmd->parsed()) {
      montrer(dossier);
      return 0;
    } else {
      // A file named on the command line wins, and is not looked up inside --dossier; then comes
      // donnees.json in the folder given, and last the user's own snapshot.
      const fs::path aVerifier = fichier.empty() ? (dossierTexte.empty() ? crm::Partage::fichier()
                                                                         : dossier / "donnees.json")
                                                 : fs::path(fichier);
      return verifier(aVerifier) ? 0 : 1;
    }
    std::cout << reponse.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
  } catch (const Echec& echec) {
    std::cerr << "hote-widgets : " << echec.phrase << "\n";
    return 1;
  }
}
