/*
 * Renders the small single-figure widget from hand-made snapshots and checks what a reader sees:
 * the texts in order, the link a tap opens, the colours and the sizes. The trees come from one
 * helper that wraps a snapshot and an optional choice in a dated entry; the date then makes a
 * snapshot with a reading time fresh or offline. The expected times are in UTC, so the tests
 * depend on the time zone their fixture holds.
 */
#include "views/space/vue_chiffre.hpp"

#include <gtest/gtest.h>

#include "model/couleur.hpp"
#include "tests/support/fuseau.hpp"
#include "tests/views/rendu.hpp"

namespace crm {
namespace {

using namespace std::chrono;
using namespace host;
using test::lien;
using test::lienDuWidget;
using test::rendre;
using test::seul;
using Textes = std::vector<std::string>;

// Has to stay the same moment as the default `misAJourLe` text below: the entry date is counted
// from this one, and the age of the snapshot is the gap between the two.
const Instant releve = sys_days{2025y / March / 14} + 8h + 30min;

Instantane instantane(std::vector<EspaceWidget> espaces, bool relie = true,
                      std::optional<bool> discret = {},
                      std::optional<std::string> misAJourLe = "2025-03-14T08:30:00Z") {
  Instantane resultat;
  resultat.version = 1;
  resultat.relie = relie;
  resultat.discret = discret;
  resultat.misAJourLe = std::move(misAJourLe);
  resultat.espaces = std::move(espaces);
  return resultat;
}

const EspaceWidget ensemble{"ensemble", "Vue d'ensemble", "#0B7A4B",
                            "#08372A",  "#F3F6F1",        {{"E1", 5, "/e1", {}}}};
// The two figures differ in what the tests need: the first is above zero and has a link, the
// second is zero and has none, and both are in alert. So one space covers red against ink, and a
// figure's own link against the root.
const EspaceWidget sav{"sav",     "SAV",
                       "#0E7A7A", "#0A4A4A",
                       "#B5DADA", {{"SAV à traiter", 3, "/sav", true}, {"Clos", 0, {}, true}}};

Element vue(std::optional<Instantane> lu, std::optional<std::string> choix = {},
            bool horsLigne = false, bool exemple = false, ColorScheme mode = ColorScheme::light) {
  // 10 minutes gives 08:40 and a fresh snapshot, 1 hour gives 09:30 and an offline one, so the
  // limit lies between the two.
  const auto date = releve + (horsLigne ? 1h : 10min);
  return rendre(VueChiffre{EntreeChiffre{date, EntreeCRM{date, std::move(lu), exemple}, choix}},
                WidgetFamily::systemSmall, mode);
}

class VueChiffreTest : public testing::Test {
 protected:
  test::Fuseau fuseau_{"UTC0"};
};

TEST_F(VueChiffreTest, CeQueMontreLeWidget) {
  struct Cas {
    std::string nom;
    Element arbre;
    Textes textes;
    std::string lien;
  };
  // The trees are rendered while this table is built, before the first check but after the fixture
  // member is constructed. In the last row the entry is only 10 minutes old, yet it is expected
  // offline, since a snapshot without a reading time does not count as fresh.
  const Cas cas[] = {
      {"sans instantané",
       vue(std::nullopt),
       {"Pas connecté", "Ouvrez l’application du CRM."},
       lien("%2F")},
      {"non relié",
       vue(instantane({sav}, false)),
       {"Pas connecté", "Ouvrez l’application du CRM."},
       lien("%2F")},
      {"rien à montrer",
       vue(instantane({ensemble})),
       {"Rien à afficher", "Aucun chiffre dans vos espaces."},
       lien("%2F")},
      {"le choix, dans son propre espace",
       vue(instantane({ensemble, sav}), "sav|Clos"),
       {"SAV", "0", "Clos"},
       lien("%2F")},
      {"par défaut, le premier hors ensemble",
       vue(instantane({ensemble, sav})),
       {"SAV", "3", "SAV à traiter"},
       lien("%2Fsav")},
      {"discret", vue(instantane({sav}, true, true)), {"SAV", "SAV à traiter"}, lien("%2Fsav")},
      {"l'exemple n'est jamais discret",
       vue(instantane({sav}, true, true), {}, false, true),
       {"SAV", "3", "SAV à traiter"},
       lien("%2Fsav")},
      {"hors ligne",
       vue(instantane({sav}), {}, true),
       {"SAV", "3", "SAV à traiter", "Hors ligne · 08:30"},
       lien("%2Fsav")},
      {"hors ligne sans relevé",
       vue(instantane({sav}, true, {}, std::nullopt)),
       {"SAV", "3", "SAV à traiter", "Hors ligne"},
       lien("%2Fsav")},
  };
  for (const auto& [nom, arbre, textes, lienAttendu] : cas) {
    EXPECT_EQ(host::texts(arbre), textes) << nom;
    EXPECT_EQ(lienDuWidget(arbre), lienAttendu) << nom;
  }
}

TEST_F(VueChiffreTest, CouleursEtTailles) {
  const auto cadenas = vue(std::nullopt);
  // `seul` records a failure for none or several, then reads with `at(0)`, which throws on an
  // empty list and ends the test there.
  const auto icone = seul(findAll<node::Image>(cadenas));
  EXPECT_EQ(icone.element().as<node::Image>()->systemName, "lock");
  EXPECT_EQ(icone.font()->size, 22);
  EXPECT_EQ(seul(findText(cadenas, "Pas connecté")).foreground(), Color(Hex{"#08372A"}));

  for (const auto mode : {ColorScheme::light, ColorScheme::dark}) {
    const bool sombre = mode == ColorScheme::dark;
    const auto arbre = vue(instantane({sav}), "sav|SAV à traiter", false, false, mode);
    const auto nombre = seul(findText(arbre, "3"));
    EXPECT_EQ(nombre.font(), Font::system(46, Font::Weight::heavy, Font::Design::rounded));
    EXPECT_EQ(nombre.foreground(), Color(Hex{"#B42318"}));
    EXPECT_EQ(seul(findText(arbre, "SAV")).foreground(),
              Color(Hex{sombre ? "#E7F5EC" : "#0A4A4A"}));
    EXPECT_EQ(seul(findText(arbre, "SAV à traiter")).foreground(),
              Color(Hex{sombre ? "#D5DDD9" : "#3F4B45"}));
    EXPECT_EQ(seul(findAll<node::ContainerBackground>(arbre))
                  .element()
                  .as<node::ContainerBackground>()
                  ->content.at(0),
              Element(sombre ? Color(Hex{"#1E2622"}) : Color::white));
    // A figure in alert at zero is in ink, not red.
    EXPECT_EQ(
        seul(findText(vue(instantane({sav}), "sav|Clos", false, false, mode), "0")).foreground(),
        Color(Hex{sombre ? "#E7F5EC" : "#0A4A4A"}));
  }

  const auto horsLigne = vue(instantane({sav}), {}, true);
  const auto ligne = seul(findText(horsLigne, "Hors ligne · 08:30"));
  EXPECT_EQ(ligne.foreground(), Color(Hex{"#92400E"}));
  EXPECT_EQ(ligne.nearest<node::Background>(), nullptr);
  EXPECT_EQ(ligne.nearest<node::Padding>(), nullptr);
  EXPECT_EQ(seul(findText(horsLigne, "3")).foreground(), Color(Hex{"#5B6862"}));

  const auto discret = vue(instantane({sav}, true, true));
  const auto barres = findAll<node::Shape>(discret);
  ASSERT_EQ(barres.size(), 2u);  // the colour mark, then the bar
  // 32.2 by 25.3 is 0.7 and 0.55 of 46, the font size of the figure that the bar replaces.
  EXPECT_DOUBLE_EQ(*barres[1].nearest<node::Frame>()->width, 32.2);
  EXPECT_DOUBLE_EQ(*barres[1].nearest<node::Frame>()->height, 25.3);
}

}  // namespace
}  // namespace crm
