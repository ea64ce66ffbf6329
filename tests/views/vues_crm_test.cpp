/*
 * Checks the three CRM widgets (alerts, spaces and the day's programme) along with the parts they
 * share: the frame, the reading badge and the large figure. Snapshot fields are filled in a small
 * struct and turned into a dated entry; the view is rendered for a size and a scheme, and texts,
 * links and styles are read back from the tree. The badge and the figure are built on their own,
 * with a palette made from the example space. The entry date decides fresh or offline, and the
 * times read 08:30 because the fixture holds UTC.
 */
#include <gtest/gtest.h>

#include "tests/support/fuseau.hpp"
#include "tests/views/rendu.hpp"
#include "views/crm/cadre_crm.hpp"
#include "views/crm/etat_releve.hpp"
#include "views/crm/nombre_crm.hpp"
#include "views/crm/vue_alertes.hpp"
#include "views/crm/vue_espaces.hpp"
#include "views/crm/vue_programme.hpp"

namespace crm {
namespace {

using namespace std::chrono;
using namespace host;
using test::lien;
using test::lienDuWidget;
using test::remplissage;
using test::rendre;
using test::seul;
using Textes = std::vector<std::string>;

const auto moyen = WidgetFamily::systemMedium;
const auto grand = WidgetFamily::systemLarge;
const Instant releve = sys_days{2025y / March / 14} + 8h + 30min;

// Snapshot fields with the defaults of a connected account that has nothing to show. Calls name
// what they change, in declaration order, as designated initialisers require.
struct Lu {
  bool relie = true;
  std::optional<bool> discret = std::nullopt;
  std::optional<std::string> misAJourLe = "2025-03-14T08:30:00Z";
  std::vector<EspaceWidget> espaces = {};
  std::vector<LigneWidget> programme = {};
  std::vector<AlerteWidget> alertes = {};
  std::optional<std::int64_t> nonLues = std::nullopt;
};

// An entry dated 10 minutes after the reading time: fresh, unless `horsLigne`.
EntreeCRM entree(Lu lu, bool horsLigne = false, bool exemple = false) {
  Instantane instantane;
  instantane.version = 1;
  instantane.relie = lu.relie;
  instantane.discret = lu.discret;
  instantane.misAJourLe = lu.misAJourLe;
  instantane.espaces = std::move(lu.espaces);
  instantane.programme = std::move(lu.programme);
  instantane.alertes = std::move(lu.alertes);
  instantane.nonLues = lu.nonLues;
  // At 10 minutes the reading counts as fresh, at 1 hour as offline. The gap is measured from the
  // default `misAJourLe`, so that text and `releve` must name the same moment.
  return {releve + (horsLigne ? 1h : 10min), std::move(instantane), exemple};
}

class VuesCRM : public testing::Test {
 protected:
  test::Fuseau fuseau_{"UTC0"};
};

TEST_F(VuesCRM, LeCadreNonRelieMontreLeCadenasEtMeneALaRacine) {
  // Counts the calls to the content function, to show that an account that is not connected does
  // not get its content built: it stays 0 through six renderings, two entries in three sizes, and
  // then reaches 1 for the connected one.
  int appels = 0;
  const auto contenu = [&appels](const Palette&) {
    ++appels;
    return Text("contenu");
  };
  EntreeCRM sansInstantane{releve, std::nullopt, false};
  for (const auto& e :
       {sansInstantane, entree({.relie = false, .alertes = {{"a", {}, {}, {}, {}}}})}) {
    for (const auto taille : {WidgetFamily::systemSmall, moyen, grand}) {
      const auto arbre = rendre(CadreCRM{e, "Alertes", "/agenda", contenu}, taille);
      EXPECT_EQ(host::texts(arbre),
                (Textes{"Widget pas connecté",
                        "Ouvrez l’application du CRM pour le relier à votre compte."}));
      EXPECT_EQ(lienDuWidget(arbre), lien("%2F"));
      EXPECT_EQ(seul(findAll<node::Image>(arbre)).font()->size,
                taille == WidgetFamily::systemSmall ? 22 : 30);
    }
  }
  EXPECT_EQ(appels, 0);

  const auto arbre = rendre(CadreCRM{entree({}), "Programme du jour", "/agenda", contenu}, moyen,
                            ColorScheme::dark);
  EXPECT_EQ(appels, 1);
  EXPECT_EQ(host::texts(arbre), (Textes{"CRM", "Programme du jour", "08:30", "contenu"}));
  EXPECT_EQ(lienDuWidget(arbre), lien("%2Fagenda"));
  EXPECT_EQ(seul(findText(arbre, "Programme du jour")).foreground(), Color(Hex{"#E7F5EC"}));
  EXPECT_EQ(seul(findAll<node::ContainerBackground>(arbre))
                .element()
                .as<node::ContainerBackground>()
                ->content.at(0),
            Element(Color(Hex{"#1E2622"})));
  EXPECT_EQ(seul(findLabel(arbre, "CRM Korvane")).nearest<node::HStack>()->spacing, 6);
}

TEST_F(VuesCRM, LeBadgeDeReleve) {
  struct Cas {
    std::string nom;
    EntreeCRM entree;
    std::string texte;
  };
  // The rows fix which state wins: offline comes before discreet, and the example entry is not
  // treated as discreet. A date that cannot be read leaves "Hors ligne" without an hour, while one
  // with fractions of a second is read as usual. An example with no date gives an empty text and
  // not an offline badge.
  const Cas cas[] = {
      {"frais", entree({}), "08:30"},
      {"discret", entree({.discret = true}), "Mode discret"},
      {"l'exemple n'est jamais discret", entree({.discret = true}, false, true), "08:30"},
      {"hors ligne et discret", entree({.discret = true}, true), "Hors ligne · 08:30"},
      {"hors ligne, date avec fraction", entree({.misAJourLe = "2025-03-14T08:30:00.000Z"}, true),
       "Hors ligne · 08:30"},
      {"hors ligne, date illisible", entree({.misAJourLe = "14/03/2025"}, true), "Hors ligne"},
      {"exemple sans date", entree({.misAJourLe = std::nullopt}, false, true), ""},
  };
  const auto p =
      Palette::de(EspaceWidget::exemple(), ColorScheme::light, WidgetRenderingMode::fullColor);
  for (const auto& [nom, e, texte] : cas) {
    const auto badge = EtatReleve{e, p}.body();
    EXPECT_EQ(host::texts(badge), Textes{texte}) << nom;
    // The expected background and colour are worked out from the expected text, so a new row needs
    // no column for them but must keep this prefix when offline.
    const bool horsLigne = texte.starts_with("Hors ligne");
    EXPECT_EQ(findAll<node::Background>(badge).size(), horsLigne ? 1u : 0u) << nom;
    EXPECT_EQ(seul(findText(badge, texte)).foreground(), horsLigne ? Color(Hex{"#92400E"}) : p.gris)
        << nom;
  }
}

TEST_F(VuesCRM, LeGrandNombre) {
  struct Cas {
    std::string nom;
    ChiffreWidget chiffre;
    bool horsLigne;
    ColorScheme mode;
    Color couleur;
  };
  const auto lumiere = ColorScheme::light;
  const Cas cas[] = {
      {"zéro en alerte", {"x", 0, {}, true}, false, lumiere, Color(Hex{"#08372A"})},
      {"trois en alerte", {"x", 3, {}, true}, false, lumiere, Color(Hex{"#B42318"})},
      {"trois en alerte hors ligne", {"x", 3, {}, true}, true, lumiere, Color(Hex{"#5B6862"})},
      {"négatif en alerte", {"x", -2, {}, true}, false, lumiere, Color(Hex{"#08372A"})},
      {"sombre", {"x", 5, {}, {}}, false, ColorScheme::dark, Color(Hex{"#E7F5EC"})},
  };
  for (const auto& [nom, c, horsLigne, mode, couleur] : cas) {
    const auto p = Palette::de(EspaceWidget::exemple(), mode, WidgetRenderingMode::fullColor);
    // The two flags are discreet and then offline; being both `bool`, they could be swapped
    // without a compile error.
    const auto nombre = NombreCRM{c, p, false, horsLigne, 24}.body();
    const auto texte = seul(findText(nombre, std::to_string(c.chiffre)));
    EXPECT_EQ(texte.foreground(), couleur) << nom;
    EXPECT_EQ(texte.font(), Font::system(24, Font::Weight::heavy, Font::Design::rounded)) << nom;
    EXPECT_TRUE(texte.accentable()) << nom;
  }
  const auto barre = NombreCRM{{"x", 3, {}, true},
                               Palette::de(EspaceWidget::exemple(), ColorScheme::light,
                                           WidgetRenderingMode::fullColor),
                               true,
                               false,
                               24}
                         .body();
  EXPECT_TRUE(host::texts(barre).empty());
  // The bar is sized from the font size 24: 0.7 of it is 16.8 wide and 0.55 is 13.2 high. The
  // frame must be the root of the body, since it is read without a search.
  EXPECT_DOUBLE_EQ(*barre.as<node::Frame>()->width, 16.8);
  EXPECT_DOUBLE_EQ(*barre.as<node::Frame>()->height, 13.2);
}

// Puts the read flag second, where `AlerteWidget` has it last, so the arguments are reordered on
// return.
AlerteWidget alerte(std::string titre, std::optional<bool> lue = {},
                    std::optional<std::string> detail = {}, std::optional<std::string> le = {},
                    std::optional<std::string> chemin = {}) {
  return {std::move(titre), std::move(detail), std::move(le), std::move(chemin), lue};
}

TEST_F(VuesCRM, LeTitreDesAlertes) {
  struct Cas {
    std::string nom;
    EntreeCRM entree;
    std::string titre;
  };
  const std::vector<AlerteWidget> une{alerte("a")};
  // The unread count comes from `nonLues` and not from the list, which has a single alert in each
  // row. It is shown above 0, with a singular at 1, and left out when it is 0, negative, absent or
  // hidden by discreet mode.
  const Cas cas[] = {
      {"une non lue", entree({.alertes = une, .nonLues = 1}), "Alertes · 1 non lue"},
      {"deux non lues", entree({.alertes = une, .nonLues = 2}), "Alertes · 2 non lues"},
      {"zéro", entree({.alertes = une, .nonLues = 0}), "Alertes"},
      {"sans compte", entree({.alertes = une}), "Alertes"},
      {"compte négatif", entree({.alertes = une, .nonLues = -1}), "Alertes"},
      {"discret", entree({.discret = true, .alertes = une, .nonLues = 4}), "Alertes"},
      {"exemple discret", entree({.discret = true, .alertes = une, .nonLues = 4}, false, true),
       "Alertes · 4 non lues"},
  };
  for (const auto& [nom, e, titre] : cas) {
    const auto textes = host::texts(rendre(VueAlertes{e}, moyen));
    // Indexes 1 and 3 are read next, so a shorter list has to stop the test. The order is stamp,
    // title, reading state, then the first row or message.
    ASSERT_GE(textes.size(), 4u) << nom;
    EXPECT_EQ(textes[1], titre) << nom;
    // Picks the expectation by the row's name: renaming "discret" in the table would change what
    // is expected here.
    EXPECT_EQ(textes[3], nom == "discret" ? "Alertes masquées (mode discret)." : "a") << nom;
  }
}

TEST_F(VuesCRM, LesLignesD_Alerte) {
  // Today and two days ago, by the clock: the detail line shows a time for today only.
  const auto jour = floor<days>(host::now());
  const auto aujourdhui = host::formatInternetDateTime(jour + 10h + 15min);
  // Subtracting days before converting to a calendar date carries over months and years: two days
  // before 1 March 2025 is 27 February. The format below writes the day, then the month, so that
  // would give 27/02.
  const year_month_day avantHier{jour - days{2}};
  char jourMois[16];
  std::snprintf(jourMois, sizeof jourMois, "%02u/%02u", static_cast<unsigned>(avantHier.day()),
                static_cast<unsigned>(avantHier.month()));
  // Five alerts exceed both limits: large shows three and medium two. The rows differ in detail
  // and date, so the detail line is seen with both joined by a dot, and with the hour alone and no
  // separator for "Fiche à confirmer".
  const std::vector<AlerteWidget> alertes{
      alerte("Pose planifiée", false, "#1284 · Rennes", aujourdhui, "/fiches/1284"),
      alerte("Document refusé", true, "#1271 · Angers",
             host::formatInternetDateTime(jour - days{2} + 9h)),
      alerte("Fiche à confirmer", {}, {}, aujourdhui),
      alerte("Sans rien", {}, {}, "hier"),
      alerte("Cinquième"),
  };
  const auto p =
      Palette::de(EspaceWidget::exemple(), ColorScheme::light, WidgetRenderingMode::fullColor);

  const auto arbre = rendre(VueAlertes{entree({.alertes = alertes})}, grand);
  EXPECT_EQ(host::texts(arbre),
            (Textes{"CRM", "Alertes", "08:30", "Pose planifiée", "#1284 · Rennes · 10:15",
                    "Document refusé", "#1271 · Angers · " + std::string(jourMois),
                    "Fiche à confirmer", "10:15"}));
  const auto nonLue = seul(findText(arbre, "Pose planifiée"));
  EXPECT_EQ(nonLue.font(), Font::system(12, Font::Weight::semibold));
  // Titles may wrap to two lines in large, while medium allows one.
  EXPECT_EQ(nonLue.nearest<node::LineLimit>()->limit, 2);
  EXPECT_EQ(nonLue.link()->text(), lien("%2Ffiches%2F1284"));
  EXPECT_EQ(seul(findText(arbre, "Document refusé")).font(),
            Font::system(12, Font::Weight::regular));
  EXPECT_EQ(lienDuWidget(arbre), lien("%2F"));

  // One dot per row, red until read; a read alert keeps the room of its dot.
  const auto points = findAll(arbre, [](const Element& e) {
    const auto* forme = e.as<node::Shape>();
    return forme && forme->kind == node::Shape::Kind::circle;
  });
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(remplissage(points[0].element()), p.rouge);
  EXPECT_EQ(remplissage(points[1].element()), Color::clear);
  EXPECT_EQ(points[1].nearest<node::Frame>()->width, 7);

  const auto moyenne = rendre(VueAlertes{entree({.alertes = alertes})}, moyen);
  EXPECT_EQ(host::texts(moyenne),
            (Textes{"CRM", "Alertes", "08:30", "Pose planifiée", "#1284 · Rennes · 10:15",
                    "Document refusé", "#1271 · Angers · " + std::string(jourMois)}));
  EXPECT_EQ(seul(findText(moyenne, "Pose planifiée")).nearest<node::LineLimit>()->limit, 1);

  // "hier" is not a date, and with no detail either the line is empty; its text node is still in
  // the tree, hence the "" expected.
  const auto sansDate =
      rendre(VueAlertes{entree({.alertes = {alerte("Sans rien", {}, {}, "hier")}})}, moyen);
  EXPECT_EQ(host::texts(sansDate), (Textes{"CRM", "Alertes", "08:30", "Sans rien", ""}));

  const auto horsLigne = rendre(VueAlertes{entree({.alertes = alertes}, true)}, moyen);
  EXPECT_DOUBLE_EQ(seul(findText(horsLigne, "Pose planifiée")).opacity(), 0.6);
  EXPECT_EQ(findText(horsLigne, "Hors ligne · 08:30").size(), 1u);

  EXPECT_EQ(host::texts(rendre(VueAlertes{entree({})}, moyen)),
            (Textes{"CRM", "Alertes", "08:30", "Aucune alerte."}));
}

EspaceWidget espace(std::string code, std::vector<ChiffreWidget> chiffres = {}) {
  return {code, "Espace " + code, "#2563C9", "#1D3F7A", "#BFD0F0", std::move(chiffres)};
}

TEST_F(VuesCRM, LesTuilesDesEspaces) {
  // The `ensemble` space comes first, so a limit applied without skipping it would give it a tile.
  // Ten others with values 0 to 9 exceed the limits of 8 and 4.
  std::vector<EspaceWidget> dix{espace("ensemble", {{"E", 1, {}, {}}})};
  for (int i = 0; i < 10; ++i) dix.push_back(espace(std::to_string(i), {{"Chiffre", i, {}, {}}}));

  struct Cas {
    WidgetFamily taille;
    std::size_t tuiles, colonnes;
    double police, hauteurMin;
    int lignes;
  };
  // Large has 8 tiles in 2 columns, so 4 rows; medium has 4 in 4 columns, so a single row with
  // taller tiles and two lines for the label.
  for (const auto& [taille, tuiles, colonnes, police, hauteurMin, lignes] :
       {Cas{grand, 8, 2, 24, 52, 1}, Cas{moyen, 4, 4, 20, 72, 2}}) {
    const auto arbre = rendre(VueEspaces{entree({.espaces = dix})}, taille);
    const auto grille = seul(findAll<node::LazyVGrid>(arbre));
    EXPECT_EQ(grille.element().as<node::LazyVGrid>()->columns.size(), colonnes);
    const auto liens = findAll<node::Link>(arbre);
    ASSERT_EQ(liens.size(), tuiles);
    EXPECT_TRUE(findText(arbre, "Espace ensemble").empty());
    // 1 is the value of the second tile, present in both sizes, and also that of `ensemble`: a
    // tile for the latter would make two matches and fail.
    const auto nombre = seul(findText(arbre, "1"));
    EXPECT_EQ(nombre.font()->size, police);
    EXPECT_EQ(nombre.nearest<node::FlexibleFrame>()->frame.minHeight, hauteurMin);
    EXPECT_EQ(findText(arbre, "Chiffre").at(0).nearest<node::LineLimit>()->limit, lignes);
  }

  EXPECT_EQ(host::texts(rendre(VueEspaces{entree({.espaces = {espace("ensemble")}})}, moyen)),
            (Textes{"CRM", "Mes espaces", "08:30", "Aucun espace à afficher."}));

  // A space without figures keeps its tile, with a dash in place of the number and the root as its
  // link.
  const auto vide = rendre(VueEspaces{entree({.espaces = {espace("A")}})}, moyen);
  EXPECT_EQ(host::texts(vide), (Textes{"CRM", "Mes espaces", "08:30", "Espace A", "—"}));
  EXPECT_EQ(seul(findText(vide, "—")).link()->text(), lien("%2F"));
}

TEST_F(VuesCRM, LesEtatsD_UneTuile) {
  const auto sav = espace("sav", {{"SAV à traiter", 3, "/sav", true}});
  struct Cas {
    std::string nom;
    EntreeCRM entree;
    ColorScheme mode;
    WidgetRenderingMode rendu;
    Color nombre, fond;
    double opacite;
  };
  const auto plein = WidgetRenderingMode::fullColor;
  const auto teinte = Color::primary.opacity(0.08);
  // Offline greys the number and fades it to 0.7 but leaves the tile colour alone. The tile takes
  // the tint in accented mode, in light and in dark, while the number in alert stays red in both.
  const Cas cas[] = {
      {"clair", entree({.espaces = {sav}}), ColorScheme::light, plein, Color(Hex{"#B42318"}),
       Color(Hex{"#BFD0F0"}), 1},
      {"sombre", entree({.espaces = {sav}}), ColorScheme::dark, plein, Color(Hex{"#B42318"}),
       Color(Hex{"#2A3530"}), 1},
      {"hors ligne", entree({.espaces = {sav}}, true), ColorScheme::light, plein,
       Color(Hex{"#5B6862"}), Color(Hex{"#BFD0F0"}), 0.7},
      {"accentué", entree({.espaces = {sav}}), ColorScheme::light, WidgetRenderingMode::accented,
       Color(Hex{"#B42318"}), teinte, 1},
      {"accentué sombre", entree({.espaces = {sav}}), ColorScheme::dark,
       WidgetRenderingMode::accented, Color(Hex{"#B42318"}), teinte, 1},
  };
  for (const auto& [nom, e, mode, rendu, couleurNombre, fond, opacite] : cas) {
    const auto arbre = rendre(VueEspaces{e}, moyen, mode, rendu);
    const auto nombre = seul(findText(arbre, "3"));
    EXPECT_EQ(nombre.foreground(), couleurNombre) << nom;
    EXPECT_DOUBLE_EQ(nombre.opacity(), opacite) << nom;
    EXPECT_EQ(nombre.link()->text(), lien("%2Fsav")) << nom;
    EXPECT_EQ(remplissage(nombre.nearest<node::Background>()->content.at(0)), fond) << nom;
    EXPECT_EQ(seul(findText(arbre, "Espace sav")).foreground(),
              Color(Hex{mode == ColorScheme::dark ? "#E7F5EC" : "#1D3F7A"}))
        << nom;
  }

  const auto discret = rendre(VueEspaces{entree({.discret = true, .espaces = {sav}})}, moyen);
  EXPECT_EQ(host::texts(discret),
            (Textes{"CRM", "Mes espaces", "Mode discret", "Espace sav", "SAV à traiter"}));
  // The radius of 6 marks out the bar that replaces the 3; the label stays readable.
  EXPECT_EQ(findAll(discret,
                    [](const Element& e) {
                      const auto* forme = e.as<node::Shape>();
                      return forme && forme->cornerRadius == 6;
                    })
                .size(),
            1u);
}

// The title is the one argument without a default, so it moves ahead of the hour, which comes
// first in `LigneWidget`.
LigneWidget ligne(std::string titre, std::optional<std::string> heure = {},
                  std::optional<std::string> detail = {}, std::optional<bool> fait = {},
                  std::optional<std::string> chemin = {}) {
  return {std::move(heure), std::move(titre), std::move(detail), std::move(chemin), fait};
}

TEST_F(VuesCRM, LeProgramme) {
  std::vector<LigneWidget> dix;
  for (int i = 1; i <= 10; ++i) dix.push_back(ligne("Ligne " + std::to_string(i)));
  // Both limits, 8 and 3, are below the ten rows. Each row is a link, so counting links counts
  // rows; the last one shown and the first one cut off are then checked by name.
  for (const auto& [taille, combien] : {std::pair{grand, 8u}, std::pair{moyen, 3u}}) {
    const auto arbre = rendre(VueProgramme{entree({.programme = dix})}, taille);
    EXPECT_EQ(findAll<node::Link>(arbre).size(), combien);
    EXPECT_EQ(findText(arbre, "Ligne " + std::to_string(combien)).size(), 1u);
    EXPECT_TRUE(findText(arbre, "Ligne " + std::to_string(combien + 1)).empty());
    EXPECT_EQ(lienDuWidget(arbre), lien("%2Fagenda"));
  }

  const std::vector<LigneWidget> lignes{
      ligne("Rappel client", "09:30", "#1284 · Rennes", true, "/fiches/1284"),
      ligne("Visite technique"),
  };
  for (const bool horsLigne : {false, true}) {
    const auto arbre = rendre(VueProgramme{entree({.programme = lignes}, horsLigne)}, moyen);
    EXPECT_EQ(host::texts(arbre),
              (Textes{"CRM", "Programme du jour", horsLigne ? "Hors ligne · 08:30" : "08:30",
                      "09:30", "Rappel client", "#1284 · Rennes", "—", "Visite technique"}));
    EXPECT_DOUBLE_EQ(seul(findText(arbre, "Rappel client")).opacity(), 0.55);
    EXPECT_DOUBLE_EQ(seul(findText(arbre, "Visite technique")).opacity(), horsLigne ? 0.55 : 1);
    EXPECT_EQ(seul(findText(arbre, "Rappel client")).link()->text(), lien("%2Ffiches%2F1284"));
    // A row without a path opens the root, not the `/agenda` that the widget itself opens.
    EXPECT_EQ(seul(findText(arbre, "Visite technique")).link()->text(), lien("%2F"));
    EXPECT_EQ(seul(findText(arbre, "Rappel client")).foreground(), Color(Hex{"#08372A"}));
    EXPECT_EQ(seul(findText(arbre, "#1284 · Rennes")).foreground(), Color(Hex{"#5B6862"}));
  }

  EXPECT_EQ(
      host::texts(rendre(VueProgramme{entree({.discret = true, .programme = lignes})}, moyen)),
      (Textes{"CRM", "Programme du jour", "Mode discret", "Programme masqué (mode discret)."}));
  // The example ignores discreet mode, so the rows are back. The 8 texts are 3 in the header, 3
  // for the first row (hour, title, detail) and 2 for the second (dash, title).
  EXPECT_EQ(
      host::texts(
          rendre(VueProgramme{entree({.discret = true, .programme = lignes}, false, true)}, moyen))
          .size(),
      8u);
  EXPECT_EQ(host::texts(rendre(VueProgramme{entree({})}, moyen)),
            (Textes{"CRM", "Programme du jour", "08:30", "Rien de prévu aujourd’hui."}));
}

}  // namespace
}  // namespace crm
