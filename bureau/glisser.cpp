#include "bureau/glisser.hpp"

#include <gtk/gtk.h>

#include "bureau/planche.hpp"
#include "bureau/tuile.hpp"

namespace bureau {

namespace {

GdkContentProvider* prendre(GtkDragSource* source, double x, double y, gpointer tuile) {
  auto& t = *static_cast<Tuile*>(tuile);
  GdkPaintable* image = gtk_widget_paintable_new(t.zone.widget());
  gtk_drag_source_set_icon(source, image, static_cast<int>(x), static_cast<int>(y));
  g_object_unref(image);
  GValue valeur = G_VALUE_INIT;
  g_value_init(&valeur, G_TYPE_UINT64);
  g_value_set_uint64(&valeur, t.numero);
  GdkContentProvider* contenu = gdk_content_provider_new_for_value(&valeur);
  g_value_unset(&valeur);
  return contenu;
}

gboolean depose(GtkDropTarget*, const GValue* valeur, double x, double, gpointer tuile) {
  if (!G_VALUE_HOLDS_UINT64(valeur)) return FALSE;
  auto& t = *static_cast<Tuile*>(tuile);
  t.planche->deposer(g_value_get_uint64(valeur), t, x >= gtk_widget_get_width(t.cadre) / 2.0);
  return TRUE;
}

}  // namespace

void rendreGlissable(Tuile& tuile) {
  auto* glisser = gtk_drag_source_new();
  gtk_drag_source_set_actions(glisser, GDK_ACTION_MOVE);
  g_signal_connect(glisser, "prepare", G_CALLBACK(prendre), &tuile);
  gtk_widget_add_controller(tuile.zone.widget(), GTK_EVENT_CONTROLLER(glisser));
  auto* cible = gtk_drop_target_new(G_TYPE_UINT64, GDK_ACTION_MOVE);
  g_signal_connect(cible, "drop", G_CALLBACK(depose), &tuile);
  gtk_widget_add_controller(tuile.cadre, GTK_EVENT_CONTROLLER(cible));
}

}  // namespace bureau
