#pragma once

// What the board's own windows (the gallery, the editor) share: above the board and gone with
// it, closed by Escape as a dialog is, and texts shown as they are; and a widget's margins, the
// same on its four sides, as the board's windows all set them.

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace bureau {

GtkWidget* nouveauDialogue(GtkWindow* planche, const char* titre);

enum class Style { titre, texte, discret };
// A label of `texte`, never read as markup (texts come from the extension and the snapshot),
// wrapped, aligned left.
GtkWidget* etiquette(const std::string& texte, Style style = Style::texte);

// Names a button with a mnemonic for screen readers as a person reads it: GTK 4.8 names it by
// its label, underscore included, then by the label it holds.
void nommer(GtkWidget* bouton, const char* nom);

// The same margin, in points, on the four sides of `widget`.
void marges(GtkWidget* widget, int points);

}  // namespace bureau
