// The package's programs as a user runs them: unpacked, in a sandbox that hides every tree of the
// building machine, with an empty home. They draw what the build tree's programs draw, byte for
// byte; moved elsewhere they still do; a part taken away is said in one sentence; and nothing of
// the building machine is written in them.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/instant.hpp"
#include "tests/paquet/bac_d_essai.hpp"
#include "tests/paquet/paquet_deballe.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;
using crm::test::PaquetDeballe;

const fs::path binaires = WCRM_BINAIRES;

std::string lire(const fs::path& fichier) {
  std::ifstream lu(fichier, std::ios::binary);
  std::ostringstream octets;
  octets << lu.rdbuf();
  return octets.str();
}

// Every file below `dossier`, by its path from there, with its bytes.
std::map<std::string, std::string> fichiers(const fs::path& dossier) {
  std::map<std::string, std::string> tous;
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    if (entree.is_regular_file()) {
      tous[entree.path().lexically_relative(dossier).string()] = lire(entree.path());
    }
  }
  return tous;
}

class Installe : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(paquet().echec(), "");
    // The repository's example, read 10 minutes ago, copied out of the source tree.
    fs::create_directories(partage_);
    std::ifstream exemple(WCRM_EXEMPLE);
    auto instantane = Json::parse(exemple);
    instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - 10min);
    std::ofstream(partage_ / "donnees.json") << instantane.dump();
    const auto pourquoi = bac_.imbricationImpossible();
    if (!pourquoi.empty() && geteuid() != 0) {
      GTEST_SKIP() << "bubblewrap cannot run inside bubblewrap for this user: " << pourquoi;
    }
    ASSERT_EQ(pourquoi, "");
  }

  static const PaquetDeballe& paquet() { return PaquetDeballe::lui(); }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
  crm::test::BacDEssai bac_{racine_ / "maison", paquet().bin()};
};

// The trees of the building machine are there outside and out of reach inside; the home, as the
// environment and the user database say it, is the test's own, and empty.
TEST_F(Installe, LeBacCacheLaMachineQuiConstruit) {
  for (const auto& temoin : crm::test::temoinsDuBatisseur) {
    EXPECT_TRUE(fs::exists(temoin)) << temoin;
  }
  EXPECT_EQ(bac_.atteints(crm::test::temoinsDuBatisseur), "");
  // What the installed programs read of the machine is in reach.
  EXPECT_EQ(bac_.atteints({paquet().bin() / "hote-widgets", "/usr/bin/bwrap"}),
            (paquet().bin() / "hote-widgets").string() + "\n/usr/bin/bwrap\n");
  const auto maison = bac_.executer({"/bin/sh", "-c",
                                     "printf '%s\\n' \"$HOME\" \"$XDG_CONFIG_HOME\" \"$PWD\"; "
                                     "getent passwd \"$(id -u)\" | cut -d: -f6; "
                                     "find \"$HOME\" -type f; command -v hote-widgets"});
  EXPECT_EQ(maison.code, 0) << maison.erreurs;
  EXPECT_EQ(maison.sortie, bac_.maison().string() + "\n" + (bac_.maison() / ".config").string() +
                               "\n" + bac_.maison().string() + "\n" + bac_.maison().string() +
                               "\n" + (paquet().bin() / "hote-widgets").string() + "\n");
}

// The same gallery from the package in the sandbox and from the build tree outside, every
// picture and the page equal byte for byte. What a widget shows depends on the minute (the
// snapshot's age, the day's programme): both run within one minute, else again.
TEST_F(Installe, LaGalerieEstLaMemeOctetPourOctet) {
  const auto installee = racine_ / "installee";
  const auto construite = racine_ / "construite";
  for (int essai = 0; essai < 3; ++essai) {
    fs::remove_all(installee);
    fs::remove_all(construite);
    const auto minute = floor<minutes>(system_clock::now());
    const auto dedans = bac_.executer(
        {"hote-widgets", "--dossier", partage_.string(), "galerie", "--html", installee.string()});
    ASSERT_EQ(dedans.code, 0) << dedans.erreurs;
    const auto dehors =
        plateforme::executer({(binaires / "hote-widgets").string(), "--dossier", partage_.string(),
                              "galerie", "--html", construite.string()},
                             "");
    ASSERT_TRUE(dehors && dehors->code == 0) << (dehors ? dehors->erreurs : "");
    auto dit = dehors->sortie;
    dit.replace(dit.find(construite.string()), construite.string().size(), installee.string());
    EXPECT_EQ(dedans.sortie, dit);
    if (floor<minutes>(system_clock::now()) == minute) break;
  }
  const auto attendus = fichiers(construite);
  const auto vus = fichiers(installee);
  ASSERT_GT(attendus.size(), 50u);
  ASSERT_TRUE(attendus.contains("index.html"));
  ASSERT_TRUE(attendus.contains("planche.png"));
  std::vector<std::string> nomsAttendus, nomsVus;
  for (const auto& [nom, octets] : attendus) nomsAttendus.push_back(nom);
  for (const auto& [nom, octets] : vus) nomsVus.push_back(nom);
  ASSERT_EQ(nomsVus, nomsAttendus);
  for (const auto& [nom, octets] : attendus) {
    EXPECT_TRUE(vus.at(nom) == octets) << nom << " differs";
  }
}

// The unpacked usr/ moved under another prefix still draws; without its extension or its fonts,
// each program says which in one sentence and stops.
TEST_F(Installe, AilleursEtIncompletSurLePaquet) {
  const auto prefixe = racine_ / "opt" / "ailleurs";
  fs::create_directories(prefixe.parent_path());
  const auto copie = plateforme::executer({"cp", "-a", paquet().usr().string(), prefixe.string()});
  ASSERT_TRUE(copie && copie->code == 0) << (copie ? copie->erreurs : "");
  const auto bin = prefixe / "bin";
  const auto extension = prefixe / "libexec" / "widgets-crm" / "widgets-crm";
  const auto polices = prefixe / "share" / "widgets-crm" / "fonts";
  const std::string conseil = " ; réinstallez widgets-crm, ou reconstruisez-le depuis ses sources.";
  const auto image = racine_ / "espace.png";
  const struct {
    const char* quoi;
    fs::path retire;
    int code;
    std::string erreurs;
  } cas[] = {
      {"déplacé", {}, 0, ""},
      {"sans extension", extension, 1,
       "hote-widgets : L’extension est introuvable : « " + extension.string() +
           " » n’est pas un fichier" + conseil + "\n"},
      {"sans polices", polices, 1,
       "hote-widgets : Les polices de la boîte à outils manquent : « " +
           (polices / "nunito-latin-400-normal.ttf").string() + " » et 9 autres" + conseil + "\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    const auto garde = racine_ / "garde";
    if (!c.retire.empty()) fs::rename(c.retire, garde);
    fs::remove(image);
    const auto fait =
        bac_.executer({(bin / "hote-widgets").string(), "--dossier", partage_.string(), "rendre",
                       "CRMEspace", "--famille", "medium", "-o", image.string()});
    EXPECT_EQ(fait.code, c.code);
    EXPECT_EQ(fait.erreurs, c.erreurs);
    EXPECT_EQ(fs::exists(image), c.code == 0);
    if (!c.retire.empty()) fs::rename(garde, c.retire);
  }
  // Drawn from the moved prefix as from the build tree.
  const auto reference = racine_ / "reference.png";
  const auto dehors =
      plateforme::executer({(binaires / "hote-widgets").string(), "--dossier", partage_.string(),
                            "rendre", "CRMEspace", "--famille", "medium", "-o", reference.string()},
                           "");
  ASSERT_TRUE(dehors && dehors->code == 0);
  const auto deplace =
      bac_.executer({(bin / "hote-widgets").string(), "--dossier", partage_.string(), "rendre",
                     "CRMEspace", "--famille", "medium", "-o", image.string()});
  ASSERT_EQ(deplace.code, 0) << deplace.erreurs;
  EXPECT_TRUE(lire(image) == lire(reference));
}

// No path of the building machine in the packaged programs' bytes: its sources, its build tree,
// the building user's home and the font cache the setup filled.
TEST_F(Installe, AucunCheminDeLaMachineQuiConstruit) {
  const char* maison = std::getenv("HOME");
  std::vector<std::pair<const char*, std::string>> chemins = {
      {"sources", WCRM_SOURCES},
      {"construction", WCRM_CONSTRUCTION},
      {"cache des polices", WCRM_CACHE_POLICES},
  };
  // A home of "/" would be in every path.
  if (maison && std::string(maison).size() > 1)
    chemins.emplace_back("maison", std::string(maison) + "/");
  std::size_t vus = 0;
  for (const auto& entree : fs::recursive_directory_iterator(paquet().usr())) {
    if (!entree.is_regular_file() || entree.is_symlink()) continue;
    const auto chemin = entree.path();
    const bool programme =
        (fs::status(chemin).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (!programme) continue;
    ++vus;
    const auto octets = lire(chemin);
    for (const auto& [quoi, texte] : chemins) {
      EXPECT_EQ(octets.find(texte), std::string::npos)
          << chemin.lexically_relative(paquet().racine()) << " holds the " << quoi << ": " << texte;
    }
  }
  EXPECT_EQ(vus, 3u);
}

}  // namespace
