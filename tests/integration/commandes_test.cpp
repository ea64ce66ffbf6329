// The host program's commands on the example folder: what each prints, and its French sentences.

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
#include "tests/integration/hote.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace hote_test {
namespace {

// The array is compared position by position, so the order in which the widgets are listed is part
// of what is checked. The size assertion is fatal because the loop then indexes that many entries.
TEST_F(Hote, LaGalerie) {
  const auto galerie = json(partage_, {"galerie"});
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
    EXPECT_EQ(galerie[i]["familles"], familles);
    // Only the two widgets that take a choice carry this key. The others must leave it out
    // altogether: a key present with a null value would still count as contained and fail here.
    EXPECT_EQ(galerie[i].contains("intention"), kind == "CRMEspace" || kind == "CRMChiffre");
  }
  EXPECT_EQ(galerie[3]["intention"], "Chiffre du CRM");
  EXPECT_EQ(galerie[3]["parametre"], "Chiffre");
  EXPECT_EQ(galerie[3]["description"],
            "Un seul chiffre, celui que vous choisissez (clic droit › Modifier le widget).");
}

// A choice is named by an id. For CRMEspace it is a space's code; for CRMChiffre it is the space's
// code and the figure's label joined by a bar, as in "sav|SAV à traiter".
TEST_F(Hote, LesChoix) {
  const auto espaces = json(partage_, {"choix", "CRMEspace"});
  ASSERT_EQ(espaces["choix"].size(), 5u);
  EXPECT_EQ(espaces["choix"][1], (Json{{"id", "confirmation"}, {"titre", "Confirmation"}}));
  EXPECT_EQ(espaces["defaut"]["id"], "ensemble");

  // Resolving saved ids drops the ones that no longer match anything, here "inconnu", without an
  // error. The answer does not follow the order of the request either: sav is asked for first, yet
  // confirmation comes back first.
  const auto resolus = json(partage_, {"choix", "CRMChiffre", "--ids", "sav|SAV à traiter",
                                       "inconnu", "confirmation|À confirmer"});
  EXPECT_EQ(
      resolus["choix"],
      (Json::array({{{"id", "confirmation|À confirmer"}, {"titre", "Confirmation › À confirmer"}},
                    {{"id", "sav|SAV à traiter"}, {"titre", "SAV › SAV à traiter"}}})));

  // With no snapshot in the folder there is nothing to choose from, and the default is an explicit
  // null rather than a missing key.
  EXPECT_EQ(json(vide_, {"choix", "CRMEspace"}),
            (Json{{"choix", Json::array()}, {"defaut", nullptr}}));
  // A widget that takes no choice is an error, not an empty list, so a caller can tell it from a
  // folder without data.
  const auto statique = hote(partage_, {"choix", "CRMAlertes"});
  EXPECT_EQ(statique.code, 1);
  EXPECT_EQ(statique.erreurs, "hote-widgets : Le widget « CRMAlertes » ne se configure pas.\n");
}

TEST_F(Hote, LesRequetes) {
  // Taken before the host starts, so that the reload time, which the host counts from its own
  // later clock, cannot fall below this instant plus 900 seconds.
  const auto avant = host::now();
  const auto timeline = json(partage_, {"requete", "CRMEspace", "timeline", "--choix", "sav"});
  // One answer covers two moments: the first entry shows the data as current, the second shows the
  // same widget once the data counts as offline. The size check is fatal because both entries are
  // read below.
  ASSERT_EQ(timeline["entrees"].size(), 2u);
  const auto& premiere = timeline["entrees"][0]["entree"];
  EXPECT_EQ(premiere["etat"]["cas"], "donnees");
  EXPECT_EQ(premiere["etat"]["espace"]["code"], "sav");
  EXPECT_EQ(premiere["etat"]["horsLigne"], false);
  EXPECT_EQ(timeline["entrees"][1]["entree"]["etat"]["horsLigne"], true);
  // The dates are compared as text, which sorts like time only while both sides keep the same
  // fixed-width form and the same time zone.
  EXPECT_GE(timeline["rechargement"].get<std::string>(),
            host::formatInternetDateTime(avant + 900s));

  // The state is compared as a whole object, so an unlinked widget must carry its case and nothing
  // else, no leftover space for instance.
  const auto sans = json(vide_, {"requete", "CRMEspace", "timeline"});
  ASSERT_EQ(sans["entrees"].size(), 1u);
  EXPECT_EQ(sans["entrees"][0]["entree"]["etat"], (Json{{"cas", "pasRelie"}}));

  // A preview is answered even from a folder without a snapshot: the entry is flagged as an
  // example. A snapshot request sets no reload time, hence the null.
  const auto apercu = json(vide_, {"requete", "CRMAlertes", "snapshot", "--apercu"});
  EXPECT_EQ(apercu["entrees"][0]["entree"]["exemple"], true);
  EXPECT_EQ(apercu["rechargement"], nullptr);

  const auto chiffre =
      json(partage_, {"requete", "CRMChiffre", "timeline", "--choix", "sav|SAV à traiter"});
  for (const auto& entree : chiffre["entrees"])
    EXPECT_EQ(entree["entree"]["choix"], "sav|SAV à traiter");
}

TEST_F(Hote, LesVues) {
  const auto vue = json(partage_, {"vue", "CRMProgramme", "--famille", "medium", "--apparence",
                                   "sombre", "--rendu", "accentue"});
  // The third text is compared with itself, so its wording is left free while its place in the
  // list is kept. After the three heading texts, each programme line gives three more: time,
  // title, detail. The example holds six lines, as the verification test counts them, and the
  // medium size shows three, which makes 3 + 3 × 3 = 12 texts.
  EXPECT_EQ(
      textes(vue["vue"]),
      (std::vector<std::string>{"CRM", "Programme du jour", textes(vue["vue"])[2], "08:00",
                                "Pose PAC air/eau", "#1240 · Tours", "09:30", "Rappel client",
                                "#1284 · Rennes", "11:00", "Visite technique", "#1291 · Angers"}));
  EXPECT_EQ(vue["vue"]["kind"], "containerBackground");

  // Entries are numbered from zero, so 1 asks for the second one, the offline entry of the
  // timeline.
  const auto chiffre = json(partage_, {"vue", "CRMChiffre", "--famille", "small", "--choix",
                                       "sav|SAV à traiter", "--entree", "1"});
  EXPECT_EQ(textes(chiffre["vue"]).at(0), "SAV");
  // Only the first 10 bytes are compared, the length of "Hors ligne"; whatever follows it in the
  // same text is not checked.
  EXPECT_EQ(textes(chiffre["vue"]).back().substr(0, 10), "Hors ligne");

  struct Cas {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Messages are stored without the program's prefix and the final newline, which the loop adds.
  // The size is typed in its short form but named in full in the refusal: "large" becomes
  // "systemLarge". Entry 5 is refused because a response of 2 entries only has 0 and 1.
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
    // Nothing may reach the standard output on failure, so a program reading JSON from it never
    // receives part of an answer.
    EXPECT_EQ(resultat.sortie, "");
  }
  const auto absent = hote(racine_ / "absent", {"galerie"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_NE(absent.erreurs.find("n’existe pas"), std::string::npos);
}

TEST_F(Hote, LaVerification) {
  const auto bon = hote(partage_, {"verifier"});
  EXPECT_EQ(bon.code, 0);
  // The text is cut at the first semicolon, which leaves the trailing space in the expected
  // string. What follows depends on the age of the data, so it is only searched for "à jour".
  EXPECT_EQ(bon.sortie.substr(0, bon.sortie.find(';')),
            "Instantané valide : 5 espaces, 15 chiffres, 6 lignes de programme, 4 alertes ");
  EXPECT_NE(bon.sortie.find("à jour"), std::string::npos);

  // The first figure is a valid number and the second is the string "3", so the path in the
  // refusal must point to index 1, counted from zero. The surrounding folder holds a valid
  // snapshot, which shows that the file named on the command line is the one judged.
  std::ofstream(racine_ / "casse.json")
      << R"({"version":1,"relie":true,"espaces":[{"code":"a","libelle":"A","couleur":"","fonce":"","pale":"","chiffres":[{"libelle":"x","chiffre":1},{"libelle":"y","chiffre":"3"}]}]})";
  const auto casse = hote(partage_, {"verifier", (racine_ / "casse.json").string()});
  EXPECT_EQ(casse.code, 1);
  // A refusal is the command's answer, so it goes to the standard output, with exit code 1 to tell
  // it from a valid verdict.
  EXPECT_EQ(casse.sortie,
            "Instantané refusé (" + (racine_ / "casse.json").string() +
                ") : un nombre entier est attendu en espaces[0].chiffres[1].chiffre.\n");

  const auto absent = hote(vide_, {"verifier"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_NE(absent.sortie.find("le fichier n’existe pas"), std::string::npos);
}

// The verdict as JSON, for the CRM's own tests: the same reading, the same exit codes.
TEST_F(Hote, LaVerificationEnJson) {
  std::ofstream(racine_ / "casse.json")
      << R"({"version":1,"relie":true,"espaces":[{"chiffres":[]}]})";
  // Three kinds of fault: a key missing inside the file, no file at all, and a folder in place of
  // a file. "chemin" locates a key within the JSON, so it is empty when the file itself is at
  // fault.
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
    EXPECT_EQ(Json::parse(resultat.sortie), attendu);
  }

  const auto bon = hote(partage_, {"verifier", "--json"});
  EXPECT_EQ(bon.code, 0);
  auto verdict = Json::parse(bon.sortie);
  // The reading time changes with every run, so it is checked apart: ten minutes before now, give
  // or take one. It is then erased so that the rest of the verdict can be compared whole, which
  // also catches an unexpected extra key.
  const auto releve = crm::lireDate(verdict["releveLe"].get<std::string>());
  ASSERT_TRUE(releve.has_value());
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

// The command line as people type it: global options anywhere, every message French, bad
// bytes refused in one sentence rather than a crash.
TEST_F(Hote, LaLigneDeCommande) {
  // The folder is given after the command here, and it must win over vide_: the alerts counted
  // below come from partage_.
  const auto apres =
      hote(vide_, {"vue", "CRMAlertes", "--famille", "large", "--dossier", partage_.string()});
  EXPECT_EQ(apres.code, 0) << apres.erreurs;
  EXPECT_EQ(textes(Json::parse(apres.sortie)["vue"]).at(1), "Alertes · 2 non lues");

  // Help that was asked for is a success, printed on the standard output, unlike the usage errors
  // below.
  const auto aide = hote(partage_, {"vue", "--help"});
  EXPECT_EQ(aide.code, 0);
  EXPECT_NE(aide.sortie.find("Utilisation : hote-widgets vue [OPTIONS] [kind]"), std::string::npos);
  EXPECT_NE(aide.sortie.find("affiche cette aide"), std::string::npos);

  struct Cas {
    std::vector<std::string> arguments;
    std::string message;
  };
  // A second command name is refused as a stray argument, whether or not the options of "toucher"
  // precede it, so two commands never run from one line. The last two cases hold a byte that
  // cannot appear in UTF-8 and a two-byte sequence cut short. The sentence shows each as U+FFFD,
  // whose UTF-8 form is EF BF BD, so the message itself stays valid text.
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
      {{"toucher", "CRMEspace", "rendre"},
       "Argument inattendu : « rendre » ; voyez hote-widgets --help."},
      {{"toucher", "CRMEspace", "--famille", "medium", "--a", "1,1", "rendre", "CRMEspace", "-o",
        "a.png"},
       "Argument inattendu : « rendre » ; voyez hote-widgets --help."},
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
    EXPECT_EQ(resultat.erreurs, "hote-widgets : " + message + "\n");
    EXPECT_EQ(resultat.sortie, "");
  }
}

// A space's code may be empty, and choosing it is not choosing nothing.
TEST_F(Hote, UnChoixVide) {
  // The space with the empty code comes second, so simply falling back on the first space would
  // not pass for finding it.
  std::ofstream(partage_ / "donnees.json")
      << R"({"version":1,"relie":true,"espaces":[)"
         R"({"code":"a","libelle":"A","couleur":"","fonce":"","pale":"","chiffres":[]},)"
         R"({"code":"","libelle":"Sans code","couleur":"","fonce":"","pale":"","chiffres":[]}]})";
  const auto vide = json(partage_, {"requete", "CRMEspace", "snapshot", "--choix", ""});
  EXPECT_EQ(vide["entrees"][0]["entree"]["etat"]["espace"]["libelle"], "Sans code");
  // Without the option no choice is made at all, and that must not match the space whose code is
  // empty.
  const auto aucun = json(partage_, {"requete", "CRMEspace", "snapshot"});
  EXPECT_NE(aucun["entrees"][0]["entree"]["etat"].value("espace", Json{}).value("libelle", ""),
            "Sans code");
}

// The example's space widget laid out with the real fonts, and where taps lead.
TEST_F(Hote, DisposerEtToucher) {
  const auto dispose = json(partage_, {"disposer", "CRMEspace", "--famille", "medium"});
  const auto& widget = dispose.at("widget");
  EXPECT_EQ(widget.at("width"), 364);
  EXPECT_EQ(widget.at("height"), 170);
  const auto& racine = widget.at("root");
  EXPECT_EQ(racine.at("kind"), "containerBackground");
  // The content is inset by 16 points on each side: 364 − 32 = 332 wide and 170 − 32 = 138 high.
  // The second child, checked next, starts at 0,0 and fills the whole widget, so it is not held
  // within that inset.
  EXPECT_EQ(racine.at("frame"), Json::parse(R"({"x":16,"y":16,"width":332,"height":138})"));
  EXPECT_EQ(racine.at("children").at(1).at("frame"),
            Json::parse(R"({"x":0,"y":0,"width":364,"height":170})"));
  EXPECT_FALSE(racine.contains("content"));

  // The path is passed already percent-encoded: "%2Ffiches%3Fetat%3Da-confirmer" stands for
  // "/fiches?etat=a-confirmer". The newline is there because the command ends its answer with one.
  const auto lien = [](const char* chemin) {
    return std::string("crm-korvane://ouvrir?chemin=") + chemin + "\n";
  };
  // In the medium size, two points at the same height lead to different pages, so the horizontal
  // position decides; the point near the top leads to "/". The small size is also tried, near its
  // lower left.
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
  // The first point is a hair beyond the 364-point width, so the bound is not rounded. "-1,10"
  // must be read as the value of --a and not as another option. "nan" is refused as malformed
  // before any bounds check, since every ordering comparison with a NaN is false.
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

}  // namespace
}  // namespace hote_test
