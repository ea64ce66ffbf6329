// The board's grid without a window: widgets packed in order on a number of columns, as a person
// would read the board ("(column,row)", a span as its first and last cells), the room they take,
// the columns a width holds, and where a dragged widget lands.

#include "bureau/grille.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "toolkit/widget_metrics.hpp"

namespace bureau {
namespace {

using host::WidgetFamily;

// "S M L" as families.
std::vector<WidgetFamily> familles(const std::string& noms) {
  std::vector<WidgetFamily> f;
  std::istringstream mots(noms);
  for (std::string mot; mots >> mot;) {
    f.push_back(mot == "S"   ? WidgetFamily::systemSmall
                : mot == "M" ? WidgetFamily::systemMedium
                             : WidgetFamily::systemLarge);
  }
  return f;
}

// The places as a person reads them: "(0,0) (1,0)-(2,0)".
std::string lues(const std::vector<Case>& places) {
  std::string texte;
  for (const auto& p : places) {
    if (!texte.empty()) texte += ' ';
    texte += "(" + std::to_string(p.colonne) + "," + std::to_string(p.rangee) + ")";
    if (p.colonnes > 1 || p.rangees > 1) {
      texte += "-(" + std::to_string(p.colonne + p.colonnes - 1) + "," +
               std::to_string(p.rangee + p.rangees - 1) + ")";
    }
  }
  return texte;
}

TEST(Grille, LesEcartsFontTomberChaqueFamilleSurLaGrille) {
  const Grille grille;
  const toolkit::WidgetMetrics mesures;
  EXPECT_EQ(grille.cote, 170);
  EXPECT_EQ(grille.ecartColonnes, 24);
  EXPECT_EQ(grille.ecartRangees, 42);
  EXPECT_EQ(grille.largeur(2), mesures.medium.width);
  EXPECT_EQ(2 * grille.cote + grille.ecartRangees, mesures.large.height);
  const struct {
    WidgetFamily famille;
    Case place;
    toolkit::Rect attendu;
  } cas[] = {
      {WidgetFamily::systemSmall, {0, 0, 1, 1}, {0, 0, 170, 170}},
      {WidgetFamily::systemSmall, {3, 2, 1, 1}, {582, 424, 170, 170}},
      {WidgetFamily::systemMedium, {1, 1, 2, 1}, {194, 212, 364, 170}},
      {WidgetFamily::systemLarge, {2, 1, 2, 2}, {388, 212, 364, 382}},
      // Alone on one column, a medium keeps its width.
      {WidgetFamily::systemMedium, {0, 3, 1, 1}, {0, 636, 364, 170}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(grille.rectangle(c.famille, c.place), c.attendu) << lues({c.place});
  }
}

TEST(Grille, ChaqueWidgetVaALaPremierePlaceLibreApresLePrecedent) {
  const struct {
    const char* widgets;
    int colonnes;
    const char* places;
  } cas[] = {
      {"S M S", 4, "(0,0) (1,0)-(2,0) (3,0)"},
      {"M S M", 3, "(0,0)-(1,0) (2,0) (0,1)-(1,1)"},
      // A medium that no longer fits goes down; the hole it leaves is never filled by a later
      // widget, which would read before it.
      {"S M S", 2, "(0,0) (0,1)-(1,1) (0,2)"},
      {"M L", 3, "(0,0)-(1,0) (0,1)-(1,2)"},
      // Small widgets fill the room beside a large one, row by row.
      {"L S S S S", 3, "(0,0)-(1,1) (2,0) (2,1) (0,2) (1,2)"},
      {"L S S S S S", 4, "(0,0)-(1,1) (2,0) (3,0) (2,1) (3,1) (0,2)"},
      // …and beside a large one that follows, on the row below theirs.
      {"S L S", 3, "(0,0) (1,0)-(2,1) (0,1)"},
      {"L M S S", 2, "(0,0)-(1,1) (0,2)-(1,2) (0,3) (1,3)"},
      // One column: each widget a row (two for a large), mediums and larges at their width.
      {"S M L S", 1, "(0,0) (0,1) (0,2)-(0,3) (0,4)"},
      {"L L", 1, "(0,0)-(0,1) (0,2)-(0,3)"},
      {"", 4, ""},
      // Fewer than one column is one.
      {"S M", 0, "(0,0) (0,1)"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(lues(empiler(familles(c.widgets), c.colonnes)), c.places)
        << c.widgets << " sur " << c.colonnes << " colonnes";
  }
}

TEST(Grille, LeBureauSeReplieAChaqueLargeur) {
  const auto bureau = familles("L M S S M S");
  const char* attendues[] = {
      "(0,0)-(0,1) (0,2) (0,3) (0,4) (0,5) (0,6)",
      "(0,0)-(1,1) (0,2)-(1,2) (0,3) (1,3) (0,4)-(1,4) (0,5)",
      "(0,0)-(1,1) (0,2)-(1,2) (2,2) (0,3) (1,3)-(2,3) (0,4)",
      "(0,0)-(1,1) (2,0)-(3,0) (2,1) (3,1) (0,2)-(1,2) (2,2)",
      "(0,0)-(1,1) (2,0)-(3,0) (4,0) (2,1) (3,1)-(4,1) (0,2)",
      "(0,0)-(1,1) (2,0)-(3,0) (4,0) (5,0) (2,1)-(3,1) (4,1)",
      "(0,0)-(1,1) (2,0)-(3,0) (4,0) (5,0) (2,1)-(3,1) (4,1)",
      "(0,0)-(1,1) (2,0)-(3,0) (4,0) (5,0) (6,0)-(7,0) (2,1)",
  };
  for (int colonnes = 1; colonnes <= 8; ++colonnes) {
    EXPECT_EQ(lues(empiler(bureau, colonnes)), attendues[colonnes - 1]) << colonnes;
  }
}

TEST(Grille, LaPlaceQueLesWidgetsPrennent) {
  const Grille grille;
  const struct {
    const char* widgets;
    int colonnes;
    toolkit::Size attendue;
  } cas[] = {
      {"L M S S M S", 1, {364, 6 * 212 + 170}},
      {"L M S S M S", 4, {752, 594}},
      {"L M S S M S", 8, {1528, 382}},
      // Only the columns used: the window opens no wider than its widgets.
      {"M M", 6, {752, 170}},
      {"S S S", 1, {170, 594}},
      // The first run's board, three mediums wide.
      {"M M M M S", 6, {1140, 382}},
      {"", 6, {0, 0}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(grille.taille(familles(c.widgets), c.colonnes), c.attendue)
        << c.widgets << " sur " << c.colonnes << " colonnes";
  }
}

TEST(Grille, AutantDeColonnesQueLaLargeurEnTient) {
  const Grille grille;
  const std::pair<double, int> cas[] = {
      {-50, 1}, {0, 1},    {169, 1},  {363, 1},  {364, 2},   {557, 2},
      {558, 3}, {1139, 5}, {1140, 6}, {1163, 6}, {3080, 16}, {20000, 16},
  };
  for (const auto& [largeur, colonnes] : cas) {
    EXPECT_EQ(grille.colonnesPour(largeur), colonnes) << largeur;
  }
  for (int n = 1; n <= colonnesAuPlus; ++n) EXPECT_EQ(grille.colonnesPour(grille.largeur(n)), n);
  // The window's first width, three mediums abreast.
  const toolkit::WidgetMetrics mesures;
  EXPECT_EQ(grille.colonnesPour(3 * mesures.medium.width + 2 * grille.ecartColonnes), 6);
}

// The largest board, in every width: inside the columns, no two widgets on one cell, the order
// read left to right then top to bottom; and the room it takes at the extremes.
TEST(Grille, LePlusGrandBureau) {
  const Grille grille;
  std::vector<WidgetFamily> melange;
  const auto cycle = familles("S M L M S S L M");
  for (std::size_t i = 0; i < 64; ++i) melange.push_back(cycle[i % cycle.size()]);
  for (int colonnes = 1; colonnes <= colonnesAuPlus; ++colonnes) {
    SCOPED_TRACE(colonnes);
    const auto places = empiler(melange, colonnes);
    ASSERT_EQ(places.size(), 64u);
    std::vector<std::pair<int, int>> prises;
    for (std::size_t i = 0; i < places.size(); ++i) {
      const auto& p = places[i];
      EXPECT_GE(p.colonne, 0);
      EXPECT_LE(p.colonne + p.colonnes, colonnes) << i;
      if (i > 0) {
        const auto& q = places[i - 1];
        EXPECT_LT(std::pair(q.rangee, q.colonne), std::pair(p.rangee, p.colonne)) << i;
      }
      for (int r = p.rangee; r < p.rangee + p.rangees; ++r) {
        for (int c = p.colonne; c < p.colonne + p.colonnes; ++c) prises.emplace_back(c, r);
      }
    }
    std::sort(prises.begin(), prises.end());
    EXPECT_EQ(std::adjacent_find(prises.begin(), prises.end()), prises.end());
  }
  const struct {
    const char* famille;
    int colonnes;
    Case derniere;
    toolkit::Size taille;
  } cas[] = {
      {"S", 16, {15, 3, 1, 1}, {3080, 3 * 212 + 170}},
      {"L", 16, {14, 14, 2, 2}, {3080, 14 * 212 + 382}},
      {"M", 1, {0, 63, 1, 1}, {364, 63 * 212 + 170}},
      {"L", 1, {0, 126, 1, 2}, {364, 126 * 212 + 382}},
  };
  for (const auto& c : cas) {
    const std::vector<WidgetFamily> tous(64, familles(c.famille)[0]);
    EXPECT_EQ(empiler(tous, c.colonnes).back(), c.derniere) << c.famille << c.colonnes;
    EXPECT_EQ(grille.taille(tous, c.colonnes), c.taille) << c.famille << c.colonnes;
  }
}

// Dropped, a widget takes the place nearest the pointer among those its rank could give it.
TEST(Grille, LeWidgetGlisseVaALaPlaceLaPlusProche) {
  const struct {
    const char* ou;
    const char* widgets;
    int colonnes;
    std::size_t depuis;
    toolkit::Point pointeur;
    Depot attendu;
  } cas[] = {
      {"sur le suivant", "M M M", 6, 0, {570, 85}, {1, {388, 0, 364, 170}}},
      {"sur lui-même", "M M M", 6, 0, {100, 85}, {0, {0, 0, 364, 170}}},
      {"au bout de la rangée", "M M M", 6, 0, {1100, 85}, {2, {776, 0, 364, 170}}},
      {"au début", "M M M", 6, 2, {0, 0}, {0, {0, 0, 364, 170}}},
      // On a widget of its size, it takes its place, whichever way it goes.
      {"sur le deuxième, en arrière", "S S S S", 4, 3, {279, 85}, {1, {194, 0, 170, 170}}},
      {"sur le troisième, en avant", "S S S S", 4, 0, {485, 85}, {2, {388, 0, 170, 170}}},
      {"sous le dernier, en colonne", "S S S", 1, 0, {85, 300}, {1, {0, 212, 170, 170}}},
      {"le grand devant les petits", "S S L", 4, 2, {100, 100}, {0, {0, 0, 364, 382}}},
      // Halfway between two places it stays where it is, in either direction.
      {"à mi-chemin, vers l’après", "S S", 2, 0, {182, 85}, {0, {0, 0, 170, 170}}},
      {"à mi-chemin, vers l’avant", "S S", 2, 1, {182, 85}, {1, {194, 0, 170, 170}}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(depot(familles(c.widgets), c.colonnes, c.depuis, c.pointeur), c.attendu) << c.ou;
  }
}

}  // namespace
}  // namespace bureau
