/*
 * Ties GTK drag and drop to the board: a tile's drag source gives out its number as a 64-bit
 * unsigned value, and the grid's drop target passes that number and the pointer's position to the
 * board. During the drag survole shows the place depot proposes; leaving or dropping clears it,
 * and a drop calls deposer. The callbacks receive the tile and the board as bare addresses, so
 * both must stay alive and unmoved while these controllers can fire.
 */
#include "bureau/glisser.hpp"

#include <gtk/gtk.h>

#include "bureau/planche.hpp"
#include "bureau/quadrillage.hpp"
#include "bureau/tuile.hpp"

namespace bureau {

namespace {

// The press position becomes the icon's hot spot, so a tile grabbed at (40, 25) stays under the
// pointer at that point. The icon and the provider keep their own hold on the image and the value,
// hence the releases here; the returned provider belongs to GTK.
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

// The landing place follows the pointer once the dragged widget's number has been read.
GdkDragAction survole(GtkDropTarget* cible, double x, double y, gpointer planche) {
  auto* quadrillage = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(cible));
  const GValue* valeur = gtk_drop_target_get_value(cible);
  // The value is null until the preload finishes. The move is still accepted meanwhile, only
  // without a marker.
  if (!valeur || !G_VALUE_HOLDS_UINT64(valeur)) {
    montrerDepot(quadrillage, std::nullopt);
    return GDK_ACTION_MOVE;
  }
  const auto ou = static_cast<Planche*>(planche)->depot(g_value_get_uint64(valeur), x, y);
  montrerDepot(quadrillage, ou ? std::optional(ou->ou) : std::nullopt);
  return GDK_ACTION_MOVE;
}

void quitte(GtkDropTarget* cible, gpointer) {
  montrerDepot(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(cible)), std::nullopt);
}

// The marker goes whether or not the drop is taken. FALSE tells GTK the drop was refused.
gboolean depose(GtkDropTarget* cible, const GValue* valeur, double x, double y, gpointer planche) {
  montrerDepot(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(cible)), std::nullopt);
  if (!G_VALUE_HOLDS_UINT64(valeur)) return FALSE;
  static_cast<Planche*>(planche)->deposer(g_value_get_uint64(valeur), x, y);
  return TRUE;
}

}  // namespace

void rendreGlissable(Tuile& tuile) {
  auto* glisser = gtk_drag_source_new();
  gtk_drag_source_set_actions(glisser, GDK_ACTION_MOVE);
  g_signal_connect(glisser, "prepare", G_CALLBACK(prendre), &tuile);
  // The widget takes ownership of the controller, so it is not released here.
  gtk_widget_add_controller(tuile.zone.widget(), GTK_EVENT_CONTROLLER(glisser));
}

void accueillirDepots(Planche& planche, GtkWidget* quadrillage) {
  // The type must match the one prendre puts in its value, or GTK will not offer the drag to this
  // target.
  auto* cible = gtk_drop_target_new(G_TYPE_UINT64, GDK_ACTION_MOVE);
  // The value is read as the drag enters, so the landing place shows before the drop.
  gtk_drop_target_set_preload(cible, TRUE);
  g_signal_connect(cible, "motion", G_CALLBACK(survole), &planche);
  g_signal_connect(cible, "leave", G_CALLBACK(quitte), nullptr);
  g_signal_connect(cible, "drop", G_CALLBACK(depose), &planche);
  gtk_widget_add_controller(quadrillage, GTK_EVENT_CONTROLLER(cible));
}

}  // namespace bureau
