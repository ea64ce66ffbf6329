// The live board, run for real under an X server of the test's own: what it shows is compared
// pixel for pixel with what `hote-widgets rendre` draws of the same entry.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "bureau/planche.hpp"
#include "host/instant.hpp"
#include "tests/bureau/bureau.hpp"
#include "tests/bureau/ecran.hpp"
#include "tests/bureau/portail.hpp"
#include "tests/bureau/processus.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

using test::binaires;
using test::Bureau;
using test::fond;

// The board on each display it runs on, X11 and Wayland, with no code of its own for either.
class SurChaqueEcran : public Bureau, public testing::WithParamInterface<test::Affichage> {
 protected:
  void SetUp() override {
    Bureau::SetUp();
    affichage_ = GetParam();
    // The window opens with the keyboard on its first widget, ringed just outside its rounded
    // corners, inside the square the comparison takes: the ring is the keyboard's, not the
    // widget's drawing.
    fs::create_directories(configuration_ / "gtk-4.0");
    std::ofstream(configuration_ / "gtk-4.0" / "gtk.css") << "* { outline-color: transparent; }\n";
  }
};

INSTANTIATE_TEST_SUITE_P(Bureau, SurChaqueEcran,
                         testing::Values(test::Affichage::x11, test::Affichage::wayland),
                         [](const testing::TestParamInfo<test::Affichage>& parametre) {
                           return parametre.param == test::Affichage::x11 ? "X11" : "Wayland";
                         });

TEST_P(SurChaqueEcran, LeWidgetEstDessineCommeLeRendu) {
  const struct {
    const char* widget;
    const char* kind;
    const char* famille;
    int echelle;
    bool sombre;
  } cas[] = {
      {"CRMEspace:medium", "CRMEspace", "medium", 1, false},
      {"CRMChiffre:small", "CRMChiffre", "small", 2, true},
      {"CRMAlertes:large", "CRMAlertes", "large", 2, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.widget);
    // GTK's own dark preference, as a desktop sets it.
    fs::create_directories(configuration_ / "gtk-4.0");
    std::ofstream(configuration_ / "gtk-4.0" / "settings.ini")
        << "[Settings]\ngtk-application-prefer-dark-theme=" << (c.sombre ? "true" : "false")
        << "\n";
    demarrer({c.widget}, c.echelle);
    const auto attendu = rendu(c.kind, c.famille, c.sombre ? "sombre" : "clair");
    EXPECT_TRUE(test::attendre([&] { return montre(attendu, c.sombre ? fondSombre : fondClair); }))
        << dernierEcart_ << " pixels differ";
    bureau_.reset();
    ecran_.reset();
  }
}

// The window opens big enough for every widget of its board, whole above the button bar,
// whatever the display adds to it (a title bar GTK draws itself under Wayland).
TEST_P(SurChaqueEcran, LaPremiereFenetreMontreChaqueWidgetEntier) {
  const struct {
    const char* quoi;
    std::vector<std::string> widgets;
  } cas[] = {
      {"le bureau par défaut", {}},
      {"trois rangées", {"CRMAlertes:large", "CRMEspaces:large", "CRMChiffre:small"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    demarrer(c.widgets);
    std::vector<std::pair<std::string, std::string>> attendus;
    for (const auto& w : c.widgets) {
      attendus.emplace_back(w.substr(0, w.find(':')), w.substr(w.find(':') + 1));
    }
    if (c.widgets.empty()) {
      attendus = {{"CRMEspace", "medium"},
                  {"CRMProgramme", "medium"},
                  {"CRMEspaces", "medium"},
                  {"CRMChiffre", "small"},
                  {"CRMAlertes", "medium"}};
    }
    for (const auto& [kind, famille] : attendus) {
      SCOPED_TRACE(kind + ":" + famille);
      const auto image = rendu(kind, famille);
      EXPECT_TRUE(test::attendre(
          [&] { return static_cast<bool>(test::trouver(image, ecran_->image(), fond(fondClair))); },
          10s));
    }
    bureau_.reset();
    ecran_.reset();
  }
}

TEST_F(Bureau, UnDemarrageImpossibleEstDitEnUnePhrase) {
  const struct {
    std::vector<std::string> arguments;
    bool ecran;
    std::string phrase;
  } cas[] = {
      {{"--dossier", (racine_ / "absent").string()},
       true,
       "Le dossier « " + (racine_ / "absent").string() + " » n’existe pas."},
      {{"CRMMeteo"},
       true,
       "Widget inconnu : « CRMMeteo » (CRMEspace, CRMProgramme, CRMEspaces, CRMChiffre, "
       "CRMAlertes)."},
      {{"CRMChiffre:large"},
       true,
       "Le widget « Un chiffre du CRM » n’existe pas dans la taille large."},
      {{"CRMEspace"},
       false,
       "Aucun écran n’est joignable : le bureau des widgets a besoin d’une session graphique."},
  };
  for (const auto& c : cas) {
    std::unique_ptr<test::Ecran> ecran;
    if (c.ecran) ecran = std::make_unique<test::Ecran>(640, 480);
    if (!c.ecran) unsetenv("DISPLAY");
    std::vector<std::string> commande{(binaires / "bureau-widgets").string()};
    if (c.arguments.front() != "--dossier")
      commande.insert(commande.end(), {"--dossier", partage_.string()});
    commande.insert(commande.end(), c.arguments.begin(), c.arguments.end());
    const auto fait = plateforme::executer(commande, "");
    ASSERT_TRUE(fait);
    EXPECT_EQ(fait->code, 1) << c.phrase;
    EXPECT_NE(fait->erreurs.find("bureau-widgets : " + c.phrase + "\n"), std::string::npos)
        << fait->erreurs;
  }
}

// The desktop's portal says dark, then light, then has no preference (GTK's setting, dark,
// decides).
TEST_F(Bureau, L_ApparenceSuitLeBureau) {
  fs::create_directories(configuration_ / "gtk-4.0");
  std::ofstream(configuration_ / "gtk-4.0" / "settings.ini")
      << "[Settings]\ngtk-application-prefer-dark-theme=true\n";
  test::Portail portail(2);
  demarrer({"CRMEspace:medium"});
  const auto clair = rendu("CRMEspace", "medium", "clair");
  const auto sombre = rendu("CRMEspace", "medium", "sombre");
  EXPECT_TRUE(test::attendre([&] { return montre(clair, fondClair); })) << dernierEcart_;
  portail.changer(1);
  EXPECT_TRUE(test::attendre([&] { return montre(sombre, fondSombre); })) << dernierEcart_;
  portail.changer(2);
  EXPECT_TRUE(test::attendre([&] { return montre(clair, fondClair); })) << dernierEcart_;
  portail.changer(0);
  EXPECT_TRUE(test::attendre([&] { return montre(sombre, fondSombre); })) << dernierEcart_;
}

TEST_F(Bureau, UnPortailSansReadOneEstLuAussi) {
  test::Portail portail(1, false);
  demarrer({"CRMEspace:medium"});
  const auto sombre = rendu("CRMEspace", "medium", "sombre");
  EXPECT_TRUE(test::attendre([&] { return montre(sombre, fondSombre); })) << dernierEcart_;
}

TEST_F(Bureau, UnClicOuvreLeLienDeLaTuile) {
  // A handler of the CRM's scheme that writes down what it is given.
  const auto recu = fauxCRM();

  demarrer({"CRMEspace:medium"});
  const auto image = rendu("CRMEspace", "medium");
  ASSERT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
  // The second figure tile, and what the toolkit says a tap there opens.
  const auto touche =
      plateforme::executer({(binaires / "hote-widgets").string(), "--dossier", partage_.string(),
                            "toucher", "CRMEspace", "--famille", "medium", "--a", "120,100"},
                           "");
  ASSERT_TRUE(touche && touche->code == 0);
  EXPECT_NE(touche->sortie.find("crm-korvane://ouvrir?chemin="), std::string::npos);
  const auto ici =
      std::to_string(x_ + margePlanche + 120) + " " + std::to_string(y_ + margePlanche + 100);
  ASSERT_EQ(std::system(("xdotool mousemove --sync " + ici + " click 1").c_str()), 0);
  std::string lu;
  EXPECT_TRUE(test::attendre([&] {
    std::ifstream f(recu);
    lu.assign(std::istreambuf_iterator<char>(f), {});
    return !lu.empty();
  }));
  EXPECT_EQ(lu, touche->sortie);
  // A double click, once the first click is past the desktop's double-click time, opens it once
  // more, not twice.
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(std::system("xdotool click --repeat 2 --delay 80 1"), 0);
  EXPECT_TRUE(test::attendre([&] {
    std::ifstream f(recu);
    lu.assign(std::istreambuf_iterator<char>(f), {});
    return lu.size() > touche->sortie.size();
  }));
  std::this_thread::sleep_for(500ms);
  std::ifstream f(recu);
  lu.assign(std::istreambuf_iterator<char>(f), {});
  EXPECT_EQ(lu, touche->sortie + touche->sortie);
}

TEST_F(Bureau, SansApplicationPourLesLiensUnAvisEtRienNeCasse) {
  demarrer({"CRMEspace:medium"});
  const auto image = rendu("CRMEspace", "medium");
  ASSERT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
  const auto ici =
      std::to_string(x_ + margePlanche + 120) + " " + std::to_string(y_ + margePlanche + 100);
  ASSERT_EQ(std::system(("xdotool mousemove --sync " + ici + " click 1").c_str()), 0);
  // The notice shows over the board's bottom, in its colour.
  EXPECT_TRUE(test::attendre([&] { return toast().has_value(); }));
  EXPECT_TRUE(bureau_->vivant());
  EXPECT_EQ(bureau_->arreter(), 0);
  EXPECT_NE(bureau_->journal().find("Aucune application n’ouvre les liens du CRM sur ce poste : "
                                    "installez l’application CRM Korvane."),
            std::string::npos)
      << bureau_->journal();
}

// In place of the extension, a script that serves the catalogue and one timeline, then answers
// nonsense: the widget keeps its entry, and the journal has one French line for it.
TEST_F(Bureau, UneRequeteEnEchecGardeLaDerniereEntree) {
  const auto reel = [&](const std::string& requete) {
    plateforme::BacASable bac;
    bac.dossierPartage = partage_;
    bac.strict = true;
    bac.programme = crm::test::installationDe(binaires).extension;
    auto fait = plateforme::executer(plateforme::commandeBwrap(bac, {bac.programme.string()}),
                                     requete + "\n");
    EXPECT_TRUE(fait && fait->code == 0);
    auto ligne = fait ? fait->sortie : std::string();
    while (!ligne.empty() && ligne.back() == '\n') ligne.pop_back();
    // Said in single quotes by the script.
    std::string cite;
    for (const char c : ligne) cite += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return cite;
  };
  const auto catalogue = reel(R"({"requete": "catalogue"})");
  const auto chronologie =
      reel(R"({"requete": "timeline", "kind": "CRMEspace", "vues": {"famille": "systemMedium",)"
           R"( "apparences": ["light", "dark"]}})");
  const auto extension =
      crm::test::preparerPrefixe(racine_, binaires, {"bureau-widgets"}, {}).extension;
  // Each answer repeats its request's id, the last value of the request's line.
  std::ofstream(extension) << "#!/bin/sh\n"
                           << "repondre() { read l; id=${l##*:}; printf "
                              "'%s,\"id\":%s}\\n' \"${1%?}\" \"${id%?}\"; }\n"
                           << "repondre '" << catalogue << "'\n"
                           << "repondre '" << chronologie << "'\n"
                           << "while read l; do echo nonsense; done\n";
  fs::permissions(extension, static_cast<fs::perms>(0755));
  binairesBureau_ = racine_ / "bin";
  demarrer({"CRMEspace:medium"});
  const auto image = rendu("CRMEspace", "medium");
  ASSERT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
  ecrire(host::now() - 1min, 42);  // the board asks again
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(montre(image)) << dernierEcart_;
  EXPECT_EQ(bureau_->arreter(), 0);
  const std::string ligne =
      "bureau-widgets : CRM Korvane (medium) : L’extension a répondu autre chose qu’un objet "
      "JSON.\n";
  const auto& journal = bureau_->journal();
  const auto premiere = journal.find(ligne);
  EXPECT_NE(premiere, std::string::npos) << journal;
  EXPECT_EQ(journal.find(ligne, premiere + 1), std::string::npos) << journal;
}

// The parent of a process, as /proc says it; 0 when it is gone.
pid_t parent(pid_t pid) {
  std::ifstream stat(fs::path("/proc") / std::to_string(pid) / "stat");
  std::string texte(std::istreambuf_iterator<char>(stat), {});
  const auto fin = texte.rfind(')');
  if (fin == std::string::npos) return 0;
  std::istringstream champs(texte.substr(fin + 2));
  char etat = 0;
  pid_t ppid = 0;
  champs >> etat >> ppid;
  return ppid;
}

TEST_F(Bureau, LaChronologieSuitLeTempsLeFichierEtL_Extension) {
  // Read 1799 s ago: online now, offline two seconds later, with nothing asked by the test.
  ecrire(host::now() - 1799s, 6);
  demarrer({"CRMEspace:medium"});
  const auto enLigne = rendu("CRMEspace", "medium");
  ASSERT_TRUE(test::attendre([&] { return montre(enLigne); })) << dernierEcart_;
  std::this_thread::sleep_for(2500ms);
  const auto horsLigne = rendu("CRMEspace", "medium");
  ASSERT_GT(test::ecarts(enLigne, horsLigne, fond(fondClair)), 100u);
  EXPECT_TRUE(montre(horsLigne)) << dernierEcart_;

  // The CRM writes a new snapshot: the new figures come.
  ecrire(host::now() - 1min, 42);
  const auto nouveau = rendu("CRMEspace", "medium");
  EXPECT_TRUE(test::attendre([&] { return montre(nouveau); })) << dernierEcart_;

  // The extension dies: its sandbox, the board's child, is reaped before any new request and the
  // journal says so once; the board keeps its entry, and a new extension serves the next request.
  const auto extensions = test::enfants(bureau_->pid(), "widgets-crm", true);
  ASSERT_EQ(extensions.size(), 1u);
  pid_t bac = extensions.front();
  while (bac > 1 && parent(bac) != bureau_->pid()) bac = parent(bac);
  ASSERT_GT(bac, 1);
  kill(extensions.front(), SIGKILL);
  EXPECT_TRUE(test::attendre([&] { return !fs::exists(fs::path("/proc") / std::to_string(bac)); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(montre(nouveau));
  ecrire(host::now() - 1min, 57);
  const auto apres = rendu("CRMEspace", "medium");
  EXPECT_TRUE(test::attendre([&] { return montre(apres); })) << dernierEcart_;
  EXPECT_EQ(test::enfants(bureau_->pid(), "widgets-crm", true).size(), 1u);

  // The folder replaced by another: the new one is mounted for the extension.
  fs::rename(partage_, racine_ / "ancien");
  fs::create_directories(partage_);
  ecrire(host::now() - 1min, 73);
  const auto remplace = rendu("CRMEspace", "medium");
  EXPECT_TRUE(test::attendre([&] { return montre(remplace); })) << dernierEcart_;
  EXPECT_TRUE(bureau_->vivant());
  EXPECT_EQ(bureau_->arreter(), 0);
  const std::string ligne =
      "bureau-widgets : L’extension s’est arrêtée (signal 9, SIGKILL) ; elle sera relancée à la "
      "prochaine demande.\n";
  const auto& journal = bureau_->journal();
  const auto premiere = journal.find(ligne);
  EXPECT_NE(premiere, std::string::npos) << journal;
  EXPECT_EQ(journal.find(ligne, premiere + 1), std::string::npos) << journal;
}

// The primary menu (F10, as in every application's window) opens "À propos de Widgets du CRM",
// below the session's check, which Escape closes.
TEST_F(Bureau, LeMenuPrincipalOuvreAPropos) {
  demarrer({"CRMEspace:medium"});
  xdotool({"key", "F10"}, fenetre_);
  xdotool({"key", "Down", "Return"});
  const auto aPropos = fenetre("À propos de Widgets du CRM");
  ASSERT_FALSE(aPropos.empty());
  xdotool({"key", "Escape"}, aPropos);
  EXPECT_TRUE(test::attendre([&] { return fenetre("À propos de Widgets du CRM", false).empty(); }));
  EXPECT_TRUE(bureau_->vivant());
}

}  // namespace
}  // namespace bureau
