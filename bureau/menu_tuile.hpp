#pragma once

// A widget's menu: its actions ("tuile.modifier", "tuile.avant", "tuile.apres",
// "tuile.supprimer"), declared once, each done once the current GTK callback is over; the
// popover that offers them, opened by a right click or, as everywhere, the menu key.

namespace bureau {

struct Tuile;

void equiperMenu(Tuile& tuile);

// Opens the menu at (`x`, `y`) of the widget, moving before or after offered only where the
// board has room for it.
void ouvrirMenu(Tuile& tuile, double x, double y, bool avant, bool apres);

}  // namespace bureau
