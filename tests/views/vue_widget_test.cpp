/*
 * Renders the space widget in its three sizes and checks its texts, links, colours, fonts and
 * spacing by searching the tree that comes back. Test data starts from a struct with usable
 * defaults, is turned into a state, and is then drawn through the shared rendering helper for a
 * given size, scheme and mode. The entry date is the same throughout, so being offline comes from
 * a flag in the data and not from the age of the reading. The last test compares one whole tree
 * with a stored JSON file, where the others look at single nodes.
 */
#include "views/space/vue_widget.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/element_json.hpp"
#include "host/tree_search.hpp"
#include "tests/support/fuseau.hpp"
#include "tests/views/rendu.hpp"

namespace crm {
namespace {

using namespace std::chrono;
using namespace host;

const Instant releve = sys_days{2025y / March / 14} + 8h + 30min;

// Takes the alert before the link, while `ChiffreWidget` is filled with the link first; passing
// the arguments on in the order received would put them in the wrong fields.
ChiffreWidget chiffre(std::string libelle, std::int64_t valeur, std::optional<bool> alerte = {},
                      std::optional<std::string> lien = {}) {
  return {std::move(libelle), valeur, std::move(lien), alerte};
}

EspaceWidget sav(std::vector<ChiffreWidget> chiffres) {
  return {"sav", "SAV", "#0E7A7A", "#0A4A4A", "#B5DADA", std::move(chiffres)};
}

// Four figures fill the medium size exactly. The first has a link and no alert, so a tap target
// and a plain ink colour can be checked on "7"; the last is zero, so a tile with 0 is seen beside
// others that are not.
const std::vector<ChiffreWidget> quatre{chiffre("À traiter", 7, {}, "/sav/a-traiter"),
                                        chiffre("En retard", 3, true), chiffre("Clos", 12),
                                        chiffre("Pièces", 0)};

// A test names just the fields it changes, as in `{.discret = true}`, and the rest keep these
// defaults: four figures, no programme, a reading at 08:30, online. Designated initialisers must
// follow the declaration order, so moving a field here can stop the calls from compiling.
struct Donnees {
  EspaceWidget espace = sav(quatre);
  std::vector<LigneWidget> programme = {};
  bool discret = false;
  // The namespace is needed: plain `releve` would name the member itself and initialise it from
  // its own unset value.
  std::optional<Instant> releve = crm::releve;
  bool horsLigne = false;
};

Etat etat(Donnees d) {
  return {
      Etat::donnees{std::move(d.espace), std::move(d.programme), d.discret, d.releve, d.horsLigne}};
}

Element rendu(Etat etat, WidgetFamily taille, ColorScheme mode = ColorScheme::light,
              WidgetRenderingMode rendu = WidgetRenderingMode::fullColor) {
  return test::rendre(VueWidget{Entree{releve, std::move(etat)}}, taille, mode, rendu);
}

using test::lienDuWidget;
using test::seul;

using Textes = std::vector<std::string>;
const auto petit = WidgetFamily::systemSmall;
const auto moyen = WidgetFamily::systemMedium;
const auto grand = WidgetFamily::systemLarge;

// Times in UTC, so that the reading time reads 08:30.
class VueWidgetTest : public testing::Test {
 protected:
  test::Fuseau fuseau_{"UTC0"};
};

TEST_F(VueWidgetTest, CeQueChaqueTailleMontre) {
  struct Cas {
    std::string nom;
    WidgetFamily taille;
    Donnees donnees;
    Textes textes;
    std::string lien;
  };
  // Two more than the five that the large size is expected to show. The hour is built as "0" plus
  // one digit, which holds up to 9.
  std::vector<LigneWidget> sept;
  for (int i = 1; i <= 7; ++i)
    sept.push_back({"0" + std::to_string(i) + ":00", "Ligne " + std::to_string(i), std::nullopt,
                    std::nullopt, std::nullopt});
  // Several rows pin down rules that are easy to break. The nothing-to-do text depends on the
  // tiles that are shown: with a to d at 0, it appears even though e is 5 and f is 6. An empty
  // list is not the same as all zeros, and leaves the medium size with its header alone. Discreet
  // mode lists the names instead of that text, which would reveal that the values are zero.
  // Offline wins over discreet in the header. Small links to its first figure, or to the root when
  // that has no link.
  const Cas cas[] = {
      {"petit, quatre chiffres",
       petit,
       {},
       {"CRM", "08:30", "7", "À traiter"},
       "crm-korvane://ouvrir?chemin=%2Fsav%2Fa-traiter"},
      {"petit, sans chiffre",
       petit,
       {.espace = sav({})},
       {"CRM", "08:30", "Rien à afficher"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"petit, premier chiffre sans lien",
       petit,
       {.espace = sav({chiffre("Clos", 0)})},
       {"CRM", "08:30", "0", "Clos"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"moyen, quatre tuiles",
       moyen,
       {},
       {"SAV", "08:30", "7", "À traiter", "3", "En retard", "12", "Clos", "0", "Pièces"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"moyen, tout à zéro",
       moyen,
       {.espace = sav({chiffre("a", 0), chiffre("b", 0), chiffre("c", 0)})},
       {"SAV", "08:30", "Rien à traiter", "Tout est à jour dans SAV."},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"moyen, tout à zéro en mode discret",
       moyen,
       {.espace = sav({chiffre("a", 0), chiffre("b", 0), chiffre("c", 0)}), .discret = true},
       {"SAV", "Mode discret", "a", "b", "c"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"moyen, six chiffres dont le cinquième seul non nul",
       moyen,
       {.espace = sav({chiffre("a", 0), chiffre("b", 0), chiffre("c", 0), chiffre("d", 0),
                       chiffre("e", 5), chiffre("f", 6)})},
       {"SAV", "08:30", "Rien à traiter", "Tout est à jour dans SAV."},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"moyen, six chiffres",
       moyen,
       {.espace = sav({chiffre("a", 1), chiffre("b", 2), chiffre("c", 3), chiffre("d", 4),
                       chiffre("e", 5), chiffre("f", 6)})},
       {"SAV", "08:30", "1", "a", "2", "b", "3", "c", "4", "d"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"moyen, sans chiffre",
       moyen,
       {.espace = sav({})},
       {"SAV", "08:30"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"grand, sept lignes de programme",
       grand,
       {.espace = sav({chiffre("a", 1)}), .programme = sept},
       {"SAV", "08:30", "1", "a", "AUJOURD’HUI", "01:00", "Ligne 1", "02:00", "Ligne 2", "03:00",
        "Ligne 3", "04:00", "Ligne 4", "05:00", "Ligne 5"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"grand, programme vide",
       grand,
       {.espace = sav({chiffre("a", 1)})},
       {"SAV", "08:30", "1", "a", "AUJOURD’HUI", "Rien de prévu aujourd’hui."},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"grand, mode discret",
       grand,
       {.espace = sav({chiffre("a", 1)}), .programme = sept, .discret = true},
       {"SAV", "Mode discret", "a", "AUJOURD’HUI", "Programme masqué (mode discret)."},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"hors ligne avec relevé",
       moyen,
       {.espace = sav({}), .horsLigne = true},
       {"SAV", "Hors ligne · 08:30"},
       "crm-korvane://ouvrir?chemin=%2F"},
      {"hors ligne en mode discret, sans relevé",
       petit,
       {.espace = sav({}), .discret = true, .releve = std::nullopt, .horsLigne = true},
       {"CRM", "Hors ligne", "Rien à afficher"},
       "crm-korvane://ouvrir?chemin=%2F"},
  };
  for (const auto& [nom, taille, donnees, textes, lien] : cas) {
    const auto arbre = rendu(etat(donnees), taille);
    EXPECT_EQ(host::texts(arbre), textes) << nom;
    EXPECT_EQ(lienDuWidget(arbre), lien) << nom;
  }
}

TEST_F(VueWidgetTest, LesMessagesDansToutesLesTailles) {
  struct Cas {
    Etat etat;
    std::string icone;
    Textes textes;
  };
  const Cas cas[] = {
      {{Etat::pasRelie{}},
       "lock",
       {"Widget pas connecté", "Ouvrez l’application du CRM pour le relier à votre compte."}},
      {{Etat::aChoisir{}},
       "square.grid.2x2",
       {"Choisissez un espace", "Clic droit sur le widget › Modifier le widget."}},
  };
  for (const auto& [etat, icone, textes] : cas) {
    for (const auto taille : {petit, moyen, grand}) {
      for (const auto mode : {ColorScheme::light, ColorScheme::dark}) {
        const auto arbre = rendu(etat, taille, mode);
        EXPECT_EQ(host::texts(arbre), textes);
        const auto& image = seul(findAll<node::Image>(arbre));
        EXPECT_EQ(image.element().as<node::Image>()->systemName, icone);
        EXPECT_EQ(image.font()->size, taille == petit ? 22 : 30);
        EXPECT_EQ(image.foreground(), Color(Hex{"#0B7A4B"}));
        EXPECT_TRUE(image.accentable());
        EXPECT_EQ(lienDuWidget(arbre), "crm-korvane://ouvrir?chemin=%2F");
        const bool sombre = mode == ColorScheme::dark;
        EXPECT_EQ(seul(findText(arbre, textes[0])).foreground(),
                  Color(Hex{sombre ? "#E7F5EC" : "#08372A"}));
        EXPECT_EQ(seul(findText(arbre, textes[1])).foreground(),
                  Color(Hex{sombre ? "#D5DDD9" : "#3F4B45"}));
        EXPECT_NE(seul(findText(arbre, textes[1])).nearest<node::FixedSize>(), nullptr);
      }
    }
  }
}

TEST_F(VueWidgetTest, LaCouleurD_UnNombre) {
  struct Cas {
    std::string nom;
    ChiffreWidget chiffre;
    bool horsLigne;
    Color couleur;
  };
  const auto encre = Color(Hex{"#0A4A4A"});
  // Red needs three things at once: the alert flag, a value above 0 and an online reading. With
  // the flag set, 0 and -2 stay in ink, and 3 turns grey when offline, so offline comes before
  // alert.
  const Cas cas[] = {
      {"en alerte", chiffre("x", 3, true), false, Color(Hex{"#B42318"})},
      {"en alerte à zéro", chiffre("x", 0, true), false, encre},
      {"en alerte négatif", chiffre("x", -2, true), false, encre},
      {"sans alerte", chiffre("x", 3, false), false, encre},
      {"en alerte hors ligne", chiffre("x", 3, true), true, Color(Hex{"#5B6862"})},
  };
  for (const auto& [nom, c, horsLigne, couleur] : cas) {
    for (const auto taille : {petit, moyen, grand}) {
      // A second figure, so that a lone zero does not become the nothing-to-do block.
      const auto arbre =
          rendu(etat({.espace = sav({c, chiffre("y", 99)}), .horsLigne = horsLigne}), taille);
      // Holds only if the search matches whole texts: the header's "08:30" also contains a 3 and a
      // 0, and `seul` accepts a single match.
      const auto& nombre = seul(findText(arbre, std::to_string(c.chiffre)));
      EXPECT_EQ(nombre.foreground(), couleur) << nom;
      EXPECT_TRUE(nombre.accentable()) << nom;
      EXPECT_EQ(nombre.nearest<node::MinimumScaleFactor>()->factor, 0.5) << nom;
      EXPECT_EQ(nombre.nearest<node::LineLimit>()->limit, 1) << nom;
      const double taillePolice = taille == petit ? 46 : taille == moyen ? 22 : 26;
      EXPECT_EQ(nombre.font(),
                Font::system(taillePolice, Font::Weight::heavy, Font::Design::rounded))
          << nom;
      // In small the whole widget opens the first figure, so there is no link to check on the
      // number; in the other sizes each tile has its own, and a figure without one opens the root.
      if (taille != petit) {
        EXPECT_DOUBLE_EQ(nombre.opacity(), horsLigne ? 0.7 : 1) << nom;
        EXPECT_EQ(nombre.link()->text(), "crm-korvane://ouvrir?chemin=%2F") << nom;
      }
    }
  }
}

TEST_F(VueWidgetTest, LeModeDiscretRemplaceLesNombresParDesBarres) {
  // The bar follows the font size of the figure it replaces, 0.7 of it wide and 0.55 high: 46
  // gives 32.2 by 25.3, 22 gives 15.4 by 12.1 and 26 gives 18.2 by 14.3.
  for (const auto& [taille, largeur, hauteur] :
       {std::tuple{petit, 32.2, 25.3}, std::tuple{moyen, 15.4, 12.1},
        std::tuple{grand, 18.2, 14.3}}) {
    for (const auto mode : {ColorScheme::light, ColorScheme::dark}) {
      const auto arbre = rendu(etat({.discret = true}), taille, mode);
      // The corner radius of 6 tells a bar from the other shapes, such as the colour mark with its
      // 3. Giving another shape a 6 would upset the count.
      const auto barres = findAll(arbre, [](const Element& e) {
        const auto* forme = e.as<node::Shape>();
        return forme && forme->cornerRadius == 6;
      });
      ASSERT_EQ(barres.size(), taille == petit ? 1u : 4u);
      const auto* forme = barres[0].element().as<node::Shape>();
      EXPECT_EQ(std::get<node::Shape::Fill>(forme->paint).style,
                Color(Hex{mode == ColorScheme::dark ? "#3A4740" : "#CBD5CF"}));
      const auto* cadre = barres[0].nearest<node::Frame>();
      EXPECT_DOUBLE_EQ(*cadre->width, largeur);
      EXPECT_DOUBLE_EQ(*cadre->height, hauteur);
      EXPECT_TRUE(findText(arbre, "7").empty());
    }
  }
}

TEST_F(VueWidgetTest, LeBadgeHorsLigne) {
  const auto arbre = rendu(etat({.horsLigne = true}), moyen, ColorScheme::dark);
  const auto& badge = seul(findText(arbre, "Hors ligne · 08:30"));
  EXPECT_EQ(badge.font(), Font::system(10, Font::Weight::bold));
  EXPECT_EQ(badge.foreground(), Color(Hex{"#92400E"}));
  // Two separate nodes are expected, 6 on the sides and 2 above and below. One padding with the
  // same totals would look alike and still fail here.
  const auto paddings = badge.all<node::Padding>();
  ASSERT_EQ(paddings.size(), 2u);
  EXPECT_EQ(paddings[0]->insets, (EdgeInsets{0, 6, 0, 6}));
  EXPECT_EQ(paddings[1]->insets, (EdgeInsets{2, 0, 2, 0}));
  const auto& capsule = badge.nearest<node::Background>()->content.at(0);
  EXPECT_EQ(capsule.as<node::Shape>()->kind, node::Shape::Kind::capsule);
  EXPECT_EQ(std::get<node::Shape::Fill>(capsule.as<node::Shape>()->paint).style,
            Color(Hex{"#FEF3C7"}));

  const auto frais = rendu(etat({}), moyen);
  EXPECT_EQ(seul(findText(frais, "08:30")).font(), Font::system(11));
  EXPECT_EQ(seul(findText(frais, "08:30")).foreground(), Color(Hex{"#5B6862"}));
}

TEST_F(VueWidgetTest, LesLignesDuProgramme) {
  // The first row has all the fields and is done; the second has a title and nothing else, which
  // brings out the fallbacks: a dash for the hour and the root for the link.
  const std::vector<LigneWidget> programme{
      {"09:30", "Rappel client", "#1284 · Rennes", "/fiches/1284", true},
      {std::nullopt, "Visite technique", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const bool horsLigne : {false, true}) {
    const auto arbre =
        rendu(etat({.espace = sav({}), .programme = programme, .horsLigne = horsLigne}), grand);
    const auto& faite = seul(findText(arbre, "Rappel client"));
    // Done rows fade to 0.55 whether online or not: the two reasons to fade do not multiply, which
    // would give about 0.30 offline.
    EXPECT_DOUBLE_EQ(faite.opacity(), 0.55);
    EXPECT_EQ(faite.link()->text(), "crm-korvane://ouvrir?chemin=%2Ffiches%2F1284");
    EXPECT_EQ(faite.foreground(), Color(Hex{"#0A4A4A"}));
    EXPECT_EQ(seul(findText(arbre, "#1284 · Rennes")).foreground(), Color(Hex{"#5B6862"}));
    EXPECT_EQ(seul(findText(arbre, "09:30")).nearest<node::Frame>()->width, 40);

    const auto& aFaire = seul(findText(arbre, "Visite technique"));
    EXPECT_DOUBLE_EQ(aFaire.opacity(), horsLigne ? 0.55 : 1);
    EXPECT_EQ(aFaire.link()->text(), "crm-korvane://ouvrir?chemin=%2F");
    EXPECT_EQ(seul(findText(arbre, "—")).font(), Font::system(12, Font::Weight::bold));

    const auto& titre = seul(findText(arbre, "AUJOURD’HUI"));
    EXPECT_EQ(titre.nearest<node::Kerning>()->kerning, 0.6);
    EXPECT_EQ(titre.foreground(), Color(Hex{"#5B6862"}));
  }
}

TEST_F(VueWidgetTest, LesCouleursSelonL_ApparenceEtLeRendu) {
  struct Cas {
    ColorScheme mode;
    WidgetRenderingMode rendu;
    Color fond, encre, secondaire, tuile;
  };
  const auto teinte = Color::primary.opacity(0.08);
  // The scheme decides background, ink and secondary colour, while the rendering mode decides
  // whether the tile is tinted: accented and vibrant both use the 8% tint, one in light and the
  // other in dark. In full colour the tile is the space's own #B5DADA in light and #2A3530 in
  // dark.
  const Cas cas[] = {
      {ColorScheme::light, WidgetRenderingMode::fullColor, Color::white, Color(Hex{"#0A4A4A"}),
       Color(Hex{"#3F4B45"}), Color(Hex{"#B5DADA"})},
      {ColorScheme::dark, WidgetRenderingMode::fullColor, Color(Hex{"#1E2622"}),
       Color(Hex{"#E7F5EC"}), Color(Hex{"#D5DDD9"}), Color(Hex{"#2A3530"})},
      {ColorScheme::light, WidgetRenderingMode::accented, Color::white, Color(Hex{"#0A4A4A"}),
       Color(Hex{"#3F4B45"}), teinte},
      {ColorScheme::dark, WidgetRenderingMode::vibrant, Color(Hex{"#1E2622"}),
       Color(Hex{"#E7F5EC"}), Color(Hex{"#D5DDD9"}), teinte},
  };
  for (const auto& c : cas) {
    const auto arbre = rendu(etat({}), moyen, c.mode, c.rendu);
    const auto& fond = seul(findAll<node::ContainerBackground>(arbre));
    EXPECT_EQ(fond.element().as<node::ContainerBackground>()->content.at(0), Element(c.fond));
    EXPECT_EQ(seul(findText(arbre, "SAV")).foreground(), c.encre);
    EXPECT_EQ(seul(findText(arbre, "7")).foreground(), c.encre);
    EXPECT_EQ(seul(findText(arbre, "À traiter")).foreground(), c.secondaire);
    const auto tuile = seul(findText(arbre, "À traiter")).nearest<node::Background>();
    EXPECT_EQ(std::get<node::Shape::Fill>(tuile->content.at(0).as<node::Shape>()->paint).style,
              c.tuile);
    const auto marque = findAll(arbre, [](const Element& e) {
      const auto* forme = e.as<node::Shape>();
      return forme && forme->cornerRadius == 3;
    });
    EXPECT_EQ(std::get<node::Shape::Fill>(seul(marque).element().as<node::Shape>()->paint).style,
              Color(Hex{"#0E7A7A"}));
    EXPECT_TRUE(seul(marque).accentable());
  }
}

// The whole tree of one medium rendering, to show its structure at a glance; regenerate with
// WCRM_REECRIRE=1 after a deliberate change, and read the diff.
TEST_F(VueWidgetTest, ArbreCompletMoyen) {
  const auto arbre = rendu(
      etat({.espace = sav({chiffre("À traiter", 7, {}, "/sav"), chiffre("En retard", 3, true)})}),
      moyen);
  const auto obtenu = host::toJson(arbre).dump(2) + "\n";
  const std::string chemin = WCRM_DOSSIER_TESTS "/views/golden/vue_widget_moyen.json";
  // Any value of the variable triggers the rewrite, even "0" or an empty one, as the check is for
  // null. The stream is a temporary, so the file is flushed and closed at the end of this
  // statement, before it is opened for reading. On such a run the comparison reads back what was
  // just written and says nothing about a change.
  if (std::getenv("WCRM_REECRIRE")) std::ofstream(chemin) << obtenu;
  std::ifstream fichier(chemin);
  std::stringstream attendu;
  // If the file is missing nothing is copied, the expected text stays empty and the comparison
  // fails.
  attendu << fichier.rdbuf();
  EXPECT_EQ(obtenu, attendu.str());
}

}  // namespace
}  // namespace crm
