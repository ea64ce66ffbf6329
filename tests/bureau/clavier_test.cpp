// The board from the keyboard alone (xdotool's keys, never the pointer): a widget added from the
// gallery, configured in the editor, moved and removed from its menu, each change stored and drawn
// as with the mouse; each link of a space widget opened by its keys, ringed while it has them.

#include <gtest/gtest.h>

#include "tests/bureau/bureau.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::binaires;
using test::Bureau;

class Clavier : public Bureau {
 protected:
  // The board's keys, pressed on its window.
  void touches(std::vector<std::string> suite) {
    suite.insert(suite.begin(), "key");
    xdotool(suite, fenetre_);
  }

  bool stocke(const std::vector<std::string>& attendu) {
    return test::attendre([&] { return tableauEnregistre() == attendu; });
  }

  // The URL `hote-widgets toucher` gives for a tap at (`x`, `y`) of the widget.
  std::string touche(const std::string& choix, double x, double y) {
    const auto fait =
        plateforme::executer({(binaires / "hote-widgets").string(), "--dossier", partage_.string(),
                              "toucher", "CRMEspace", "--famille", "medium", "--choix", choix,
                              "--a", std::to_string(x) + "," + std::to_string(y)},
                             "");
    EXPECT_TRUE(fait && fait->code == 0);
    return fait ? fait->sortie : std::string();
  }
};

TEST_F(Clavier, ToutSeFaitAuClavier) {
  const auto recu = fauxCRM();
  enregistrer(
      R"({"version": 1, "widgets": [{"kind": "CRMProgramme", "famille": "systemMedium"}]})");
  demarrer({});
  ASSERT_TRUE(test::attendre([&] { return montre(rendu("CRMProgramme", "medium")); }))
      << dernierEcart_;
  const auto catalogue = hote({"choix", "CRMEspace"});
  const std::string defaut = catalogue["defaut"]["id"];
  const auto& choix = catalogue["choix"];
  std::size_t rangDefaut = 0;
  while (rangDefaut < choix.size() && choix[rangDefaut]["id"] != defaut) ++rangDefaut;
  ASSERT_LT(rangDefaut + 1, choix.size());
  const std::string autre = choix[rangDefaut + 1]["id"];

  // Added: Ctrl+N, then the gallery's second preview, the space in its medium size.
  touches({"ctrl+n"});
  const auto galerie = fenetre("Ajouter des widgets");
  ASSERT_FALSE(galerie.empty());
  xdotool({"key", "Tab", "Return"}, galerie);
  EXPECT_TRUE(stocke({"CRMProgramme:systemMedium", "CRMEspace:systemMedium:" + defaut}))
      << testing::PrintToString(tableauEnregistre());
  xdotool({"key", "Escape"}, galerie);
  ASSERT_TRUE(test::attendre([&] { return fenetre("Ajouter des widgets", false).empty(); }));

  // Moved: the programme, which has had the keyboard since the window opened, after the space;
  // its menu opens on its first entry it offers, "Déplacer après".
  touches({"shift+F10"});
  touches({"Return"});
  EXPECT_TRUE(stocke({"CRMEspace:systemMedium:" + defaut, "CRMProgramme:systemMedium"}))
      << testing::PrintToString(tableauEnregistre());
  EXPECT_TRUE(test::attendre([&] { return montre(rendu("CRMEspace", "medium", "clair", defaut)); }))
      << dernierEcart_;

  // Configured: Left back to the space, its menu’s "Modifier le widget", the next entry.
  touches({"Left"});
  touches({"shift+F10"});
  touches({"Return"});
  const auto editeur = fenetre("Modifier le widget");
  ASSERT_FALSE(editeur.empty());
  xdotool({"key", "Down", "Return"}, editeur);
  EXPECT_TRUE(stocke({"CRMEspace:systemMedium:" + autre, "CRMProgramme:systemMedium"}))
      << testing::PrintToString(tableauEnregistre());
  EXPECT_TRUE(test::attendre([&] { return montre(rendu("CRMEspace", "medium", "clair", autre)); }))
      << dernierEcart_;

  // Each link in reading order, by Down, opened by each of the keys that open; the one with
  // the keyboard ringed in blue just outside its frame.
  const auto disposee = hote({"disposer", "CRMEspace", "--famille", "medium", "--choix", autre});
  std::vector<Json> liens;
  const std::function<void(const Json&)> chercher = [&](const Json& noeud) {
    if (noeud.value("kind", "") == "link") liens.push_back(noeud.at("frame"));
    for (const auto& enfant : noeud.value("children", Json::array())) chercher(enfant);
  };
  chercher(disposee["widget"]["root"]);
  ASSERT_FALSE(liens.empty());
  const char* ouvrent[] = {"Return", "space", "KP_Enter", "Return"};
  std::string attendu;
  for (std::size_t i = 0; i < liens.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& f = liens[i];
    const double x = f["x"], y = f["y"], l = f["width"], h = f["height"];
    touches({"Down"});
    EXPECT_TRUE(test::attendre([&] {
      const auto p = ecran_->capture(x_ + margePlanche + static_cast<int>(x - 2),
                                     y_ + margePlanche + static_cast<int>(y + h / 2), 1, 1);
      return std::abs(p.rgba[0] - 0x35) < 24 && std::abs(p.rgba[1] - 0x84) < 24 &&
             std::abs(p.rgba[2] - 0xe4) < 24;
    })) << "no ring";
    touches({ouvrent[i % 4]});
    attendu += touche(autre, x + l / 2, y + h / 2);
    EXPECT_TRUE(test::attendre([&] { return lu(recu) == attendu; })) << lu(recu);
  }
  // Back up to the widget itself, whose Return opens what a tap outside its links opens.
  touches(std::vector<std::string>(liens.size(), "Up"));
  touches({"Return"});
  attendu += touche(autre, 200, 20);
  EXPECT_TRUE(test::attendre([&] { return lu(recu) == attendu; })) << lu(recu);
  EXPECT_TRUE(test::attendre([&] { return montre(rendu("CRMEspace", "medium", "clair", autre)); }))
      << dernierEcart_;

  // Down past the space's last link goes on to the next widget in the board's order, the
  // programme, whose menu now opens on "Déplacer avant".
  touches(std::vector<std::string>(liens.size() + 1, "Down"));
  touches({"shift+F10"});
  touches({"Return"});
  EXPECT_TRUE(stocke({"CRMProgramme:systemMedium", "CRMEspace:systemMedium:" + autre}))
      << testing::PrintToString(tableauEnregistre());

  // Removed: Left at the board's start keeps the programme; Right through its links on to the
  // space; the space's menu, its last entry. The keyboard stays on the board, on the programme.
  std::size_t liensProgramme = 0;
  const std::function<void(const Json&)> compter = [&](const Json& noeud) {
    if (noeud.value("kind", "") == "link") ++liensProgramme;
    for (const auto& enfant : noeud.value("children", Json::array())) compter(enfant);
  };
  compter(hote({"disposer", "CRMProgramme", "--famille", "medium"})["widget"]["root"]);
  touches({"Left"});
  touches(std::vector<std::string>(liensProgramme + 1, "Right"));
  touches({"shift+F10"});
  touches({"Up", "Return"});
  EXPECT_TRUE(stocke({"CRMProgramme:systemMedium"})) << testing::PrintToString(tableauEnregistre());
  EXPECT_TRUE(test::attendre([&] { return montre(rendu("CRMProgramme", "medium")); }))
      << dernierEcart_;

  // Ctrl+Z puts the space back and gives it the keyboard; Up goes back to the programme itself,
  // whose menu moves it after.
  touches({"ctrl+z"});
  EXPECT_TRUE(stocke({"CRMProgramme:systemMedium", "CRMEspace:systemMedium:" + autre}))
      << testing::PrintToString(tableauEnregistre());
  touches({"Up"});
  touches({"shift+F10"});
  touches({"Return"});
  EXPECT_TRUE(stocke({"CRMEspace:systemMedium:" + autre, "CRMProgramme:systemMedium"}))
      << testing::PrintToString(tableauEnregistre());
}

}  // namespace
}  // namespace bureau
