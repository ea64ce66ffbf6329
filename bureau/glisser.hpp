#pragma once

// Drag and drop on the board: a widget is dragged by its drawing area, carrying its number, and
// only within the board (a drop from elsewhere has no value of that type); dropped on the right
// half of another widget it goes after it, on the left half before.

namespace bureau {

struct Tuile;

void rendreGlissable(Tuile& tuile);

}  // namespace bureau
