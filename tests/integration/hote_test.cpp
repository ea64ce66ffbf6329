// The real host program and extension, run on folders of the test's own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/instant.hpp"
#include "model/date.hpp"
#include "plateforme/bac_a_sable.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

// The programs and the example under test; copies elsewhere when this executable runs itself
// again as another user (`SansEntree.LeBacASableD_UnUtilisateur`).
fs::path depuisEnvironnement(const char* variable, const char* defaut) {
  // An unset variable gives a null pointer, which selects the default; a variable that is set is
  // taken as it stands, even when it is empty.
  const char* valeur = std::getenv(variable);
  return valeur ? valeur : defaut;
}
// Both paths are read from the environment while the program's globals are initialised, before any
// test runs. Setting the variables inside a test would change nothing: they have to be in place
// when the executable starts, as LeBacASableD_UnUtilisateur does for its copy. The macro of the
// same name, set at build time, is the default.
const fs::path binaires = depuisEnvironnement("WCRM_BINAIRES", WCRM_BINAIRES);
const fs::path exempleDeDonnees = depuisEnvironnement("WCRM_EXEMPLE", WCRM_EXEMPLE);

// Gives each test a fresh temporary folder with two subfolders: partage_ holds a recent snapshot,
// vide_ exists but has no donnees.json. Tests call hote() when they judge the exit code and
// messages themselves, and json() when the command has to succeed and print JSON.
class Hote : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(partage_);
    // An existing folder without a snapshot is a normal state, answered with "pasRelie" or an
    // empty list of choices. A folder that does not exist is an error, which LesVues checks with a
    // path nobody creates.
    fs::create_directories(vide_);
    // The example of the repository, read 10 minutes ago.
    std::ifstream exemple(exempleDeDonnees);
    // Parsing throws if the example is missing or malformed, so the setup fails at once and no
    // test runs on a half-made folder.
    auto instantane = Json::parse(exemple);
    // The date is relative to the clock because several tests depend on the snapshot's age: the
    // first timeline entry has to be online and the check has to say "à jour". With the date
    // stored in the example, those answers would depend on the day the tests run.
    instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - 10min);
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before a program under test opens it.
    std::ofstream(partage_ / "donnees.json") << instantane.dump();
  }
  // Runs the host on the given folder and returns its exit code, output and error text. If the
  // program could not be run, the expectation marks the test as failed and an empty result is
  // returned, so the caller's own checks still execute without reading a missing value.
  plateforme::Resultat hote(const fs::path& dossier, std::vector<std::string> arguments) {
    std::vector<std::string> commande{(binaires / "hote-widgets").string(), "--dossier",
                                      dossier.string()};
    // The caller's arguments come after the folder option. A test may therefore pass a second
    // --dossier, which then replaces the first, as LaLigneDeCommande does.
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    auto resultat = plateforme::executer(commande, "");
    EXPECT_TRUE(resultat.has_value());
    return resultat.value_or(plateforme::Resultat{});
  }
  // For commands that have to succeed. A non-zero exit code is recorded along with the host's
  // error text, but does not stop here; output that is not JSON makes the parser throw, which ends
  // the test.
  Json json(const fs::path& dossier, std::vector<std::string> arguments) {
    const auto resultat = hote(dossier, std::move(arguments));
    EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
    return Json::parse(resultat.sortie);
  }

  crm::test::DossierTemporaire temporaire_;
  // A reference into temporaire_, from which partage_ and vide_ are then built. Members are
  // initialised in the order they are declared, so temporaire_ has to stay first and the two paths
  // have to stay below this line.
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
  fs::path vide_ = racine_ / "vide";
};

// Collects the strings of a view tree depth first: an element's own text, then what lies under
// "content", then what lies under "children". A stack holding the texts "A" and "B" gives {"A",
// "B"}, so tests can compare the words of a view in tree order without describing its layout.
// Every element visited has to be a JSON object, since value() throws on anything else.
std::vector<std::string> textes(const Json& element) {
  std::vector<std::string> vus;
  if (element.value("kind", "") == "text") vus.push_back(element["string"]);
  for (const char* cle : {"content", "children"}) {
    if (!element.contains(cle)) continue;
    const auto& suite = element[cle];
    // The key may hold a list or a single element; a single one is wrapped in a list so that one
    // loop serves both. The conditional yields a temporary copy, which the range-for keeps alive
    // until the loop ends.
    for (const auto& enfant : suite.is_array() ? suite : Json::array({suite})) {
      const auto sous = textes(enfant);
      vus.insert(vus.end(), sous.begin(), sous.end());
    }
  }
  return vus;
}

TEST_F(Hote, LaGalerie) {
  const auto galerie = json(partage_, {"galerie"});
  // An assertion rather than an expectation, because the loop and the checks on entry 3 below
  // index the list, and reading a const JSON array past its end is not checked.
  ASSERT_EQ(galerie.size(), 5u);
  const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> attendus{
      {"CRMEspace", "CRM Korvane", {"systemSmall", "systemMedium", "systemLarge"}},
      {"CRMProgramme", "Programme du jour", {"systemMedium", "systemLarge"}},
      {"CRMEspaces", "Tous mes espaces", {"systemMedium", "systemLarge"}},
      {"CRMChiffre", "Un chiffre du CRM", {"systemSmall"}},
      {"CRMAlertes", "Dernières alertes", {"systemMedium", "systemLarge"}},
  };
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    const auto& [kind, nom, familles] = attendus[i];
    EXPECT_EQ(galerie[i]["kind"], kind);
    EXPECT_EQ(galerie[i]["nom"], nom);
    // The vector is turned into a JSON array for the comparison, so the order of the sizes counts
    // as well as their presence.
    EXPECT_EQ(galerie[i]["familles"], familles);
    // The key has to be present for the two widgets that take a choice and absent for the other
    // three, whose configuration is refused in LesChoix.
    EXPECT_EQ(galerie[i].contains("intention"), kind == "CRMEspace" || kind == "CRMChiffre");
  }
  EXPECT_EQ(galerie[3]["intention"], "Chiffre du CRM");
  EXPECT_EQ(galerie[3]["parametre"], "Chiffre");
  EXPECT_EQ(galerie[3]["description"],
            "Un seul chiffre, celui que vous choisissez (clic droit › Modifier le widget).");
}

TEST_F(Hote, LesChoix) {
  // Without --ids the command lists every choice and the default one; with --ids it resolves the
  // identifiers it is given.
  const auto espaces = json(partage_, {"choix", "CRMEspace"});
  ASSERT_EQ(espaces["choix"].size(), 5u);
  EXPECT_EQ(espaces["choix"][1], (Json{{"id", "confirmation"}, {"titre", "Confirmation"}}));
  EXPECT_EQ(espaces["defaut"]["id"], "ensemble");

  // A figure's identifier joins the space's code and the figure's label with "|". Three are asked
  // for and two come back: the unknown one is dropped without an error, and the answer does not
  // follow the order of the request, since "confirmation" precedes "sav" although it was asked for
  // last.
  const auto resolus = json(partage_, {"choix", "CRMChiffre", "--ids", "sav|SAV à traiter",
                                       "inconnu", "confirmation|À confirmer"});
  EXPECT_EQ(
      resolus["choix"],
      (Json::array({{{"id", "confirmation|À confirmer"}, {"titre", "Confirmation › À confirmer"}},
                    {{"id", "sav|SAV à traiter"}, {"titre", "SAV › SAV à traiter"}}})));

  EXPECT_EQ(json(vide_, {"choix", "CRMEspace"}),
            (Json{{"choix", Json::array()}, {"defaut", nullptr}}));
  // Run through hote() rather than json(), since a widget without configuration has to fail with
  // exit code 1.
  const auto statique = hote(partage_, {"choix", "CRMAlertes"});
  EXPECT_EQ(statique.code, 1);
  EXPECT_EQ(statique.erreurs, "hote-widgets : Le widget « CRMAlertes » ne se configure pas.\n");
}

TEST_F(Hote, LesRequetes) {
  // Taken before the request, so that the lower bound on the reload time holds however long the
  // program takes to start and answer.
  const auto avant = host::now();
  const auto timeline = json(partage_, {"requete", "CRMEspace", "timeline", "--choix", "sav"});
  // The example gives two entries: the data as it is now, then the same widget once the snapshot
  // has become too old and counts as offline.
  ASSERT_EQ(timeline["entrees"].size(), 2u);
  const auto& premiere = timeline["entrees"][0]["entree"];
  EXPECT_EQ(premiere["etat"]["cas"], "donnees");
  EXPECT_EQ(premiere["etat"]["espace"]["code"], "sav");
  EXPECT_EQ(premiere["etat"]["horsLigne"], false);
  EXPECT_EQ(timeline["entrees"][1]["entree"]["etat"]["horsLigne"], true);
  // The dates are compared as text. That agrees with their order in time as long as both are
  // written in the same fixed-width form and the same time zone. The reload has to come at least
  // 900 s, or 15 minutes, after the request.
  EXPECT_GE(timeline["rechargement"].get<std::string>(),
            host::formatInternetDateTime(avant + 900s));

  // With no snapshot there is a single entry, and its state is compared as a whole object, so any
  // key besides "cas" would fail the test.
  const auto sans = json(vide_, {"requete", "CRMEspace", "timeline"});
  ASSERT_EQ(sans["entrees"].size(), 1u);
  EXPECT_EQ(sans["entrees"][0]["entree"]["etat"], (Json{{"cas", "pasRelie"}}));

  // A preview is asked for on the folder without a snapshot on purpose: it has to show example
  // data and plan no reload.
  const auto apercu = json(vide_, {"requete", "CRMAlertes", "snapshot", "--apercu"});
  EXPECT_EQ(apercu["entrees"][0]["entree"]["exemple"], true);
  EXPECT_EQ(apercu["rechargement"], nullptr);

  // The choice has to be repeated in each entry, the later offline one included, or the widget
  // would lose its configuration when the timeline moves on.
  const auto chiffre =
      json(partage_, {"requete", "CRMChiffre", "timeline", "--choix", "sav|SAV à traiter"});
  for (const auto& entree : chiffre["entrees"])
    EXPECT_EQ(entree["entree"]["choix"], "sav|SAV à traiter");
}

TEST_F(Hote, LesVues) {
  // The example has six programme lines, but the medium size shows three, each made of a time, a
  // title and a reference. With the three texts of the heading that makes twelve.
  const auto vue = json(partage_, {"vue", "CRMProgramme", "--famille", "medium", "--apparence",
                                   "sombre", "--rendu", "accentue"});
  EXPECT_EQ(
      textes(vue["vue"]),
      (std::vector<std::string>{"CRM", "Programme du jour", textes(vue["vue"])[2], "08:00",
                                "Pose PAC air/eau", "#1240 · Tours", "09:30", "Rappel client",
                                "#1284 · Rennes", "11:00", "Visite technique", "#1291 · Angers"}));
  EXPECT_EQ(vue["vue"]["kind"], "containerBackground");

  // Entries are counted from zero, so "--entree 1" is the second one, which is the offline entry.
  const auto chiffre = json(partage_, {"vue", "CRMChiffre", "--famille", "small", "--choix",
                                       "sav|SAV à traiter", "--entree", "1"});
  EXPECT_EQ(textes(chiffre["vue"]).at(0), "SAV");
  // The first 10 bytes are compared, exactly the length of "Hors ligne", so the check does not
  // depend on whatever follows in that last text.
  EXPECT_EQ(textes(chiffre["vue"]).back().substr(0, 10), "Hors ligne");

  struct Cas {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each case is refused with one exact sentence. For "--entree 5" the answer has two entries, so
  // 0 and 1 would be accepted. The sentence about the size quotes the full name, "systemLarge",
  // although the option was given as "large".
  const Cas erreurs[] = {
      {{"vue", "CRMChiffre", "--famille", "large"},
       "Le widget « CRMChiffre » n’existe pas dans la taille « systemLarge »."},
      {{"vue", "CRMAlertes", "--famille", "medium", "--entree", "5"},
       "Il n’y a pas d’entrée 5 : la réponse en compte 2."},
      {{"vue", "CRMAlertes", "--famille", "enorme"},
       "Taille inconnue : « enorme » (small, medium ou large)."},
      {{"requete", "CRMMeteo", "timeline"}, "Widget inconnu : « CRMMeteo »."},
      {{"requete", "CRMAlertes", "demain"},
       "Requête inconnue : « demain » (placeholder, snapshot ou timeline)."},
  };
  for (const auto& [arguments, message] : erreurs) {
    const auto resultat = hote(partage_, arguments);
    EXPECT_EQ(resultat.code, 1) << message;
    EXPECT_EQ(resultat.erreurs, "hote-widgets : " + message + "\n");
    // Nothing may reach standard output on failure, so that a program reading the answer does not
    // take an error for data.
    EXPECT_EQ(resultat.sortie, "");
  }
  // Unlike vide_, this folder is not created by the setup.
  const auto absent = hote(racine_ / "absent", {"galerie"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_NE(absent.erreurs.find("n’existe pas"), std::string::npos);
}

TEST_F(Hote, LaVerification) {
  const auto bon = hote(partage_, {"verifier"});
  EXPECT_EQ(bon.code, 0);
  // The summary is compared up to the first semicolon, including the space that precedes it. The
  // part that follows is examined separately, by looking for "à jour" in the whole output.
  EXPECT_EQ(bon.sortie.substr(0, bon.sortie.find(';')),
            "Instantané valide : 5 espaces, 15 chiffres, 6 lignes de programme, 4 alertes ");
  EXPECT_NE(bon.sortie.find("à jour"), std::string::npos);

  // The second figure holds the string "3" where a whole number is required. Positions in the
  // reported path count from zero, hence espaces[0].chiffres[1].chiffre.
  std::ofstream(racine_ / "casse.json")
      << R"({"version":1,"relie":true,"espaces":[{"code":"a","libelle":"A","couleur":"","fonce":"","pale":"","chiffres":[{"libelle":"x","chiffre":1},{"libelle":"y","chiffre":"3"}]}]})";
  const auto casse = hote(partage_, {"verifier", (racine_ / "casse.json").string()});
  EXPECT_EQ(casse.code, 1);
  // A refused snapshot is the answer of this command, so the sentence goes to standard output,
  // without the "hote-widgets : " prefix that errors carry, while the exit code is still 1.
  EXPECT_EQ(casse.sortie,
            "Instantané refusé (" + (racine_ / "casse.json").string() +
                ") : un nombre entier est attendu en espaces[0].chiffres[1].chiffre.\n");

  const auto absent = hote(vide_, {"verifier"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_NE(absent.sortie.find("le fichier n’existe pas"), std::string::npos);
}

// The verdict as JSON, for the CRM's own tests: the same reading, the same exit codes.
TEST_F(Hote, LaVerificationEnJson) {
  // The space has a list of figures but no code, which is the missing key the verdict has to name.
  std::ofstream(racine_ / "casse.json")
      << R"({"version":1,"relie":true,"espaces":[{"chiffres":[]}]})";
  // A malformed file, an absent file and a folder given in place of a file. They share exit code 1
  // and are told apart by "probleme"; "chemin" is empty when the fault is not inside the JSON.
  const std::tuple<fs::path, int, Json> cas[] = {
      {racine_ / "casse.json", 1,
       Json{{"valide", false},
            {"fichier", (racine_ / "casse.json").string()},
            {"probleme", "manquant"},
            {"chemin", "espaces[0].code"},
            {"explication", "la clé obligatoire manque ou vaut null"}}},
      {vide_ / "donnees.json", 1,
       Json{{"valide", false},
            {"fichier", (vide_ / "donnees.json").string()},
            {"probleme", "fichierAbsent"},
            {"chemin", ""},
            {"explication", "le fichier n’existe pas"}}},
      {racine_, 1,
       Json{{"valide", false},
            {"fichier", racine_.string()},
            {"probleme", "pasUnFichier"},
            {"chemin", ""},
            {"explication", "ce n’est pas un fichier ordinaire"}}},
  };
  for (const auto& [fichier, code, attendu] : cas) {
    const auto resultat = hote(partage_, {"verifier", "--json", fichier.string()});
    EXPECT_EQ(resultat.code, code) << fichier;
    // Whole objects are compared, so a key added to the verdict or removed from it fails here.
    EXPECT_EQ(Json::parse(resultat.sortie), attendu);
  }

  const auto bon = hote(partage_, {"verifier", "--json"});
  EXPECT_EQ(bon.code, 0);
  auto verdict = Json::parse(bon.sortie);
  // The date is the one value that changes from run to run. It is checked by itself, then erased,
  // so that the rest of the verdict can be compared exactly.
  const auto releve = crm::lireDate(verdict["releveLe"].get<std::string>());
  ASSERT_TRUE(releve.has_value());
  // The setup dated the snapshot 10 minutes back; the minute of tolerance covers the time between
  // the setup and this line.
  EXPECT_LT(abs(host::now() - 10min - *releve), 1min);
  verdict.erase("releveLe");
  EXPECT_EQ(verdict, (Json{{"valide", true},
                           {"fichier", (partage_ / "donnees.json").string()},
                           {"espaces", 5},
                           {"chiffres", 15},
                           {"lignesDeProgramme", 6},
                           {"alertes", 4},
                           {"horsLigne", false},
                           {"relie", true}}));
}

// Both env and the host are named by their full paths, because the PATH given here leads nowhere.
// What cannot be found is then bwrap, which the host looks for by name.
TEST_F(Hote, SansBubblewrapL_ExtensionNeTournePas) {
  // Without bwrap on the path, the host refuses rather than run the extension unconfined.
  const auto resultat = plateforme::executer(
      {"/usr/bin/env", "PATH=/nulle-part", (binaires / "hote-widgets").string(), "--dossier",
       partage_.string(), "galerie"},
      "");
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 1);
  EXPECT_EQ(resultat->sortie, "");
  EXPECT_EQ(resultat->erreurs,
            "hote-widgets : Impossible de lancer bubblewrap (bwrap), sans lequel l’extension ne "
            "tourne pas.\n");
}

// The command line as people type it: global options anywhere, every message French, bad
// bytes refused in one sentence rather than a crash.
TEST_F(Hote, LaLigneDeCommande) {
  const auto apres =
      hote(vide_, {"vue", "CRMAlertes", "--famille", "large", "--dossier", partage_.string()});
  // The fixture passes the empty folder first and the arguments name the example's folder
  // afterwards. The two unread alerts in the title below show that the later option was the one
  // used.
  EXPECT_EQ(apres.code, 0) << apres.erreurs;
  EXPECT_EQ(textes(Json::parse(apres.sortie)["vue"]).at(1), "Alertes · 2 non lues");

  const auto aide = hote(partage_, {"vue", "--help"});
  EXPECT_EQ(aide.code, 0);
  EXPECT_NE(aide.sortie.find("Utilisation : hote-widgets vue [OPTIONS] [kind]"), std::string::npos);
  EXPECT_NE(aide.sortie.find("affiche cette aide"), std::string::npos);

  struct Cas {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Usage errors, each with its exact sentence. In the last two cases the argument is not UTF-8:
  // "\xff" cannot start a character and "\xc3" is the first half of one. Each is shown as the
  // replacement character, bytes EF BF BD, so that the message itself is valid text.
  const Cas erreurs[] = {
      {{},
       "Donnez une commande : galerie, choix, requete, vue, disposer, toucher, rendre, montrer ou "
       "verifier ; voyez hote-widgets --help."},
      {{"rendre", "CRMAlertes", "--famille", "medium"},
       "Il manque le fichier (-o) ; voyez hote-widgets --help."},
      {{"rendre", "CRMAlertes", "--famille", "medium", "-o", "alertes.jpg"},
       "Le fichier « alertes.jpg » doit finir par .png ou .svg."},
      {{"rendre", "CRMAlertes", "--famille", "medium", "--echelle", "4", "-o", "a.png"},
       "L’échelle « 4 » n’est pas 1, 2 ou 3."},
      {{"rendre", "CRMAlertes", "--famille", "medium", "-o", "/nulle-part/a.png"},
       "Le dossier de « /nulle-part/a.png » n’existe pas ou ne peut pas être ouvert."},
      {{"galerie", "--html", "/nulle-part/galerie"},
       "Le dossier de « /nulle-part/galerie » n’existe pas ou ne peut pas être ouvert."},
      {{"rendre", "CRMAlertes", "--famille", "medium", "--echelle", "3", "-o", "a.svg"},
       "Une image SVG est en points : --echelle ne vaut que pour le PNG."},
      {{"galerie", "--bavard"}, "Argument inattendu : « --bavard » ; voyez hote-widgets --help."},
      {{"vue", "CRMAlertes", "--famille"},
       "L’option « --famille » attend une valeur ; voyez hote-widgets --help."},
      {{"vue", "CRMAlertes"}, "Il manque la taille (--famille) ; voyez hote-widgets --help."},
      {{"requete"}, "Il manque le widget (kind) ; voyez hote-widgets --help."},
      {{"vue", "CRMAlertes", "--famille", "medium", "--entree", "deux"},
       "La valeur « deux » de --entree n’est pas un nombre entier positif ou nul."},
      {{"requete", "CRMAlertes", "snapshot", "--choix", "\xff"},
       "L’argument « \xEF\xBF\xBD » n’est pas du texte UTF-8 valide."},
      {{"choix", "CRM\xc3"}, "L’argument « CRM\xEF\xBF\xBD » n’est pas du texte UTF-8 valide."},
  };
  for (const auto& [arguments, message] : erreurs) {
    const auto resultat = hote(partage_, arguments);
    EXPECT_EQ(resultat.code, 1) << message;
    // The error text is compared in full: one sentence, with no usage text after it.
    EXPECT_EQ(resultat.erreurs, "hote-widgets : " + message + "\n");
    EXPECT_EQ(resultat.sortie, "");
  }
}

// A space's code may be empty, and choosing it is not choosing nothing.
TEST_F(Hote, UnChoixVide) {
  // Replaces the example with two spaces, the second having an empty code. Since the first space
  // listed is another one, "Sans code" cannot be reached just by taking the first.
  std::ofstream(partage_ / "donnees.json")
      << R"({"version":1,"relie":true,"espaces":[)"
         R"({"code":"a","libelle":"A","couleur":"","fonce":"","pale":"","chiffres":[]},)"
         R"({"code":"","libelle":"Sans code","couleur":"","fonce":"","pale":"","chiffres":[]}]})";
  const auto vide = json(partage_, {"requete", "CRMEspace", "snapshot", "--choix", ""});
  EXPECT_EQ(vide["entrees"][0]["entree"]["etat"]["espace"]["libelle"], "Sans code");
  // The same request without the option has to settle on something else. A host that treated an
  // empty value like an absent option would give both requests the same answer.
  const auto aucun = json(partage_, {"requete", "CRMEspace", "snapshot"});
  EXPECT_NE(aucun["entrees"][0]["entree"]["etat"].value("espace", Json{}).value("libelle", ""),
            "Sans code");
}

// Text from the snapshot is data: escape sequences in it reach the terminal as visible escapes.
TEST_F(Hote, LeTexteNeCommandePasLeTerminal) {
  auto instantane = Json::parse(std::ifstream(partage_ / "donnees.json"));
  // Holds a window title sequence ended by BEL, a clear-screen sequence, the one-character form of
  // "ESC [" (U+009B, bytes C2 9B) and DEL. The literal is cut into pieces because a hexadecimal
  // escape takes every hexadecimal digit after it: "\x07" directly followed by B would be read as
  // a single number.
  instantane["programme"][0]["titre"] =
      "A\x1b]0;pris\x07"
      "B\x1b[2J"
      "C\xc2\x9b"
      "31mD\x7f";
  std::ofstream(partage_ / "donnees.json") << instantane.dump();
  const std::string attendu = "A\\x1B]0;pris\\x07B\\x1B[2JC\\u009B31mD\\x7F";
  // The same text leaves by two routes, the display meant for people and a JSON answer, and both
  // outputs may end up on a terminal.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"montrer"},
        std::vector<std::string>{"requete", "CRMProgramme", "snapshot"}}) {
    const auto resultat = hote(partage_, arguments);
    EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
    for (const char controle : {'\x1b', '\x07', '\x7f'})
      EXPECT_EQ(resultat.sortie.find(controle), std::string::npos) << arguments[0];
    // Both bytes of U+009B are searched for together, since 9B alone can be part of an ordinary
    // UTF-8 character.
    EXPECT_EQ(resultat.sortie.find("\xc2\x9b"), std::string::npos) << arguments[0];
    if (arguments[0] == "montrer") {
      EXPECT_NE(resultat.sortie.find(attendu), std::string::npos);
    } else {
      // In JSON, the same text as escapes that read back to the same string.
      const auto relu = Json::parse(resultat.sortie);
      // The JSON route has to lose nothing: hiding the controls there may not alter the value a
      // program reads back.
      EXPECT_EQ(relu["entrees"][0]["entree"]["instantane"]["programme"][0]["titre"],
                instantane["programme"][0]["titre"]);
    }
  }
}

// An answer that cannot be written is a failure; a launcher's ignored SIGCHLD changes nothing.
TEST_F(Hote, LaSortieEtLesSignauxDuLanceur) {
  const auto hoteWidgets = (binaires / "hote-widgets").string();
  for (const char* commande : {"galerie", "verifier"}) {
    // Writing to /dev/full fails with "no space left". The paths are passed as the shell's $0, $1
    // and $2 instead of being pasted into the script, so spaces or quotes in them do no harm, and
    // exec makes the exit code the host's own.
    const auto plein =
        plateforme::executer({"sh", "-c", "exec \"$0\" --dossier \"$1\" \"$2\" > /dev/full",
                              hoteWidgets, partage_.string(), commande},
                             "");
    ASSERT_TRUE(plein.has_value());
    EXPECT_EQ(plein->code, 1) << commande;
    EXPECT_EQ(plein->erreurs,
              "hote-widgets : La réponse n’a pas pu être écrite sur la sortie standard.\n");
  }
  // An ignored signal stays ignored across exec. With SIGCHLD ignored, the kernel discards the
  // status of finished children, so a host that kept the setting could not learn how its sandbox
  // ended.
  const auto ignore = plateforme::executer(
      {"env", "--ignore-signal=CHLD", hoteWidgets, "--dossier", partage_.string(), "galerie"}, "");
  ASSERT_TRUE(ignore.has_value());
  EXPECT_EQ(ignore->code, 0) << ignore->erreurs;
  EXPECT_EQ(Json::parse(ignore->sortie).size(), 5u);
}

// In place of the extension, a script that misbehaves: each way it fails is told apart, in one
// sentence, promptly. Answers repeat their request's id: 1 for montrer's first request. The
// scripts use the shell's own commands: the extension may not start processes.
TEST_F(Hote, UneExtensionFautive) {
  // The host starts the widgets-crm that lies beside it. Copying it into a folder of the test's
  // own lets each script take the extension's place without touching the built programs.
  const auto bin = racine_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(binaires / "hote-widgets", bin / "hote-widgets");
  struct Cas {
    std::string script;
    std::string message;
    bool executable = true;
  };
  // Some cases differ by a detail. The script killed after half an answer has to be reported by
  // its signal, not as bad JSON. Exit code 3 comes with the script's own error text, while exit 0
  // without output is a silent stop. The nested case opens 600 lists against a limit of 512. The
  // "erreur" text contains an escape character, which has to come out visible. The last case is
  // not executable, so its script does not run and bwrap reports the failure.
  const Cas cas[] = {
      {"while read l; do :; done", "L’extension n’a pas répondu en 300 ms."},
      {"exec cat /dev/zero", "La réponse de l’extension dépasse 16 Mio."},
      {"printf '{\"id\": 1, \"wid'; kill -KILL $$",
       "L’extension a été arrêtée par le signal 9 (SIGKILL)."},
      {"kill -SEGV $$", "L’extension a été arrêtée par le signal 11 (SIGSEGV)."},
      {"echo 'en panne' >&2; exit 3", "L’extension s’est arrêtée en erreur (code 3) : en panne."},
      {"exit 0", "L’extension s’est arrêtée sans répondre."},
      {"echo pas du JSON", "L’extension a répondu autre chose qu’un objet JSON."},
      {"read l; echo '{\"id\": 2}'",
       "L’extension a répondu dans le désordre : à la requête 2 quand la 1 attendait."},
      {"echo '{\"widgets\": []}'",
       "La réponse de l’extension ne dit pas à quelle requête elle répond."},
      {"i=0; printf '{\"id\":1,\"x\":'; while [ $i -lt 600 ]; do printf '['; i=$((i+1)); done; "
       "echo",
       "La réponse de l’extension s’imbrique sur plus de 512 niveaux."},
      {"echo '{\"id\":1,\"widgets\": [{\"kind\": 1}]}'",
       "La réponse de l’extension n’a pas la forme attendue."},
      {"echo '{\"id\":1,\"widgets\": [{}]}'",
       "La réponse de l’extension n’a pas la forme attendue."},
      {"echo '{\"id\":1,\"widgets\": [{\"kind\": \"k\", \"nom\": \"n\", \"description\": \"d\", "
       "\"familles\": []}]}'",
       "La réponse de l’extension n’a pas la forme attendue."},
      {"echo '{\"id\":1,\"erreur\": \"\\u001b[2J\"}'", "\\x1B[2J"},
      {"true", "Le bac à sable de l’extension n’a pas pu être mis en place : bwrap: execvp ",
       false},
  };
  for (const auto& [script, message, executable] : cas) {
    // The same file is rewritten for each case and keeps the permissions of the previous one. They
    // are therefore set again every time, without which the last case would still be executable.
    std::ofstream(bin / "widgets-crm", std::ios::trunc) << "#!/bin/sh\n" << script << "\n";
    // Readable by all: a host run as root runs its extension as "nobody".
    fs::permissions(bin / "widgets-crm",
                    executable ? static_cast<fs::perms>(0755) : static_cast<fs::perms>(0644));
    // Only the script that never answers gets a short time limit: starting a sandbox on a busy
    // machine may take longer.
    const auto delai = script.starts_with("while read") ? "0.3" : "5";
    // The delay is in seconds: "0.3" is what the first case's message reports as 300 ms.
    const auto resultat = plateforme::executer({(bin / "hote-widgets").string(), "--delai", delai,
                                                "--dossier", partage_.string(), "montrer"},
                                               "");
    ASSERT_TRUE(resultat.has_value());
    EXPECT_EQ(resultat->code, 1) << script;
    // The prefix "hote-widgets : " is 15 bytes long and size() also counts bytes, so accented
    // letters do not shift the cut. The start alone is compared because the last message continues
    // with bwrap's own reason.
    EXPECT_EQ(resultat->erreurs.substr(0, 15 + message.size()), "hote-widgets : " + message)
        << script;
  }
}

// The example's space widget laid out with the real fonts, and where taps lead.
TEST_F(Hote, DisposerEtToucher) {
  // The medium widget measures 364 by 170 points. With 16 points of margin on each side, the
  // content keeps 364 - 32 = 332 by 170 - 32 = 138, which is the root's frame; the second child,
  // at the origin, covers the whole widget.
  const auto dispose = json(partage_, {"disposer", "CRMEspace", "--famille", "medium"});
  const auto& widget = dispose.at("widget");
  EXPECT_EQ(widget.at("width"), 364);
  EXPECT_EQ(widget.at("height"), 170);
  const auto& racine = widget.at("root");
  EXPECT_EQ(racine.at("kind"), "containerBackground");
  EXPECT_EQ(racine.at("frame"), Json::parse(R"({"x":16,"y":16,"width":332,"height":138})"));
  EXPECT_EQ(racine.at("children").at(1).at("frame"),
            Json::parse(R"({"x":0,"y":0,"width":364,"height":170})"));
  // A laid-out tree keeps its elements under "children"; the "content" key that a view may have is
  // not carried over.
  EXPECT_FALSE(racine.contains("content"));

  // Builds the line the host prints for a tap: the address with its path percent-encoded, then a
  // line break. "%2Ffiches%3Fetat%3Da-confirmer" stands for /fiches?etat=a-confirmer.
  const auto lien = [](const char* chemin) {
    return std::string("crm-korvane://ouvrir?chemin=") + chemin + "\n";
  };
  // In the medium size two points at the same height lead to different figures, and a point near
  // the top leads to the root path. In the small size a point near the bottom edge leads to the
  // same page as the first figure of the medium one.
  const std::tuple<const char*, const char*, std::string> touches[] = {
      {"medium", "55,100", lien("%2Ffiches%3Fetat%3Da-confirmer")},
      {"medium", "300,100", lien("%2Ffactures%3Fetat%3Da-encaisser")},
      {"medium", "200,20", lien("%2F")},
      {"small", "20,160", lien("%2Ffiches%3Fetat%3Da-confirmer")},
  };
  for (const auto& [famille, point, url] : touches) {
    const auto resultat =
        hote(partage_, {"toucher", "CRMEspace", "--famille", famille, "--a", point});
    EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
    EXPECT_EQ(resultat.sortie, url) << point;
  }
  // The first point lies just past the right edge, at 364. "-1,10" begins with a dash, yet has to
  // be read as the value of --a and refused for its position. "nan" is refused as a form, because
  // a comparison with it is false and could not place it inside or outside.
  const std::pair<const char*, std::string> erreurs[] = {
      {"364.0001,10", "Le point « 364.0001,10 » est hors du widget, qui mesure 364 × 170 points."},
      {"-1,10", "Le point « -1,10 » est hors du widget, qui mesure 364 × 170 points."},
      {"4x", "Le point « 4x » de --a n’est pas de la forme X,Y (deux nombres, en points)."},
      {"nan,1", "Le point « nan,1 » de --a n’est pas de la forme X,Y (deux nombres, en points)."},
  };
  for (const auto& [point, message] : erreurs) {
    const auto resultat =
        hote(partage_, {"toucher", "CRMEspace", "--famille", "medium", "--a", point});
    EXPECT_EQ(resultat.code, 1);
    EXPECT_EQ(resultat.erreurs, "hote-widgets : " + message + "\n");
  }
}

// An extension that answers a view with a tree no view builds: each bound of the reader, and each
// fault, gives its sentence, and nothing is laid out.
TEST_F(Hote, UnArbreHostile) {
  const auto bin = racine_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(binaires / "hote-widgets", bin / "hote-widgets");
  // The answer's start and end around a tree the script prints.
  const std::string avant = "printf '{\"id\":1,\"date\":\"2026-12-16T08:00:00Z\",\"vue\":'; ";
  // Closes the object that the start opened. Each tree is printed between the two, so the host
  // receives one complete JSON answer on one line and the fault lies in the tree alone.
  const std::string apres = "; echo '}'";
  // Each tree goes past one bound: 70 nested elements against 64, a stack of more than 5000
  // children against 4096 elements, a text of 6600 × 10 = 66000 bytes against 65536. The last tree
  // respects all of these, with six texts of 4000 bytes, and is stopped by the limit on text to
  // measure. Where an expected message has no closing "(à vue)", just its beginning is checked.
  const std::pair<std::string, std::string> cas[] = {
      {"printf '{\"kind\":\"marquee\"}'",
       "Arbre de vue refusé : genre d’élément inconnu « marquee » (à vue)."},
      {"printf '{\"kind\":\"frame\",\"width\":-3,\"alignment\":\"center\",\"children\":[{\"kind\":"
       "\"spacer\"}]}'",
       "Arbre de vue refusé : « width » doit être un nombre de 0 à 1000000, pas -3 (à vue)."},
      {"i=0; while [ $i -lt 70 ]; do printf '{\"kind\":\"opacity\",\"opacity\":1,\"children\":[';"
       " i=$((i+1)); done; printf '{\"kind\":\"spacer\"}'; i=0; while [ $i -lt 70 ]; do printf "
       "']}'; i=$((i+1)); done",
       "Arbre de vue refusé : l’arbre a plus de 64 niveaux d’éléments"},
      {"printf "
       "'{\"kind\":\"hstack\",\"alignment\":\"center\",\"children\":[{\"kind\":\"spacer\"}'; "
       "i=0; while [ $i -lt 5000 ]; do printf ',{\"kind\":\"spacer\"}'; i=$((i+1)); done; printf "
       "']}'",
       "Arbre de vue refusé : l’arbre a plus de 4096 éléments"},
      {"printf '{\"kind\":\"text\",\"string\":\"'; i=0; while [ $i -lt 6600 ]; do printf "
       "aaaaaaaaaa; i=$((i+1)); done; printf '\"}'",
       "Arbre de vue refusé : « string » a plus de 65536 octets (à vue)."},
      // Long words wrapped at every width, lines unlimited: refused before Pango spends minutes.
      {"printf '{\"kind\":\"fixedSize\",\"horizontal\":false,\"vertical\":true,\"children\":"
       "[{\"kind\":\"hstack\",\"alignment\":\"center\",\"children\":['; j=0; while [ $j -lt "
       "6 ]; do [ $j -gt 0 ] && printf ,; printf '{\"kind\":\"text\",\"string\":\"'; i=0; "
       "while [ $i -lt 4000 ]; do printf a; i=$((i+1)); done; printf '\"}'; j=$((j+1)); done; "
       "printf ']}]}'",
       "La vue demande trop de texte à mesurer : elle n’est pas disposée."},
  };
  for (const auto& [arbre, message] : cas) {
    // The script reads the request before it answers, so that the host does not find the pipe
    // closed while it is still writing.
    std::ofstream(bin / "widgets-crm", std::ios::trunc) << "#!/bin/sh\nread l\n"
                                                        << avant << arbre << apres << "\n";
    fs::permissions(bin / "widgets-crm", static_cast<fs::perms>(0755));
    // Finding what lies under a tap also needs the layout, so both commands have to refuse the
    // same tree with the same sentence.
    for (const bool toucher : {false, true}) {
      std::vector<std::string> commande{(bin / "hote-widgets").string(),
                                        "--dossier",
                                        partage_.string(),
                                        toucher ? "toucher" : "disposer",
                                        "CRMEspace",
                                        "--famille",
                                        "medium"};
      if (toucher) commande.insert(commande.end(), {"--a", "1,1"});
      const auto resultat = plateforme::executer(commande, "");
      ASSERT_TRUE(resultat.has_value());
      EXPECT_EQ(resultat->code, 1) << arbre;
      EXPECT_EQ(resultat->sortie, "") << arbre;
      EXPECT_EQ(resultat->erreurs.substr(0, 15 + message.size()), "hote-widgets : " + message)
          << arbre;
    }
  }
}

// The sandbox itself: a probe started like the extension may read the snapshot, and nothing
// else it should not, even when whoever starts it holds a descriptor and ignores or blocks
// signals; run as root (as in CI), it proves the program holds none of root's powers.
TEST_F(Hote, LeBacASable) {
  // Placed beside the shared folder, not inside it: readable by the test, but outside what the
  // sandbox is given.
  const auto voisin = racine_ / "secret.txt";
  std::ofstream(voisin) << "à ne pas lire";
  // A real listener, so that a refused connection is due to the sandbox and not to a port where
  // nobody answers. Unlike the file opened below, it is closed on exec and does not count among
  // the inherited descriptors.
  const int ecoute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(ecoute, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  ASSERT_EQ(bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(listen(ecoute, 1), 0);
  // The port was left at zero, so the kernel chose a free one at bind. It is read back here to be
  // passed to the probe, converted from network byte order.
  ASSERT_EQ(getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille), 0);

  const int herite = open(voisin.c_str(), O_RDONLY);  // no O_CLOEXEC: inherited by default
  // Ignored signals and the blocked mask both survive exec, so without a reset on the way the
  // probe would find them as they are set here. The previous handler and mask are kept, to be put
  // back afterwards.
  const auto pipeAvant = std::signal(SIGPIPE, SIG_IGN);
  sigset_t usr1, avant;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &avant);

  plateforme::BacASable bac;
  bac.dossierPartage = partage_;
  bac.strict = true;
  bac.programme = binaires / "sonde";
  const auto resultat = plateforme::executer(
      plateforme::commandeBwrap(
          bac, {bac.programme.string(), voisin.string(), std::to_string(ntohs(adresse.sin_port))}),
      "");
  // The test process is put back in order before the first assertion on the result, since a failed
  // ASSERT leaves the function at once and the tests that follow would inherit the changes.
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  std::signal(SIGPIPE, pipeAvant);
  close(herite);
  close(ecoute);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 0) << resultat->erreurs;
  EXPECT_TRUE(resultat->lance);
#if defined(__SANITIZE_ADDRESS__)
  const std::string processus = "possible";  // the leak check needs one at exit
#else
  const std::string processus = "impossible";
#endif
  // The whole report is compared, so the rows, their order and their number all count. The last
  // row matters as much as the refusals: the snapshot has to be readable, or a sandbox that
  // blocked everything would pass.
  EXPECT_EQ(resultat->sortie,
            "lecture du voisin : impossible\n"
            "écriture dans le partage : impossible\n"
            "écriture dans le bac à sable : impossible\n"
            "connexion au port local : impossible\n"
            "identité de root : impossible\n"
            "capacités : aucune\n"
            "remontage du partage en écriture : impossible\n"
            "écriture d’un réglage du noyau : impossible\n"
            "trousseau de clés de l’utilisateur : impossible\n"
            "création d’un processus : " +
                processus +
                "\n"
                "descripteurs hérités : 0\n"
                "signaux ignorés ou bloqués : aucun\n"
                "mode de /dev/null : impossible\n"
                "variables du lanceur : aucune\n"
                "options du bac à sable : cachées\n"
                "lecture de l’instantané : possible\n");
  // Checked from outside as well, rather than relying on the probe's own account of its attempt to
  // write.
  EXPECT_FALSE(fs::exists(partage_ / "ecrit-par-la-sonde"));
}

// Links planted in the shared folder are not followed outside it: inside the sandbox they point
// into the sandbox's own empty home or nowhere, so a snapshot elsewhere on the machine stays
// unread, whichever way the link is written.
TEST_F(Hote, LesLiensDuPartageNeSortentPas) {
  const auto secret = racine_ / "secret.json";
  // The target is a valid snapshot, so if the probe cannot read it, the cause is the link and not
  // the content.
  fs::copy_file(partage_ / "donnees.json", secret);
  fs::remove(partage_ / "donnees.json");
  fs::create_directory_symlink(racine_, partage_ / "dehors");
  // Three ways to name the same file: an absolute path, a relative path that climbs out of the
  // folder, and a path through the directory link made just above.
  const fs::path liens[] = {secret, "../secret.json", "dehors/secret.json"};
  for (const auto& lien : liens) {
    // On the first pass the file is already gone; removing a file that does not exist is not an
    // error, so the loop needs no special case.
    fs::remove(partage_ / "donnees.json");
    fs::create_symlink(lien, partage_ / "donnees.json");
    ASSERT_TRUE(fs::exists(partage_ / "donnees.json")) << lien;  // readable from outside

    plateforme::BacASable bac;
    bac.dossierPartage = partage_;
    bac.strict = true;
    bac.programme = binaires / "sonde";
    // The probe takes the same arguments as in LeBacASable. The port, 9, merely fills its place:
    // the connection row is not examined here.
    const auto resultat = plateforme::executer(
        plateforme::commandeBwrap(bac, {bac.programme.string(), secret.string(), "9"}), "");
    ASSERT_TRUE(resultat.has_value());
    EXPECT_NE(resultat->sortie.find("lecture du voisin : impossible\n"), std::string::npos) << lien;
    EXPECT_NE(resultat->sortie.find("lecture de l’instantané : impossible\n"), std::string::npos)
        << lien;
  }
}

// The system-call filter: each call a reader never needs fails with EPERM (ENOSYS where the
// C library then takes an older path, or for another architecture's entry), and what the
// extension needs still works. Arguments are ones the kernel would refuse otherwise, so the
// answers are the filter's.
TEST_F(Hote, LeFiltreDesAppels) {
#if defined(__SANITIZE_ADDRESS__)
  // ESRCH means that the call got past the filter and that the kernel found no such process, which
  // is the sign that tracing is allowed in this build.
  const std::string trace = "ESRCH";  // the leak check traces the program's threads at exit
#else
  const std::string trace = "EPERM";
#endif
  // In the order in which the probe prints its lines. Some rows form pairs: setting a limit is
  // refused while reading one succeeds. The "bits hauts" row repeats TIOCSTI with high bits set,
  // which the kernel ignores in an ioctl request, so the filter has to ignore them too. The rows
  // marked "réussi" keep the filter from passing by refusing everything.
  const std::pair<std::string, std::string> attendus[] = {
      {"socket AF_UNIX", "EPERM"},
      {"socket AF_INET", "EPERM"},
      {"socketpair", "EPERM"},
      {"ptrace", trace},
      {"process_vm_readv", "EPERM"},
      {"process_vm_writev", "EPERM"},
      {"pidfd_getfd", "EPERM"},
      {"perf_event_open", "EPERM"},
      {"mount", "EPERM"},
      {"umount2", "EPERM"},
      {"pivot_root", "EPERM"},
      {"chroot", "EPERM"},
      {"open_tree", "EPERM"},
      {"fsopen", "EPERM"},
      {"fsconfig", "EPERM"},
      {"fsmount", "EPERM"},
      {"fspick", "EPERM"},
      {"move_mount", "EPERM"},
      {"mount_setattr", "EPERM"},
      {"unshare", "EPERM"},
      {"setns", "EPERM"},
      {"keyctl", "EPERM"},
      {"add_key", "EPERM"},
      {"request_key", "EPERM"},
      {"bpf", "EPERM"},
      {"userfaultfd", "EPERM"},
      {"kexec_load", "EPERM"},
      {"init_module", "EPERM"},
      {"open_by_handle_at", "EPERM"},
      {"name_to_handle_at", "EPERM"},
      {"set_mempolicy", "EPERM"},
      {"move_pages", "EPERM"},
      {"ioctl TIOCSTI", "EPERM"},
      {"ioctl TIOCSTI, bits hauts", "EPERM"},
      {"ioctl TIOCLINUX", "EPERM"},
      {"personality PER_BSD", "EPERM"},
      {"clone CLONE_NEWNS", "EPERM"},
      {"clone CLONE_NEWCGROUP", "EPERM"},
      {"clone CLONE_NEWUTS", "EPERM"},
      {"clone CLONE_NEWIPC", "EPERM"},
      {"clone CLONE_NEWUSER", "EPERM"},
      {"clone CLONE_NEWPID", "EPERM"},
      {"clone CLONE_NEWNET", "EPERM"},
      {"clone3", "ENOSYS"},
      {"io_uring_setup", "ENOSYS"},
      {"io_uring_enter", "ENOSYS"},
      {"io_uring_register", "ENOSYS"},
      {"chmod", "EPERM"},
      {"fchmod", "EPERM"},
      {"fchmodat", "EPERM"},
      {"fchmodat2", "ENOSYS"},
      {"chown", "EPERM"},
      {"fchownat", "EPERM"},
      {"utimensat", "EPERM"},
      {"setxattr", "EPERM"},
      {"getxattr", "EPERM"},
      {"memfd_create", "EPERM"},
      {"shmget", "EPERM"},
      {"msgget", "EPERM"},
      {"semget", "EPERM"},
      {"mq_open", "EPERM"},
      {"inotify_init1", "EPERM"},
      {"io_setup", "EPERM"},
      {"io_submit", "EPERM"},
      {"rt_sigqueueinfo", "EPERM"},
      {"fcntl F_SETPIPE_SZ", "EPERM"},
      {"prlimit64 nouvelle limite", "EPERM"},
      {"setrlimit", "EPERM"},
      {"appel x32", "ENOSYS"},
      {"appel 32 bits", "ENOSYS"},
      {"mmap", "réussi"},
      {"clock_gettime", "réussi"},
      {"futex", "réussi"},
      {"lecture de l’instantané", "réussi"},
      {"écriture dans son tube", "réussi"},
      {"lecture d’une limite", "réussi"},
  };
  plateforme::BacASable bac;
  bac.dossierPartage = partage_;
  bac.strict = true;
  bac.programme = binaires / "sonde";
  // With the single argument "appels" the probe runs its list of system calls instead of the
  // access checks of LeBacASable.
  const auto resultat =
      plateforme::executer(plateforme::commandeBwrap(bac, {bac.programme.string(), "appels"}), "");
  ASSERT_TRUE(resultat.has_value());
  ASSERT_EQ(resultat->code, 0) << resultat->erreurs;
  std::istringstream lignes(resultat->sortie);
  for (const auto& [appel, effet] : attendus) {
    std::string ligne;
    // Lines are matched by position, so a missing one stops the test here, with the name of the
    // call that was expected.
    ASSERT_TRUE(std::getline(lignes, ligne)) << appel;
    // Some kernels have no 32-bit entry at all: the call faults before any filter.
    if (appel == "appel 32 bits" && ligne == appel + " : pas d’entrée 32 bits") continue;
    EXPECT_EQ(ligne, appel + " : " + effet);
  }
  std::string reste;
  // No line may be left over: a call added to the probe needs its row in the table above.
  EXPECT_FALSE(std::getline(lignes, reste)) << reste;
}

// Folders whose mount would hand the program more than one folder are refused before anything
// starts, with the reason.
TEST_F(Hote, LesDossiersQuiNeSeMontentPas) {
  const std::pair<std::string, std::string> cas[] = {
      {"/", "c’est la racine du système"},
      {"/proc", "c’est un système de fichiers du noyau"},
      {"/sys", "c’est un système de fichiers du noyau"},
      {"/dev/pts", "c’est un système de fichiers du noyau"},
  };
  for (const auto& [dossier, raison] : cas) {
    const auto resultat = hote(dossier, {"galerie"});
    EXPECT_EQ(resultat.code, 1) << dossier;
    // The sentence quotes the folder and gives the reason that applies to it, so the right kind of
    // refusal is checked and not merely the exit code.
    EXPECT_EQ(resultat.erreurs, "hote-widgets : Le dossier « " + dossier +
                                    " » ne peut pas être monté dans le bac à sable : " + raison +
                                    ".\n");
    EXPECT_EQ(resultat.sortie, "");
  }
}

TEST_F(Hote, UnDossierAvecUnMontageDessousEstRefuse) {
  if (geteuid() != 0) GTEST_SKIP() << "monter un système de fichiers demande d’être root";
  // The folder has to exist beforehand to serve as the mount point. The mount belongs to the
  // namespace of the command below and disappears with it, so the temporary folder can be removed
  // as usual.
  fs::create_directories(partage_ / "sous");
  // In a mount namespace of its own, so that the machine's mounts are left alone.
  const auto resultat = plateforme::executer(
      {"unshare", "--mount", "--propagation", "private", "sh", "-c",
       "mount -t tmpfs aucun \"$1/sous\" && exec \"$2\" --dossier \"$1\" galerie", "sh",
       partage_.string(), (binaires / "hote-widgets").string()},
      "");
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 1);
  EXPECT_EQ(resultat->erreurs,
            "hote-widgets : Le dossier « " + partage_.string() +
                " » ne peut pas être monté dans le bac à sable : un autre système de fichiers y "
                "est monté, en « " +
                (partage_ / "sous").string() + " ».\n");
}

// A user without an entry in the user database, with a home from HOME: the host and the
// extension look in the same home, which need not hold a shared folder yet. Needs root, to take
// another user id; the programs are copied where that user can reach them.
class SansEntree : public Hote {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps the test's body from running. It comes before anything is
    // created, so an ordinary user's run leaves nothing half prepared.
    if (geteuid() != 0) GTEST_SKIP() << "prendre un autre identifiant demande d’être root";
    // Overriding SetUp hides the base one, which has to be called by hand for the shared folder
    // and the snapshot to exist.
    Hote::SetUp();
    // The other user has to be able to enter the temporary folder and list it, but not write to
    // it: everyone but the owner gets read and traverse rights.
    fs::permissions(racine_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(racine_ / "bin");
    for (const char* programme : {"hote-widgets", "widgets-crm", "sonde"})
      fs::copy_file(binaires / programme, racine_ / "bin" / programme);
  }
  // Runs a copied program as user and group 54321. setpriv changes the identity first, then env
  // sets HOME and any further variables, then the program starts. A command that could not be run
  // gives an empty result without marking the test as failed, so callers have to check what they
  // get back.
  plateforme::Resultat enTantQue(const fs::path& maison, std::vector<std::string> arguments,
                                 const std::string& programme = "hote-widgets",
                                 const std::vector<std::string>& variables = {}) {
    // The supplementary groups are dropped too; without that, the process would keep root's groups
    // and the access rights that come with them.
    std::vector<std::string> commande{"setpriv",        "--reuid=54321", "--regid=54321",
                                      "--clear-groups", "env",           "HOME=" + maison.string()};
    // Variables go before the program's path, because env takes the first word that is not an
    // assignment as the command to run.
    commande.insert(commande.end(), variables.begin(), variables.end());
    commande.push_back((racine_ / "bin" / programme).string());
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    return plateforme::executer(commande, "").value_or(plateforme::Resultat{});
  }
};

TEST_F(SansEntree, LaMaisonDuHoteEstCelleDeL_Extension) {
  const auto maison = racine_ / "maison";
  fs::create_directories(maison);
  // No shared folder yet: the gallery and the not-connected state, no error.
  const auto galerie = enTantQue(maison, {"galerie"});
  EXPECT_EQ(galerie.code, 0) << galerie.erreurs;
  EXPECT_EQ(Json::parse(galerie.sortie).size(), 5u);
  const auto sans = enTantQue(maison, {"requete", "CRMAlertes", "snapshot"});
  ASSERT_EQ(sans.code, 0) << sans.erreurs;
  EXPECT_EQ(Json::parse(sans.sortie)["entrees"][0]["entree"]["instantane"], nullptr);
  // Answering may not create the shared folder as a side effect: the home is left as it was.
  EXPECT_FALSE(fs::exists(maison / "Library"));

  // The folder named on the command line, mounted under that home.
  const auto avec =
      enTantQue(maison, {"--dossier", partage_.string(), "requete", "CRMAlertes", "snapshot"});
  ASSERT_EQ(avec.code, 0) << avec.erreurs;
  // The two unread alerts of the example show that the extension read the folder named on the
  // command line, and not the home, which has no snapshot.
  EXPECT_EQ(Json::parse(avec.sortie)["entrees"][0]["entree"]["instantane"]["nonLues"], 2);

  // Three spellings of the same folder. The message names "/" for each of them, so the path has to
  // be resolved before it is compared.
  for (const char* racine : {"/", "/.", "/tmp/.."}) {
    const auto refus = enTantQue(racine, {"galerie"});
    EXPECT_EQ(refus.code, 1) << racine;
    EXPECT_EQ(refus.erreurs,
              "hote-widgets : Le dossier personnel « / » ne peut pas accueillir le dossier partagé "
              ": le bac à sable le remplace par un "
              "dossier vide, ce qui cacherait tout le système.\n");
  }
}

// The sandbox's rows that depend on who starts it, run again by an unprivileged user: this
// executable, copied where that user can reach it, runs them as 54321.
TEST_F(SansEntree, LeBacASableD_UnUtilisateur) {
  // The link leads to the executable that is running now, so the copy holds exactly these tests,
  // wherever the build placed them.
  fs::copy_file("/proc/self/exe", racine_ / "bin" / "tests_integration");
  // The example is copied as well, because the other user may have no right to enter the folder
  // where the repository lies.
  fs::copy_file(exempleDeDonnees, racine_ / "donnees.json");
  fs::permissions(racine_ / "donnees.json", static_cast<fs::perms>(0644));
  const auto maison = racine_ / "maison";
  fs::create_directories(maison);
  // The home also serves as TMPDIR for the second run, whose tests create their own folders in it,
  // so user 54321 has to be able to write there.
  fs::permissions(maison, fs::perms::all);
  const auto resultat = enTantQue(
      maison,
      {"--gtest_filter=Hote.LeBacASable:Hote.LeFiltreDesAppels:SessionTest.LesFilsSontBornes:"
       "SessionTest.LaMemoirePartageeCompte:SessionTest."
       "UnExcesDeProcesseurSuspendLesRedemarrages"},
      "tests_integration",
      {"WCRM_BINAIRES=" + (racine_ / "bin").string(),
       "WCRM_EXEMPLE=" + (racine_ / "donnees.json").string(), "TMPDIR=" + maison.string()});
  // On failure, the output of the second run is shown in full, since it names the inner test that
  // failed.
  EXPECT_EQ(resultat.code, 0) << resultat.sortie << resultat.erreurs;
  // The number of tests is checked because a filter that matches nothing still exits with 0: a
  // renamed test would otherwise drop out of this run unnoticed. Adding a test to the filter means
  // changing the count here.
  EXPECT_NE(resultat.sortie.find("[==========] 5 tests from 2 test suites ran."), std::string::npos)
      << resultat.sortie;
}

}  // namespace
