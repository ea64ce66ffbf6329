#include "bureau/tuile.hpp"

#include <gtk/gtk.h>

#include <vector>

#include "bureau/glisser.hpp"
#include "bureau/liens_tuile.hpp"
#include "bureau/menu_tuile.hpp"
#include "bureau/planche.hpp"
#include "bureau/quadrillage.hpp"

namespace bureau {

namespace {

void clic(GtkGestureClick* geste, int appuis, double x, double y, gpointer tuile) {
  // Only a click that starts and ends on the widget opens it, as a button does, and a double
  // click opens it once.
  if (appuis != 1) return;
  auto& t = *static_cast<Tuile*>(tuile);
  GtkWidget* zone = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(geste));
  if (x < 0 || y < 0 || x >= gtk_widget_get_width(zone) || y >= gtk_widget_get_height(zone)) return;
  t.planche->toucher(t, x, y);
}

void clicSecondaire(GtkGestureClick* geste, int appuis, double x, double y, gpointer tuile) {
  if (appuis != 1) return;
  gtk_gesture_set_state(GTK_GESTURE(geste), GTK_EVENT_SEQUENCE_CLAIMED);
  auto& t = *static_cast<Tuile*>(tuile);
  t.planche->menu(t, x, y);
}

void ecouter(GtkWidget* zone, guint bouton, const char* signal, GCallback quoi, Tuile* tuile) {
  auto* geste = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(geste), bouton);
  g_signal_connect(geste, signal, quoi, tuile);
  gtk_widget_add_controller(zone, GTK_EVENT_CONTROLLER(geste));
}

}  // namespace

Tuile::Tuile(Planche& p, std::uint64_t n, Instance i, const Offre& o,
             const toolkit::Renderer& peintre, Budget budget)
    : planche(&p),
      numero(n),
      instance(std::move(i)),
      offre(&o),
      zone(peintre, std::move(budget), instance.famille, ZoneVue::Touches::repondues) {
  GtkWidget* aire = zone.widget();
  gtk_widget_set_halign(aire, GTK_ALIGN_START);
  gtk_widget_set_valign(aire, GTK_ALIGN_START);
  gtk_widget_set_cursor_from_name(aire, "pointer");
  ecouter(aire, GDK_BUTTON_PRIMARY, "released", G_CALLBACK(clic), this);
  ecouter(aire, GDK_BUTTON_SECONDARY, "pressed", G_CALLBACK(clicSecondaire), this);

  // One object a screen reader meets and the keyboard stops on, whatever holds it on the board;
  // the links over the drawing take no click, which the drawing area answers.
  vue = GTK_WIDGET(
      g_object_new(GTK_TYPE_OVERLAY, "accessible-role", GTK_ACCESSIBLE_ROLE_GROUP, nullptr));
  gtk_widget_set_focusable(vue, TRUE);
  gtk_widget_add_css_class(vue, "tuile");
  gtk_widget_set_halign(vue, GTK_ALIGN_START);
  gtk_widget_set_valign(vue, GTK_ALIGN_START);
  gtk_overlay_set_child(GTK_OVERLAY(vue), aire);
  liens = gtk_fixed_new();
  gtk_widget_set_can_target(liens, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(vue), liens);
  gtk_accessible_update_property(GTK_ACCESSIBLE(vue), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 offre->nom.c_str(), -1);

  cadre = caseDeGrille();
  g_object_set_data(G_OBJECT(cadre), "tuile", this);
  gtk_widget_set_parent(vue, cadre);
  gtk_widget_set_focusable(cadre, FALSE);
  // As big as its widget, not its cell, so that the keyboard's focus ring follows the widget.
  gtk_widget_set_halign(cadre, GTK_ALIGN_START);
  gtk_widget_set_valign(cadre, GTK_ALIGN_START);
  rendreGlissable(*this);
  equiperMenu(*this);
  equiperClavier(*this);
}

void detacher(Tuile& tuile) {
  for (auto* bouton : tuile.boutons) g_signal_handlers_disconnect_by_data(bouton, &tuile);
  for (auto* widget : {tuile.zone.widget(), tuile.vue, tuile.cadre}) {
    GListModel* observes = gtk_widget_observe_controllers(widget);
    std::vector<GtkEventController*> controleurs;
    for (guint n = 0; n < g_list_model_get_n_items(observes); ++n) {
      controleurs.push_back(GTK_EVENT_CONTROLLER(g_list_model_get_item(observes, n)));
    }
    g_object_unref(observes);
    for (auto* controleur : controleurs) {
      gtk_widget_remove_controller(widget, controleur);
      g_object_unref(controleur);
    }
  }
  gtk_widget_insert_action_group(tuile.cadre, "tuile", nullptr);
}

}  // namespace bureau
