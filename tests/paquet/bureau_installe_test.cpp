// The package's board as a user starts it: unpacked, in the sandbox that hides the building
// machine, on an X server of the test's own, it draws each widget as the build tree's
// `hote-widgets rendre` draws it; its desktop entry's Exec line starts it.

#include <gtest/gtest.h>

#include <fstream>

#include "bureau/planche.hpp"
#include "tests/bureau/bureau.hpp"
#include "tests/bureau/ecran.hpp"
#include "tests/bureau/portail.hpp"
#include "tests/bureau/processus.hpp"
#include "tests/paquet/bac_d_essai.hpp"
#include "tests/paquet/entree_de_bureau.hpp"
#include "tests/paquet/paquet_deballe.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using crm::test::PaquetDeballe;

// The board's default widgets, as its first start shows them.
const std::vector<std::pair<std::string, std::string>> parDefaut = {{"CRMEspace", "medium"},
                                                                    {"CRMProgramme", "medium"},
                                                                    {"CRMEspaces", "medium"},
                                                                    {"CRMChiffre", "small"},
                                                                    {"CRMAlertes", "medium"}};

class BureauInstalle : public test::Bureau {
 protected:
  // The desktop's folders in the sandbox's home.
  BureauInstalle() {
    configuration_ = maison_ / ".config";
    donnees_ = maison_ / ".local" / "share";
  }
  void SetUp() override {
    Bureau::SetUp();
    ASSERT_EQ(paquet().echec(), "");
    const auto pourquoi = bac_.imbricationImpossible();
    if (!pourquoi.empty() && geteuid() != 0) {
      GTEST_SKIP() << "bubblewrap cannot run inside bubblewrap for this user: " << pourquoi;
    }
    ASSERT_EQ(pourquoi, "");
    binairesBureau_ = paquet().bin();
    lanceur_ = bac_.commande();
    // The keyboard's ring around the first widget is not the widget's drawing.
    fs::create_directories(configuration_ / "gtk-4.0");
    std::ofstream(configuration_ / "gtk-4.0" / "gtk.css") << "* { outline-color: transparent; }\n";
  }

  static const PaquetDeballe& paquet() { return PaquetDeballe::lui(); }

  // The first of `widgets` at the board's first place, the others in its window, each as
  // `hote-widgets rendre` draws it.
  void chaqueWidgetMontre(const std::vector<std::pair<std::string, std::string>>& widgets,
                          bool sombre) {
    const char* fondPlanche = sombre ? fondSombre : fondClair;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      const auto& [kind, famille] = widgets[i];
      SCOPED_TRACE(kind + ":" + famille);
      const auto image = rendu(kind, famille, sombre ? "sombre" : "clair");
      EXPECT_TRUE(test::attendre([&] {
        if (i == 0) return montre(image, fondPlanche);
        dernierEcart_ = image.rgba.size() / 4;  // not found: every pixel counts
        const auto ou = geometrie(fenetre_);
        return ou && test::trouver(image, ecran_->capture(ou->x, ou->y, ou->largeur, ou->hauteur),
                                   test::fond(fondPlanche));
      })) << dernierEcart_
          << " pixels differ";
    }
  }

  // The user's own board, as a desktop starts it: the snapshot where the CRM application writes
  // it, in the home, and a screen.
  void commeLUtilisateur() {
    const auto dossier = maison_ / "Library" / "Application Support" / "CRM-Korvane-Widgets";
    fs::create_directories(dossier);
    fs::copy_file(partage_ / "donnees.json", dossier / "donnees.json");
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_SCALE", "1", 1);
    ecran_ = std::make_unique<test::Ecran>(1600, 1000);
  }

  // The primary menu's "Lancer à l’ouverture de session", from the keyboard.
  void basculerLancement() {
    xdotool({"key", "F10"}, fenetre_);
    xdotool({"key", "Return"});
  }

  fs::path maison_ = racine_ / "maison";
  crm::test::BacDEssai bac_{maison_, paquet().bin()};
};

TEST_F(BureauInstalle, ChaqueWidgetEstDessineCommeLeRendu) {
  const struct {
    const char* quoi;
    std::vector<std::string> widgets;
    int echelle;
    bool sombre;
  } cas[] = {
      {"le bureau par défaut", {}, 1, false},
      {"sombre, deux pixels par point", {"CRMAlertes:large"}, 2, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    std::ofstream(configuration_ / "gtk-4.0" / "settings.ini")
        << "[Settings]\ngtk-application-prefer-dark-theme=" << (c.sombre ? "true" : "false")
        << "\n";
    demarrer(c.widgets, c.echelle);
    auto widgets = parDefaut;
    if (!c.widgets.empty()) widgets.clear();
    for (const auto& w : c.widgets) {
      widgets.emplace_back(w.substr(0, w.find(':')), w.substr(w.find(':') + 1));
    }
    chaqueWidgetMontre(widgets, c.sombre);
    EXPECT_TRUE(bureau_->vivant());
    bureau_.reset();
    ecran_.reset();
  }
}

// As a desktop's launcher does: the entry's Exec line, its field codes expanded, run with the
// package's programs first on the PATH; the board reads the snapshot where the CRM application
// writes it, in the home.
TEST_F(BureauInstalle, LaLigneExecDeL_EntreeOuvreLeBureau) {
  const auto entree =
      paquet().usr() / "share" / "applications" / "fr.korvane.BureauWidgets.desktop";
  const auto cles = crm::test::clesDEntree(entree);
  ASSERT_TRUE(cles.contains("Exec"));
  const auto commande = crm::test::commandeExec(cles.at("Exec"), cles, entree);
  ASSERT_TRUE(commande) << cles.at("Exec");
  commeLUtilisateur();
  lancer(*commande);
  // The program that runs is the package's.
  const auto lances = test::enfants(bureau_->pid(), "bureau-widgets", true);
  ASSERT_EQ(lances.size(), 1u);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(lances[0]) + "/exe"),
            paquet().bin() / "bureau-widgets");
  chaqueWidgetMontre(parDefaut, false);
}

// The session's side of the package's board: the menu's check writes an autostart entry whose
// Exec line starts the package's board, which, the first still running on the session's bus,
// hands over to it and exits 0; unchecking removes the entry.
TEST_F(BureauInstalle, LeLancementAvecLaSessionDemarreLeBureauInstalle) {
  commeLUtilisateur();
  test::Portail bus(0);
  lancer({"bureau-widgets"});
  const auto lancement = configuration_ / "autostart" / "fr.korvane.BureauWidgets.desktop";
  basculerLancement();
  ASSERT_TRUE(test::attendre([&] { return fs::exists(lancement); })) << bureau_->journal();
  const auto cles = crm::test::clesDEntree(lancement);
  const auto commande = crm::test::commandeExec(cles.at("Exec"), cles, lancement);
  ASSERT_TRUE(commande) << cles.at("Exec");
  EXPECT_EQ(commande->front(), (paquet().bin() / "bureau-widgets").string());

  test::Programme second(bac_.commande(*commande));
  ASSERT_TRUE(test::attendre([&] { return !second.vivant(); }));
  EXPECT_EQ(second.arreter(), 0);
  EXPECT_EQ(second.journal().find("bureau-widgets : "), std::string::npos) << second.journal();
  EXPECT_EQ(fenetre("Widgets du CRM", false), fenetre_);
  const auto focus = plateforme::executer({"xdotool", "getwindowfocus"}, "");
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->sortie, fenetre_ + "\n");
  EXPECT_TRUE(bureau_->vivant());

  basculerLancement();
  EXPECT_TRUE(test::attendre([&] { return !fs::exists(fs::symlink_status(lancement)); }));
  EXPECT_TRUE(bureau_->vivant());
}

// The Exec line as the desktop entry format reads it.
TEST(EntreeDeBureau, LaLigneExecDevientUneCommande) {
  const std::map<std::string, std::string> cles = {{"Name", "Widgets du CRM"},
                                                   {"Icon", "fr.korvane.BureauWidgets"}};
  using Commande = std::optional<std::vector<std::string>>;
  const struct {
    const char* exec;
    Commande commande;
  } cas[] = {
      {"bureau-widgets", std::vector<std::string>{"bureau-widgets"}},
      {"bureau-widgets %U", std::vector<std::string>{"bureau-widgets"}},
      {"bureau-widgets  %i --nom=%c %k",
       std::vector<std::string>{"bureau-widgets", "--icon", "fr.korvane.BureauWidgets",
                                "--nom=Widgets du CRM", "/a/b.desktop"}},
      {R"("/opt/mes widgets/bureau-widgets" "a \"b\" \$c \\d" 100%%)",
       std::vector<std::string>{"/opt/mes widgets/bureau-widgets", "a \"b\" $c \\d", "100%"}},
      {"\"bureau-widgets", std::nullopt},
      {"bureau-widgets %z", std::nullopt},
      {"%f", std::nullopt},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(crm::test::commandeExec(c.exec, cles, "/a/b.desktop"), c.commande) << c.exec;
  }
}

}  // namespace
}  // namespace bureau
