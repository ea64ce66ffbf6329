#pragma once

// The board's grid, without a window: each widget's cell from its family and its rank in the
// board's order, for a number of columns; the room they take; where a dragged widget lands.
//
// A cell is a small widget. The gaps are those that make a medium exactly two cells wide and a
// large two by two, so every family falls on the grid. Widgets are packed in order: each goes
// to the first free place, reading rows left to right, then top to bottom, that is not before
// the previous widget's place. The board thus reads like text, in the user's order, and a small
// widget still fills the hole beside a large one before it when that keeps the order; a hole
// behind the previous widget is never filled, so moving a widget never reorders the others.

#include <cstddef>
#include <vector>

#include "host/environment.hpp"
#include "toolkit/geometry.hpp"

namespace bureau {

// At most this many columns, however wide the window: past it the board stays to the left.
inline constexpr int colonnesAuPlus = 16;

// A widget's cells: its first column and row (from 0), how many columns and rows it spans. A
// widget wider than the grid (a medium in one column) spans the whole row, and is still drawn at
// its own width.
struct Case {
  int colonne = 0;
  int rangee = 0;
  int colonnes = 1;
  int rangees = 1;
  friend bool operator==(const Case&, const Case&) = default;
};

// The grid's measures, in points, from the families' sizes.
struct Grille {
  double cote;           // a cell's width and height: the small widget's
  double ecartColonnes;  // medium width − 2 × small width
  double ecartRangees;   // large height − 2 × small height

  Grille();

  // As many columns as `largeur` points hold, from 1 to colonnesAuPlus.
  int colonnesPour(double largeur) const;
  // The width of that many columns, gaps between them.
  double largeur(int colonnes) const;
  // The widget's rectangle in the board's content, at its family's size.
  toolkit::Rect rectangle(host::WidgetFamily famille, const Case& place) const;
  // The room the widgets take, packed on that many columns: at least the columns' width, wider
  // when a widget is.
  toolkit::Size taille(const std::vector<host::WidgetFamily>& familles, int colonnes) const;
};

// Each widget's place, in the board's order, on `colonnes` columns (at least 1).
std::vector<Case> empiler(const std::vector<host::WidgetFamily>& familles, int colonnes);

// Where the widget at `depuis`, dropped at `pointeur` (in the content's points), lands: its rank
// in the board's order, and its rectangle there. Of every rank it could take, the one whose
// rectangle's middle is nearest the pointer; a tie keeps it where it is, else the earlier rank.
struct Depot {
  std::size_t rang = 0;
  toolkit::Rect ou;
  friend bool operator==(const Depot&, const Depot&) = default;
};
Depot depot(const std::vector<host::WidgetFamily>& familles, int colonnes, std::size_t depuis,
            toolkit::Point pointeur);

// The order with the widget at `depuis` moved to `vers`.
template <typename T>
std::vector<T> deplace(std::vector<T> ordre, std::size_t depuis, std::size_t vers) {
  if (depuis >= ordre.size() || vers >= ordre.size() || depuis == vers) return ordre;
  auto pris = std::move(ordre[depuis]);
  ordre.erase(ordre.begin() + static_cast<std::ptrdiff_t>(depuis));
  ordre.insert(ordre.begin() + static_cast<std::ptrdiff_t>(vers), std::move(pris));
  return ordre;
}

}  // namespace bureau
