#pragma once

// The board's widgets on the grid (grille.hpp), as GTK lays them out: a container whose layout
// manager packs its children in their order, each at its family's size, as many columns as its
// width holds; it asks the height that width needs, so a scrolled window around it scrolls. While
// a widget is dragged over it, it shows the place the widget would land on.

#include <optional>

#include "host/environment.hpp"
#include "toolkit/geometry.hpp"

typedef struct _GtkWidget GtkWidget;

namespace bureau {

// Makes the container's type known to GtkBuilder, as planche.ui names it: "BureauQuadrillage".
void declarerQuadrillage();

// A child of the grid: a plain container for one widget (gtk_widget_set_parent), which hands
// the keyboard's focus on to it.
GtkWidget* caseDeGrille();

// The family the packing gives the child's cells; set before it joins the container.
void poserFamille(GtkWidget* enfant, host::WidgetFamily famille);

// The columns the container has now, at its width.
int colonnes(GtkWidget* quadrillage);

// The place shown where a dragged widget would land, in the container's points; none hides it.
void montrerDepot(GtkWidget* quadrillage, std::optional<toolkit::Rect> ou);

}  // namespace bureau
