#pragma once

// Drag and drop on the board: a widget is dragged by its drawing area, carrying its number, and
// only within the board (a drop from elsewhere has no value of that type). Over the board, the
// place it would land on shows under the pointer, from the grid's packing (grille.hpp: the place
// nearest the pointer among those it could take); dropped, it goes there.

typedef struct _GtkWidget GtkWidget;

namespace bureau {

class Planche;
struct Tuile;

void rendreGlissable(Tuile& tuile);

// The board's grid (quadrillage.hpp) takes the widgets dropped on it.
void accueillirDepots(Planche& planche, GtkWidget* quadrillage);

}  // namespace bureau
