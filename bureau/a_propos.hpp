#pragma once

// "À propos de Widgets du CRM": the board's name, version and licence, and the fonts it draws
// with, each with its authors and licence (libadwaita's about window).

typedef struct _GtkWindow GtkWindow;

namespace bureau {

void ouvrirAPropos(GtkWindow* planche);

}  // namespace bureau
