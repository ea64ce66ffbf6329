// The Debian package as a user's system takes it: lintian's verdict, the desktop files and manual
// pages checked by their own validators once unpacked, every option the programs' help lists
// found in their manual page, the control fields, the copyright, and exactly the files installed,
// with their modes. The package is built once by the CTest fixture `paquet` (tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plateforme/processus.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path paquet = WCRM_PAQUET;
const fs::path binaires = WCRM_BINAIRES;

// A command run to its end, its output and errors captured.
plateforme::Resultat lancer(const std::vector<std::string>& commande) {
  auto resultat = plateforme::executer(commande, "");
  EXPECT_TRUE(resultat.has_value()) << commande.front() << " n’a pas pu être lancé";
  return resultat.value_or(plateforme::Resultat{-1, {}, {}, false});
}

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> toutes;
  std::istringstream flux(texte);
  for (std::string ligne; std::getline(flux, ligne);) toutes.push_back(ligne);
  return toutes;
}

std::string lire(const fs::path& fichier) {
  std::ifstream flux(fichier, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

// The package unpacked once for every test, as dpkg would install it under /.
class Paquet : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    racine_ = new crm::test::DossierTemporaire;
    const auto deballe = lancer({"dpkg-deb", "-x", paquet.string(), racine().string()});
    ASSERT_EQ(deballe.code, 0) << deballe.erreurs;
  }
  static void TearDownTestSuite() {
    delete racine_;
    racine_ = nullptr;
  }
  static const fs::path& racine() { return racine_->chemin(); }

  static crm::test::DossierTemporaire* racine_;
};
crm::test::DossierTemporaire* Paquet::racine_ = nullptr;

TEST(Lintian, NeSignaleAucuneErreur) {
  const auto verdict = lancer({"lintian", "--no-cfg", "--display-info", paquet.string()});
  const auto sortie = verdict.sortie + verdict.erreurs;
  for (const auto& ligne : lignes(sortie)) {
    EXPECT_FALSE(ligne.starts_with("E: ")) << ligne << "\n\nlintian a dit :\n" << sortie;
  }
  EXPECT_LE(verdict.code, 1) << sortie;  // 1 only for tags at or above the failure level
}

TEST_F(Paquet, LEntreeDuBureauEstValide) {
  const auto entree = racine() / "usr/share/applications/fr.korvane.BureauWidgets.desktop";
  const auto verdict = lancer({"desktop-file-validate", entree.string()});
  EXPECT_EQ(verdict.code, 0);
  EXPECT_EQ(verdict.sortie + verdict.erreurs, "");
  const auto texte = lire(entree);
  for (const char* cle :
       {"\nName=Widgets du CRM\n", "\nExec=bureau-widgets\n", "\nIcon=fr.korvane.BureauWidgets\n",
        "\nCategories=Office;\n", "\nStartupWMClass=bureau-widgets\n"}) {
    EXPECT_NE(texte.find(cle), std::string::npos) << cle;
  }
}

TEST_F(Paquet, LesMetadonneesAppStreamSontValides) {
  const auto metadonnees = racine() / "usr/share/metainfo/fr.korvane.BureauWidgets.metainfo.xml";
  const auto verdict = lancer({"appstreamcli", "validate", "--no-net", metadonnees.string()});
  EXPECT_EQ(verdict.code, 0) << verdict.sortie << verdict.erreurs;
  // Only the summary line: no error, warning or information.
  for (const auto& ligne : lignes(verdict.sortie + verdict.erreurs)) {
    if (ligne.empty()) continue;
    EXPECT_NE(ligne.find("Validation was successful"), std::string::npos) << ligne;
  }
}

TEST_F(Paquet, LesPagesDeManuelSontPropres) {
  for (const char* page : {"hote-widgets", "bureau-widgets"}) {
    const auto fichier = racine() / "usr/share/man/man1" / (std::string(page) + ".1.gz");
    const auto verdict = lancer({"mandoc", "-T", "lint", "-W", "warning", fichier.string()});
    EXPECT_EQ(verdict.code, 0) << page;
    EXPECT_EQ(verdict.sortie + verdict.erreurs, "") << page;
  }
}

// The page as a terminal shows it, without the overstrikes of bold and underline; `format` is
// mandoc's, `ascii` or `utf8` (an overstruck character may then be several bytes).
std::string pageRendue(const fs::path& fichier, const char* format = "ascii") {
  const auto rendu = lancer({"mandoc", "-T", format, fichier.string()});
  std::string texte;
  for (const char c : rendu.sortie) {
    if (c == '\b') {
      while (!texte.empty() && (static_cast<unsigned char>(texte.back()) & 0xC0) == 0x80) {
        texte.pop_back();
      }
      if (!texte.empty()) texte.pop_back();
    } else {
      texte += c;
    }
  }
  return texte;
}

// The board's page says what its primary menu offers and how a second start of the user's board
// ends, with the sentences the board says; read as one line, whatever the page's wrapping.
TEST_F(Paquet, LeManuelDuBureauDitSonMenuEtSonUnicite) {
  auto page = pageRendue(racine() / "usr/share/man/man1/bureau-widgets.1.gz", "utf8");
  // The page's unbreakable spaces (before French punctuation) read as spaces.
  for (std::size_t i; (i = page.find("\u00a0")) != std::string::npos;) page.replace(i, 2, " ");
  std::string ligne;
  for (const char c : page) {
    if (std::isspace(static_cast<unsigned char>(c)) && (ligne.empty() || ligne.back() == ' ')) {
      continue;
    }
    ligne += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  }
  for (const char* attendu :
       {"F10 Ouvre le menu principal : « Lancer à l’ouverture de session », une case cochée",
        "« À propos de Widgets du CRM »",
        "un second lancement amène la fenêtre du premier au premier plan",
        "s’arrête aussitôt avec le code de sortie 0",
        "« Le bureau déjà ouvert dans cette session ne répond pas. »",
        "la variable passe avant la base des utilisateurs",
        "dans le dossier personnel que donne la base des utilisateurs"}) {
    EXPECT_NE(ligne.find(attendu), std::string::npos) << attendu << "\n" << ligne;
  }
}

// The options and commands a `--help` lists: the first word of each line of its "Options" and
// "Commandes" sections, each of an option's spellings.
std::vector<std::string> nomsDeLAide(const std::string& aide) {
  std::vector<std::string> noms;
  std::string section;
  for (const auto& ligne : lignes(aide)) {
    if (!ligne.empty() && ligne.front() != ' ') {
      section = ligne;
      continue;
    }
    if (!section.starts_with("Options") && !section.starts_with("Commandes")) continue;
    std::istringstream mots(ligne);
    std::string premier;
    if (!(mots >> premier)) continue;
    std::istringstream orthographes(premier);
    for (std::string nom; std::getline(orthographes, nom, ',');) noms.push_back(nom);
  }
  return noms;
}

TEST_F(Paquet, ChaqueOptionEtCommandeDeLAideEstDansLeManuel) {
  struct Cas {
    const char* programme;
    std::vector<std::string> arguments;
  };
  const std::vector<Cas> cas = {
      {"bureau-widgets", {"--help"}},           {"hote-widgets", {"--help"}},
      {"hote-widgets", {"galerie", "--help"}},  {"hote-widgets", {"choix", "--help"}},
      {"hote-widgets", {"requete", "--help"}},  {"hote-widgets", {"vue", "--help"}},
      {"hote-widgets", {"disposer", "--help"}}, {"hote-widgets", {"toucher", "--help"}},
      {"hote-widgets", {"rendre", "--help"}},   {"hote-widgets", {"montrer", "--help"}},
      {"hote-widgets", {"verifier", "--help"}},
  };
  std::map<std::string, std::string> pages;
  for (const auto& [programme, arguments] : cas) {
    if (!pages.contains(programme)) {
      pages[programme] =
          pageRendue(racine() / "usr/share/man/man1" / (std::string(programme) + ".1.gz"));
    }
    std::vector<std::string> commande{(binaires / programme).string()};
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    const auto aide = lancer(commande);
    ASSERT_EQ(aide.code, 0) << programme << " " << arguments.front() << aide.erreurs;
    const auto noms = nomsDeLAide(aide.sortie);
    EXPECT_FALSE(noms.empty()) << aide.sortie;
    for (const auto& nom : noms) {
      // As a word of its own: "--a" is not found inside "--apercu".
      const std::regex mot("(^|[^-A-Za-z])" + std::regex_replace(nom, std::regex("-"), "\\-") +
                           "($|[^-A-Za-z])");
      EXPECT_TRUE(std::regex_search(pages[programme], mot))
          << programme << " " << arguments.front() << " : « " << nom
          << " » manque à sa page de manuel";
    }
  }
}

TEST(ChampsDuPaquet, DisentCeQuIlFautPourLeLancer) {
  const auto champ = [](const char* nom) {
    auto valeur = lancer({"dpkg-deb", "-f", paquet.string(), nom}).sortie;
    while (!valeur.empty() && valeur.back() == '\n') valeur.pop_back();
    return valeur;
  };
  EXPECT_EQ(champ("Package"), "widgets-crm");
  EXPECT_EQ(champ("Version"), WCRM_VERSION);
  EXPECT_EQ(champ("Priority"), "optional");
  EXPECT_EQ(champ("Homepage"), "https://korvane.fr/widgets-crm/");
  EXPECT_NE(champ("Maintainer").find('@'), std::string::npos);

  const auto description = lignes(champ("Description"));
  ASSERT_GT(description.size(), 2u);
  EXPECT_EQ(description.front(), "widgets du CRM d’intervention, sur le bureau");

  // Each dependency as a name of its own in the list, whatever version it asks.
  const auto nomme = [](const std::string& liste, const std::string& nom) {
    return std::regex_search(liste, std::regex("(^|, )" + nom + "( \\(|,|$)"));
  };
  const auto depends = champ("Depends");
  for (const char* requis : {"bubblewrap", "fonts-inter", "fonts-material-design-icons-iconfont",
                             "libgtk-4-1", "libadwaita-1-0", "libc6", "libstdc\\+\\+6"}) {
    EXPECT_TRUE(nomme(depends, requis)) << requis << " manque à : " << depends;
  }
  // The sandbox passes --disable-userns, which bubblewrap knows from 0.8.0.
  EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )bubblewrap \(>= 0\.8\.0\)(,|$))")))
      << depends;
  const auto recommends = champ("Recommends");
  for (const char* conseille : {"fonts-dejavu-core", "fonts-noto-color-emoji"}) {
    EXPECT_TRUE(nomme(recommends, conseille)) << conseille << " manque à : " << recommends;
  }
}

TEST_F(Paquet, LeCopyrightPorteLaLicenceDeNunito) {
  const auto copyright = lire(racine() / "usr/share/doc/widgets-crm/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  EXPECT_NE(copyright.find("\nFiles: usr/share/widgets-crm/fonts/*\n"), std::string::npos);
  EXPECT_NE(copyright.find("The Nunito Project Authors"), std::string::npos);
  EXPECT_NE(copyright.find("\nLicense: OFL-1.1\n"), std::string::npos);
  EXPECT_NE(copyright.find("Tous droits réservés"), std::string::npos);
  // The licence's whole text, each line indented as the format wants it.
  const auto licence = lire(WCRM_LICENCE_NUNITO);
  ASSERT_NE(licence.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
  for (auto ligne : lignes(licence)) {
    while (!ligne.empty() && (ligne.back() == ' ' || ligne.back() == '\r')) ligne.pop_back();
    const auto attendue = "\n " + (ligne.empty() ? std::string(".") : ligne) + "\n";
    EXPECT_NE(copyright.find(attendue), std::string::npos) << ligne;
  }
}

TEST_F(Paquet, LeJournalDesChangementsEstCeluiDeCetteVersion) {
  const auto journal =
      lancer({"zcat", (racine() / "usr/share/doc/widgets-crm/changelog.gz").string()});
  EXPECT_TRUE(journal.sortie.starts_with("widgets-crm (" WCRM_VERSION ") ")) << journal.sortie;
}

// Each entry of `dpkg-deb -c`: its mode and owner, and its path without the leading ".".
struct Entree {
  std::string mode;
  std::string proprietaire;
  std::string chemin;
};
std::vector<Entree> contenu() {
  std::vector<Entree> entrees;
  for (const auto& ligne : lignes(lancer({"dpkg-deb", "-c", paquet.string()}).sortie)) {
    std::istringstream champs(ligne);
    Entree e;
    std::string taille, jour, heure;
    champs >> e.mode >> e.proprietaire >> taille >> jour >> heure;
    std::getline(champs >> std::ws, e.chemin);
    if (e.chemin.starts_with(".")) e.chemin.erase(0, 1);
    entrees.push_back(e);
  }
  return entrees;
}

TEST(ContenuDuPaquet, EstExactementCeQuiSInstalle) {
  // Every file the package installs, by name or by the folder whose files it may hold.
  std::set<std::string> attendus = {
      "/usr/bin/bureau-widgets",
      "/usr/bin/hote-widgets",
      "/usr/libexec/widgets-crm/widgets-crm",
      "/usr/share/applications/fr.korvane.BureauWidgets.desktop",
      "/usr/share/metainfo/fr.korvane.BureauWidgets.metainfo.xml",
      "/usr/share/icons/hicolor/scalable/apps/fr.korvane.BureauWidgets.svg",
      "/usr/share/man/man1/bureau-widgets.1.gz",
      "/usr/share/man/man1/hote-widgets.1.gz",
      "/usr/share/doc/widgets-crm/copyright",
      "/usr/share/doc/widgets-crm/changelog.gz",
      "/usr/share/doc/widgets-crm/README.md",
  };
  for (const int taille : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const auto cote = std::to_string(taille);
    attendus.insert("/usr/share/icons/hicolor/" + cote + "x" + cote +
                    "/apps/fr.korvane.BureauWidgets.png");
  }
  for (const char* sous : {"latin", "latin-ext"}) {
    for (const int graisse : {400, 600, 700, 800, 900}) {
      attendus.insert("/usr/share/widgets-crm/fonts/nunito-" + std::string(sous) + "-" +
                      std::to_string(graisse) + "-normal.ttf");
    }
  }
  const std::regex documentation(R"(/usr/share/doc/widgets-crm/(docs/)?[a-z_]+\.(md|png))");

  std::set<std::string> trouves;
  for (const auto& e : contenu()) {
    EXPECT_EQ(e.proprietaire, "root/root") << e.chemin;
    if (e.mode.front() == 'd') {
      EXPECT_EQ(e.mode, "drwxr-xr-x") << e.chemin;
      continue;
    }
    trouves.insert(e.chemin);
    const bool programme =
        e.chemin.starts_with("/usr/bin/") || e.chemin.starts_with("/usr/libexec/");
    EXPECT_EQ(e.mode, programme ? "-rwxr-xr-x" : "-rw-r--r--") << e.chemin;
    EXPECT_TRUE(attendus.contains(e.chemin) || std::regex_match(e.chemin, documentation))
        << "le paquet installe « " << e.chemin << " », qui n’est pas attendu";
  }
  for (const auto& attendu : attendus) {
    EXPECT_TRUE(trouves.contains(attendu)) << "le paquet n’installe pas « " << attendu << " »";
  }
}

// The installed programs are stripped: no symbol table, no debugging sections.
TEST_F(Paquet, LesProgrammesSontDepouilles) {
  for (const char* programme :
       {"usr/bin/bureau-widgets", "usr/bin/hote-widgets", "usr/libexec/widgets-crm/widgets-crm"}) {
    const auto sections = lancer({"readelf", "-S", "-W", (racine() / programme).string()});
    ASSERT_EQ(sections.code, 0) << programme << sections.erreurs;
    EXPECT_EQ(sections.sortie.find(".symtab"), std::string::npos) << programme;
    EXPECT_EQ(sections.sortie.find(".debug_"), std::string::npos) << programme;
  }
}

}  // namespace
