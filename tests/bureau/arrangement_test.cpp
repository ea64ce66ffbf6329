// The board the user arranges, run for real under Xvfb and driven as a person would (xdotool):
// widgets added from the gallery, configured in the editor, moved and removed from their menu,
// and the board found again, drawn the same, after a restart.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "bureau/enregistrement.hpp"
#include "bureau/grille.hpp"
#include "tests/bureau/bureau.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::binaires;
using test::Bureau;
using namespace std::chrono_literals;

class Arrangement : public Bureau {
 protected:
  // Where the board's widget at `rang` is, on a board of medium ones in a window of its first
  // size, as the grid packs them (in the window's points, from its top-left).
  static toolkit::Rect place(std::size_t rang, std::size_t moyens = 3) {
    const Grille grille;
    const std::vector familles(moyens, host::WidgetFamily::systemMedium);
    const toolkit::WidgetMetrics mesures;
    const auto colonnes = grille.colonnesPour(3 * mesures.medium.width + 2 * grille.ecartColonnes);
    auto r = grille.rectangle(familles[rang], empiler(familles, colonnes)[rang]);
    r.x += margePlanche;
    r.y += margePlanche;
    return r;
  }

  // A right click on the board's widget at `rang` (in a row of medium ones), then a click on
  // the menu's entry `ligne` (from 0), below `separateurs` separators. GTK's menus open below the
  // click, their entries 30 points apart and separators 13 (its own theme and the system font);
  // the keyboard is no surer, as the entry a menu opens on depends on how it was last used.
  void menu(int rang, int ligne, int separateurs = 0) {
    const auto ici = place(static_cast<std::size_t>(rang));
    const int x = x_ + static_cast<int>(ici.x) + 60;
    const int y = y_ + static_cast<int>(ici.y) + 60;
    const int ligneX = x + 40;
    const int ligneY = y + 19 + 30 * ligne + 13 * separateurs;
    // The entry is clicked once the menu is drawn where it will be, as a person sees it: a
    // window mapped a frame before GTK lays it out lets a click through to nothing.
    const auto entree = [&] { return ecran_->capture(ligneX - 30, ligneY - 8, 120, 16).rgba; };
    const auto sous = entree();
    const auto avant = ecran_->fenetresVisibles();
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}, fenetre_);
    ASSERT_TRUE(test::attendre([&] { return ecran_->fenetresVisibles() > avant; })) << "no menu";
    auto vu = entree();
    ASSERT_TRUE(test::attendre([&] {
      auto maintenant = entree();
      const bool stable = maintenant != sous && maintenant == vu;
      vu = std::move(maintenant);
      return stable;
    })) << "menu not drawn";
    xdotool({"mousemove", std::to_string(ligneX), std::to_string(ligneY), "click", "1"});
  }

  // A board already full: as many medium alerts widgets as a board holds.
  void enregistrerPlein() {
    Json plein = {{"version", 1}, {"widgets", Json::array()}};
    for (std::size_t i = 0; i < instancesAuPlus; ++i) {
      plein["widgets"].push_back({{"kind", "CRMAlertes"}, {"famille", "systemMedium"}});
    }
    enregistrer(plein.dump());
  }

  void redemarrer() {
    bureau_->arreter();
    demarrer({});
  }
};

// Each widget in each of its sizes, in the gallery's order, each added with the keyboard; a
// configurable one comes with the catalogue's default choice.
TEST_F(Arrangement, LaGalerieAjouteChaqueWidgetDansChaqueTaille) {
  // Focus rings are the keyboard's, not the board's: the two runs compared had different ones.
  fs::create_directories(configuration_ / "gtk-4.0");
  std::ofstream(configuration_ / "gtk-4.0" / "gtk.css") << "* { outline-color: transparent; }\n";
  enregistrer(R"({"version": 1, "widgets": []})");
  demarrer({}, 1, {2000, 1900});
  std::vector<std::string> attendus;
  for (const auto& widget : hote({"galerie"})) {
    const std::string kind = widget["kind"];
    const auto choix = widget.contains("intention")
                           ? ":" + hote({"choix", kind})["defaut"]["id"].get<std::string>()
                           : std::string();
    for (const auto& famille : widget["familles"]) {
      attendus.push_back(kind + ":" + famille.get<std::string>() + choix);
    }
  }
  ASSERT_EQ(attendus.size(), 10u);

  xdotool({"key", "ctrl+n"}, fenetre_);
  const auto galerie = fenetre("Ajouter des widgets");
  ASSERT_FALSE(galerie.empty());
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    // The first preview has the keyboard when the gallery opens; Tab goes to the next one.
    xdotool(i == 0 ? std::vector<std::string>{"key", "Return"}
                   : std::vector<std::string>{"key", "Tab", "Return"},
            galerie);
    ASSERT_TRUE(test::attendre([&] { return tableauEnregistre().size() == i + 1; })) << i;
  }
  EXPECT_EQ(tableauEnregistre(), attendus);
  xdotool({"key", "Escape"}, galerie);

  // Restarted, the same board is drawn the same, in a window of the same size.
  const auto vu = [&] {
    xdotool({"windowsize", fenetre_, "1300", "1800"});
    toolkit::Pixels image;
    EXPECT_TRUE(test::attendre([&] {
      const auto avant = image;
      image = ecran_->capture(x_, y_, 1300, 1800);
      return !avant.rgba.empty() && avant.rgba == image.rgba;
    })) << "the board never settled";
    return image;
  };
  const auto avant = vu();
  redemarrer();
  EXPECT_EQ(tableauEnregistre(), attendus);
  const auto apres = vu();
  EXPECT_EQ(test::ecarts(avant, apres, {0, 0, 0}), 0u);
}

// The editor lists the catalogue by its titles, the stored choice or the default selected:
// Return alone keeps it, each arrow goes one title further in the catalogue's order.
TEST_F(Arrangement, L_EditeurProposeLeCatalogueEtGardeLeChoix) {
  const char* perdu = R"({"id": "disparu", "titre": "Ancien espace"})";
  const struct {
    const char* kind;
    const char* famille;
    const char* stocke;               // the "choix" stored before, if any
    std::size_t fleches;              // Down pressed in the list
    std::optional<std::size_t> rang;  // the catalogue's entry stored after; absent: "disparu"
  } cas[] = {
      {"CRMEspace", "systemMedium", nullptr, 0, 0},
      {"CRMEspace", "systemMedium", nullptr, 2, 2},
      {"CRMChiffre", "systemSmall", nullptr, 3, 3},
      // A choice the snapshot lost is kept, first and selected, and the view says it is gone.
      {"CRMEspace", "systemMedium", perdu, 0, std::nullopt},
      {"CRMEspace", "systemMedium", perdu, 1, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.kind) + (c.stocke ? " perdu " : " ") + std::to_string(c.fleches));
    const auto catalogue = hote({"choix", c.kind})["choix"];
    const auto choix = c.rang ? catalogue[*c.rang]["id"].get<std::string>() : "disparu";
    const auto famille = std::string(c.famille) == "systemSmall" ? "small" : "medium";
    enregistrer(std::string(R"({"version": 1, "widgets": [{"kind": ")") + c.kind +
                R"(", "famille": ")" + c.famille + R"(")" +
                (c.stocke ? std::string(R"(, "choix": )") + c.stocke : "") + "}]}");
    demarrer({});
    if (c.stocke) {
      const auto message = rendu(c.kind, famille, "clair", "disparu");
      EXPECT_TRUE(test::attendre([&] { return montre(message); })) << dernierEcart_;
    }
    menu(0, 0);  // "Modifier le widget"
    const auto editeur = fenetre("Modifier le widget");
    ASSERT_FALSE(editeur.empty());
    std::vector<std::string> touches{"key"};
    for (std::size_t i = 0; i < c.fleches; ++i) touches.push_back("Down");
    touches.push_back("Return");
    xdotool(touches, editeur);
    ASSERT_TRUE(test::attendre([&] { return fenetre("Modifier le widget", false).empty(); }));

    const auto attendu = std::string(c.kind) + ":" + c.famille + ":" + choix;
    EXPECT_TRUE(test::attendre([&] { return tableauEnregistre() == std::vector{attendu}; }))
        << testing::PrintToString(tableauEnregistre());
    const auto image = rendu(c.kind, famille, "clair", choix);
    EXPECT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
    redemarrer();
    EXPECT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
    bureau_.reset();
  }
}

TEST_F(Arrangement, LeMenuEtLeGlisserDeplacentEtSupprimentLesWidgets) {
  enregistrer(R"({"version": 1, "widgets": [
      {"kind": "CRMProgramme", "famille": "systemMedium"},
      {"kind": "CRMAlertes", "famille": "systemMedium"},
      {"kind": "CRMEspaces", "famille": "systemMedium"}]})");
  demarrer({});
  menu(0, 1);  // "Déplacer après"
  EXPECT_TRUE(test::attendre([&] {
    return tableauEnregistre() == std::vector<std::string>{"CRMAlertes:systemMedium",
                                                           "CRMProgramme:systemMedium",
                                                           "CRMEspaces:systemMedium"};
  })) << testing::PrintToString(tableauEnregistre());
  // Each change is waited for: the next menu is opened on the board it leaves.
  menu(1, 0);  // "Déplacer avant"
  EXPECT_TRUE(test::attendre([&] {
    return tableauEnregistre() == std::vector<std::string>{"CRMProgramme:systemMedium",
                                                           "CRMAlertes:systemMedium",
                                                           "CRMEspaces:systemMedium"};
  })) << testing::PrintToString(tableauEnregistre());
  menu(0, 2, 1);  // "Supprimer le widget"
  EXPECT_TRUE(test::attendre([&] {
    return tableauEnregistre() ==
           std::vector<std::string>{"CRMAlertes:systemMedium", "CRMEspaces:systemMedium"};
  })) << testing::PrintToString(tableauEnregistre());

  // Dragged to the next one's place, the first widget goes after it; while it is dragged, that
  // place is shown, edged in the drop's blue.
  const auto premiere = place(0, 2), seconde = place(1, 2);
  const auto ici = [&](double x) { return std::to_string(x_ + static_cast<int>(x)); };
  const auto y = std::to_string(y_ + static_cast<int>(premiere.y) + 80);
  // Pressed, then moved in steps, as a hand does: the drag starts past GTK's threshold and the
  // drop target follows the pointer.
  std::vector<std::string> geste{"mousemove", ici(premiere.x + 100), y, "mousedown", "1"};
  for (double x = premiere.x + 120; x <= seconde.x + seconde.width - 60; x += 40) {
    geste.insert(geste.end(), {"sleep", "0.05", "mousemove", ici(x), y});
  }
  geste.insert(geste.end(), {"sleep", "0.3"});
  xdotool(geste);
  EXPECT_TRUE(test::attendre([&] {
    const auto bord = ecran_->capture(x_ + static_cast<int>(seconde.x) + 1,
                                      y_ + static_cast<int>(seconde.y + seconde.height / 2), 1, 1);
    return bord.rgba[0] < 60 && bord.rgba[1] > 100 && bord.rgba[1] < 170 && bord.rgba[2] > 220;
  })) << "no landing place shown";
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(test::attendre([&] {
    return tableauEnregistre() ==
           std::vector<std::string>{"CRMEspaces:systemMedium", "CRMAlertes:systemMedium"};
  })) << testing::PrintToString(tableauEnregistre());
  redemarrer();
  EXPECT_TRUE(test::attendre([&] { return montre(rendu("CRMEspaces", "medium")); }))
      << dernierEcart_;
}

// Each widget where the grid packs it, at each width the window is given: the screen read back
// at each widget's place matches what `hote-widgets rendre` draws of it.
TEST_F(Arrangement, LesWidgetsSeRangentSurLaGrilleAChaqueLargeur) {
  const struct {
    const char* kind;
    const char* famille;
    host::WidgetFamily f;
  } widgets[] = {
      {"CRMAlertes", "large", host::WidgetFamily::systemLarge},
      {"CRMChiffre", "small", host::WidgetFamily::systemSmall},
      {"CRMChiffre", "small", host::WidgetFamily::systemSmall},
      {"CRMEspace", "medium", host::WidgetFamily::systemMedium},
      {"CRMChiffre", "small", host::WidgetFamily::systemSmall},
  };
  std::vector<std::string> arguments;
  std::vector<host::WidgetFamily> familles;
  std::map<std::string, toolkit::Pixels> rendus;
  for (const auto& w : widgets) {
    arguments.push_back(std::string(w.kind) + ":" + w.famille);
    familles.push_back(w.f);
    if (!rendus.contains(arguments.back())) rendus[arguments.back()] = rendu(w.kind, w.famille);
  }
  demarrer(arguments, 1, {1600, 1500});
  const Grille grille;
  // The window's first width, then narrower ones, each the width of so many columns.
  for (const int colonnes : {6, 4, 3, 2}) {
    SCOPED_TRACE(std::to_string(colonnes) + " colonnes");
    if (colonnes != 6) {
      const auto largeur = static_cast<int>(grille.largeur(colonnes)) + 2 * margePlanche;
      xdotool({"windowsize", fenetre_, std::to_string(largeur), "1400"});
    }
    const auto places = empiler(familles, colonnes);
    for (std::size_t i = 0; i < familles.size(); ++i) {
      const auto r = grille.rectangle(familles[i], places[i]);
      const auto& attendu = rendus[arguments[i]];
      std::size_t ecart = 0;
      EXPECT_TRUE(test::attendre([&] {
        const auto vu = ecran_->capture(x_ + margePlanche + static_cast<int>(r.x),
                                        y_ + margePlanche + static_cast<int>(r.y), attendu.width,
                                        attendu.height);
        ecart = test::ecarts(attendu, vu, test::fond(fondClair));
        return ecart * 1000 <= static_cast<std::size_t>(attendu.width * attendu.height);
      })) << arguments[i]
          << " at " << r.x << "," << r.y << ": " << ecart << " pixels differ";
    }
  }
}

// A full board says so in the gallery, where the user is, and stores nothing more.
TEST_F(Arrangement, UnBureauPleinNeGranditPlus) {
  enregistrerPlein();
  demarrer({});
  xdotool({"key", "ctrl+n"}, fenetre_);
  const auto galerie = fenetre("Ajouter des widgets");
  ASSERT_FALSE(galerie.empty());
  const auto ou = geometrie(galerie);
  ASSERT_TRUE(ou);
  const int x = ou->x, y = ou->y;
  const auto avant = ecran_->capture(x, y, 200, 20);
  xdotool({"key", "Return"}, galerie);
  // The sentence shows above the previews, in the notice's colour.
  EXPECT_TRUE(test::attendre([&] {
    return ecran_->capture(x + 2, y + 2, 1, 1).rgba ==
           std::vector<std::uint8_t>{0xff, 0xf4, 0xd6, 0xff};
  }));
  EXPECT_NE(ecran_->capture(x, y, 200, 20).rgba, avant.rgba);
  EXPECT_EQ(tableauEnregistre().size(), instancesAuPlus);
}

// A stored board the board cannot read is never lost nor overwritten: it is set aside with its
// bytes, the user reads why at the top of the window, and the board starts empty.
TEST_F(Arrangement, UnTableauEndommageOuFuturEstMisDeCote) {
  const struct {
    const char* contenu;
    const char* mot;  // in the name it is set aside under
    const char* phrase;
  } cas[] = {
      {R"({"version": 1, "widgets": [)", "endommage", "Le tableau enregistré est illisible"},
      {R"({"version": 2, "widgets": {"a": "b"}})", "futur",
       "Le tableau enregistré vient d’une version plus récente de bureau-widgets"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mot);
    fs::remove_all(fichierTableau().parent_path());
    enregistrer(c.contenu);
    demarrer({});
    ASSERT_TRUE(bureau_->vivant());
    std::vector<fs::path> dossier;
    for (const auto& f : fs::directory_iterator(fichierTableau().parent_path())) {
      dossier.push_back(f.path());
    }
    ASSERT_EQ(dossier.size(), 1u);
    EXPECT_NE(dossier[0].filename().string().find(std::string("tableau.json.") + c.mot + "-"),
              std::string::npos)
        << dossier[0];
    std::ifstream lu(dossier[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lu), {}), c.contenu);
    // The notice, in its colour, over an empty board; it stays until closed, past the ten
    // seconds the others last.
    EXPECT_TRUE(test::attendre([&] { return toast().has_value(); }));
    std::this_thread::sleep_for(11s);
    EXPECT_TRUE(toast().has_value());
    EXPECT_EQ(bureau_->arreter(), 0);
    EXPECT_NE(bureau_->journal().find(std::string("bureau-widgets : ") + c.phrase +
                                      " ; il est mis de côté sous « " + dossier[0].string() +
                                      " » et le bureau repart vide.\n"),
              std::string::npos)
        << bureau_->journal();
    EXPECT_FALSE(fs::exists(fichierTableau()));
  }
}

// A removed widget comes back where it was, with its size and choice, stored again and drawn, by
// its toast's "Annuler": under the mouse, by Ctrl+Z, or by Tab from the keyboard's place after the
// removal, the widget that took the removed one's (the first): its two links, the other widget,
// the bar's two buttons, then the toast's "Annuler".
TEST_F(Arrangement, AnnulerRemetLeWidgetSupprime) {
  const auto choix = hote({"choix", "CRMEspace"})["choix"][1];
  const Json tableau = {{"version", 1},
                        {"widgets",
                         {{{"kind", "CRMEspace"}, {"famille", "systemMedium"}, {"choix", choix}},
                          {{"kind", "CRMAlertes"}, {"famille", "systemMedium"}},
                          {{"kind", "CRMChiffre"}, {"famille", "systemSmall"}}}}};
  const std::vector<std::string> entier{"CRMEspace:systemMedium:" + choix["id"].get<std::string>(),
                                        "CRMAlertes:systemMedium", "CRMChiffre:systemSmall"};
  const struct {
    const char* comment;
    std::vector<std::string> touches;  // none: the mouse
  } cas[] = {
      {"à la souris", {}},
      {"par Ctrl+Z", {"ctrl+z"}},
      {"par Tab", {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.comment);
    enregistrer(tableau.dump());
    demarrer({});
    const auto image = rendu("CRMEspace", "medium", "clair", choix["id"]);
    ASSERT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
    menu(0, 3, 2);  // "Supprimer le widget", below "Modifier le widget"
    ASSERT_TRUE(test::attendre([&] {
      return tableauEnregistre() == std::vector(entier.begin() + 1, entier.end());
    })) << testing::PrintToString(tableauEnregistre());
    std::optional<test::Bureau::Toast> vu;
    ASSERT_TRUE(test::attendre([&] { return (vu = toast()).has_value(); }));
    if (!c.touches.empty()) {
      auto touches = c.touches;
      touches.insert(touches.begin(), "key");
      xdotool(touches, fenetre_);
    } else {
      // "Annuler" is the toast's button, left of its close button.
      xdotool(
          {"mousemove", std::to_string(vu->droite - 88), std::to_string(vu->milieu), "click", "1"});
    }
    EXPECT_TRUE(test::attendre([&] { return tableauEnregistre() == entier; }))
        << testing::PrintToString(tableauEnregistre());
    EXPECT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;
    EXPECT_TRUE(test::attendre([&] { return !toast(); }));
    EXPECT_EQ(tableauEnregistre(), entier);
    EXPECT_EQ(bureau_->arreter(), 0);
  }
}

// Two widgets removed in turn, each put back by its own toast, the later first: each comes back
// at its former place as far as the board then has one, and the board is whole again, once.
TEST_F(Arrangement, AnnulerApresUnAutreChangementResteSense) {
  enregistrer(R"({"version": 1, "widgets": [
      {"kind": "CRMProgramme", "famille": "systemMedium"},
      {"kind": "CRMAlertes", "famille": "systemMedium"},
      {"kind": "CRMEspaces", "famille": "systemMedium"}]})");
  demarrer({});
  const std::vector<std::string> entier{"CRMProgramme:systemMedium", "CRMAlertes:systemMedium",
                                        "CRMEspaces:systemMedium"};
  menu(0, 2, 1);
  ASSERT_TRUE(test::attendre([&] { return tableauEnregistre().size() == 2; }));
  menu(1, 2, 1);
  ASSERT_TRUE(test::attendre([&] {
    return tableauEnregistre() == std::vector<std::string>{"CRMAlertes:systemMedium"};
  })) << testing::PrintToString(tableauEnregistre());
  const auto annuler = [&] {
    std::optional<test::Bureau::Toast> vu;
    ASSERT_TRUE(test::attendre([&] { return (vu = toast()).has_value(); }));
    xdotool(
        {"mousemove", std::to_string(vu->droite - 88), std::to_string(vu->milieu), "click", "1"});
  };
  // The later removal's toast shows first: "CRMEspaces" back at its place, now the last.
  annuler();
  ASSERT_TRUE(test::attendre([&] {
    return tableauEnregistre() ==
           std::vector<std::string>{"CRMAlertes:systemMedium", "CRMEspaces:systemMedium"};
  })) << testing::PrintToString(tableauEnregistre());
  // Then the earlier one's, which waited: "CRMProgramme" back first.
  annuler();
  EXPECT_TRUE(test::attendre([&] { return tableauEnregistre() == entier; }))
      << testing::PrintToString(tableauEnregistre());
  EXPECT_TRUE(test::attendre([&] { return !toast(); }));
  EXPECT_EQ(tableauEnregistre(), entier);
  EXPECT_TRUE(test::attendre([&] { return montre(rendu("CRMProgramme", "medium")); }))
      << dernierEcart_;
}

// A widget removed from a full board, which another filled again meanwhile, cannot come back: the
// board says why and stays as it is, stored once.
TEST_F(Arrangement, AnnulerSurUnBureauPleinEstRefuse) {
  enregistrerPlein();
  demarrer({});
  menu(0, 2, 1);  // "Supprimer le widget"
  ASSERT_TRUE(test::attendre([&] { return tableauEnregistre().size() == instancesAuPlus - 1; }));
  std::optional<test::Bureau::Toast> vu;
  ASSERT_TRUE(test::attendre([&] { return (vu = toast()).has_value(); }));
  // The pointer rests on the toast, which stays while it does, as the gallery fills the board.
  xdotool({"mousemove", std::to_string(vu->droite - 88), std::to_string(vu->milieu)});
  xdotool({"key", "ctrl+n"}, fenetre_);
  const auto galerie = fenetre("Ajouter des widgets");
  ASSERT_FALSE(galerie.empty());
  xdotool({"key", "Return"}, galerie);
  ASSERT_TRUE(test::attendre([&] { return tableauEnregistre().size() == instancesAuPlus; }));
  // The gallery closed first: a window opened over the toast would take the click.
  xdotool({"key", "Escape"}, galerie);
  ASSERT_TRUE(test::attendre([&] { return fenetre("Ajouter des widgets", false).empty(); }));
  ASSERT_TRUE(test::attendre([&] { return (vu = toast()).has_value(); }));
  xdotool({"mousemove", std::to_string(vu->droite - 88), std::to_string(vu->milieu), "click", "1"});
  EXPECT_TRUE(test::attendre([&] { return toast().has_value(); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(tableauEnregistre().size(), instancesAuPlus);
  EXPECT_EQ(bureau_->arreter(), 0);
  EXPECT_NE(bureau_->journal().find(
                "bureau-widgets : Ce bureau tient au plus 64 widgets : retirez-en un avant de "
                "remettre « "),
            std::string::npos)
      << bureau_->journal();
}

// A widget added from the gallery says where it went in the gallery, where the user is.
TEST_F(Arrangement, L_AjoutDitOuVaLeWidget) {
  enregistrer(R"({"version": 1, "widgets": [{"kind": "CRMAlertes", "famille": "systemMedium"}]})");
  demarrer({});
  xdotool({"key", "ctrl+n"}, fenetre_);
  const auto galerie = fenetre("Ajouter des widgets");
  ASSERT_FALSE(galerie.empty());
  EXPECT_FALSE(toast(galerie));
  xdotool({"key", "Return"}, galerie);
  EXPECT_TRUE(test::attendre([&] { return tableauEnregistre().size() == 2; }));
  EXPECT_TRUE(test::attendre([&] { return toast(galerie).has_value(); }));
  EXPECT_FALSE(toast());
}

}  // namespace
}  // namespace bureau
