/*
 * Packs widgets of several sizes into a grid of square cells with a given number of columns, and
 * converts cells to points. Grille derives the cell side and the gaps from the toolkit's sizes,
 * empreinte turns a size into a span of cells, and empiler places the spans in order while
 * Occupation records the cells taken. taille and depot both rerun empiler, so the measured size
 * and the proposed landing place follow the same packing.
 */
#include "bureau/grille.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/widget_metrics.hpp"

namespace bureau {

namespace {

// How many cells a family spans each way, as its size falls on the grid.
struct Empreinte {
  int colonnes;
  int rangees;
};

// A span of n cells measures n sides and n - 1 gaps, so adding one gap makes it a multiple of side
// plus gap. With a side of 100 and a gap of 20, a width of 220 gives 240 / 120 = 2. Rounding
// absorbs sizes slightly off the grid.
Empreinte empreinte(const Grille& grille, host::WidgetFamily famille) {
  const auto taille = toolkit::WidgetMetrics{}.size(famille);
  const auto cellules = [&](double points, double ecart) {
    return std::max(1, static_cast<int>(std::lround((points + ecart) / (grille.cote + ecart))));
  };
  return {cellules(taille.width, grille.ecartColonnes),
          cellules(taille.height, grille.ecartRangees)};
}

// The cells taken so far, row by row, grown as widgets go further down.
class Occupation {
 public:
  explicit Occupation(int colonnes) : colonnes_(colonnes) {}

  // Does not check the right edge: a column past the last would read the start of the next row.
  // The caller must make sure the span fits first.
  bool libre(int colonne, int rangee, int largeur, int hauteur) const {
    for (int r = rangee; r < rangee + hauteur; ++r) {
      for (int c = colonne; c < colonne + largeur; ++c) {
        if (prise(c, r)) return false;
      }
    }
    return true;
  }

  void prendre(const Case& place) {
    const auto fin = static_cast<std::size_t>((place.rangee + place.rangees) * colonnes_);
    // Grows only: a short widget placed beside a tall one ends higher, and an unconditional resize
    // would cut off cells already taken.
    if (cellules_.size() < fin) cellules_.resize(fin, false);
    for (int r = place.rangee; r < place.rangee + place.rangees; ++r) {
      for (int c = place.colonne; c < place.colonne + place.colonnes; ++c) {
        cellules_[static_cast<std::size_t>(r * colonnes_ + c)] = true;
      }
    }
  }

 private:
  bool prise(int colonne, int rangee) const {
    const auto i = static_cast<std::size_t>(rangee * colonnes_ + colonne);
    // Rows beyond the vector have not been reached yet and count as free.
    return i < cellules_.size() && cellules_[i];
  }

  int colonnes_;
  std::vector<bool> cellules_;
};

}  // namespace

Grille::Grille() {
  const toolkit::WidgetMetrics mesures;
  cote = mesures.small.width;
  // A medium widget is two small ones and the gap between them: widths of 220 and 100 give a gap
  // of 20. The row gap comes from the large height in the same way.
  ecartColonnes = mesures.medium.width - 2 * mesures.small.width;
  ecartRangees = mesures.large.height - 2 * mesures.small.height;
}

// The inverse of largeur, rounded down: with a side of 100 and a gap of 20, 340 points hold 3
// columns and 339 hold 2. At least one column is returned, even for no width.
int Grille::colonnesPour(double points) const {
  // A hair of tolerance: a width computed from largeur(n) holds n columns.
  const auto n = std::floor((points + ecartColonnes) / (cote + ecartColonnes) + 1e-9);
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(colonnesAuPlus)));
}

double Grille::largeur(int colonnes) const {
  return colonnes * cote + (colonnes - 1) * ecartColonnes;
}

// The size comes from the family, not from the span in place, so a widget whose span empiler
// narrowed keeps its full width and can extend past the last column.
toolkit::Rect Grille::rectangle(host::WidgetFamily famille, const Case& place) const {
  const auto taille = toolkit::WidgetMetrics{}.size(famille);
  return {place.colonne * (cote + ecartColonnes), place.rangee * (cote + ecartRangees),
          taille.width, taille.height};
}

toolkit::Size Grille::taille(const std::vector<host::WidgetFamily>& familles, int colonnes) const {
  const auto places = empiler(familles, colonnes);
  toolkit::Size total;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto r = rectangle(familles[i], places[i]);
    total.width = std::max(total.width, r.x + r.width);
    total.height = std::max(total.height, r.y + r.height);
  }
  return total;
}

std::vector<Case> empiler(const std::vector<host::WidgetFamily>& familles, int colonnes) {
  colonnes = std::max(colonnes, 1);
  const Grille grille;
  Occupation occupation(colonnes);
  std::vector<Case> places;
  places.reserve(familles.size());
  Case precedente;
  for (const auto famille : familles) {
    const auto e = empreinte(grille, famille);
    // Narrowed to the grid's width; a wider span would fit in no row and the search below would
    // never end.
    Case place{0, 0, std::min(e.colonnes, colonnes), e.rangees};
    // The first free place from the previous widget's on; an empty row always has one.
    const auto libre = [&](int c, int r) {
      return occupation.libre(c, r, place.colonnes, place.rangees);
    };
    // The search never goes back before the previous widget, so holes stay and reading order is
    // kept. With 3 columns, two widgets of 2x1 then one of 1x1 land at column 0 of row 0, column 0
    // of row 1 and column 2 of row 1; column 2 of row 0 stays empty.
    for (place.rangee = precedente.rangee;; ++place.rangee) {
      place.colonne = place.rangee == precedente.rangee ? precedente.colonne : 0;
      // The width test comes first because libre relies on it.
      while (place.colonne + place.colonnes <= colonnes && !libre(place.colonne, place.rangee)) {
        ++place.colonne;
      }
      if (place.colonne + place.colonnes <= colonnes) break;
    }
    occupation.prendre(place);
    places.push_back(place);
    precedente = place;
  }
  return places;
}

// Tries each rank for the dragged widget, repacks the whole list for it, and keeps the rank whose
// rectangle has its centre nearest the pointer. Squared distances are enough for comparing. An
// index past the end comes back unchanged with an empty result.
Depot depot(const std::vector<host::WidgetFamily>& familles, int colonnes, std::size_t depuis,
            toolkit::Point pointeur) {
  const Grille grille;
  if (depuis >= familles.size()) return {depuis, {}};
  const auto ecart = [&](std::size_t rang) {
    const auto ordre = deplace(familles, depuis, rang);
    const auto r = grille.rectangle(ordre[rang], empiler(ordre, colonnes)[rang]);
    const auto dx = r.x + r.width / 2 - pointeur.x, dy = r.y + r.height / 2 - pointeur.y;
    return std::pair{dx * dx + dy * dy, r};
  };
  // The current rank is the starting best and only a strictly smaller distance replaces it, so a
  // tie leaves the widget where it is.
  auto [meilleur, ou] = ecart(depuis);
  Depot choisi{depuis, ou};
  for (std::size_t rang = 0; rang < familles.size(); ++rang) {
    if (rang == depuis) continue;
    const auto [d, r] = ecart(rang);
    if (d < meilleur) {
      meilleur = d;
      choisi = {rang, r};
    }
  }
  return choisi;
}

}  // namespace bureau
