/*
 * Helpers that build the frame, labels, margins and accessible names of the board's secondary
 * windows. Each widget is returned without being shown or placed, which is left to the caller.
 */
#include "bureau/dialogue.hpp"

#include <gtk/gtk.h>

namespace bureau {

GtkWidget* nouveauDialogue(GtkWindow* planche, const char* titre) {
  // Built through g_object_new because the accessible role has to be given at construction: GTK
  // does not let it change once set.
  GtkWidget* fenetre = GTK_WIDGET(
      g_object_new(GTK_TYPE_WINDOW, "accessible-role", GTK_ACCESSIBLE_ROLE_DIALOG, nullptr));
  gtk_window_set_title(GTK_WINDOW(fenetre), titre);
  gtk_window_set_transient_for(GTK_WINDOW(fenetre), planche);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(fenetre), TRUE);
  auto* raccourcis = gtk_shortcut_controller_new();
  // Escape takes the window's ordinary close action, so handlers of its closing and destruction
  // run as for any other close.
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(raccourcis),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                       gtk_named_action_new("window.close")));
  // Before the window's toasts, which would take Escape to close themselves first.
  gtk_event_controller_set_propagation_phase(raccourcis, GTK_PHASE_CAPTURE);
  gtk_widget_add_controller(fenetre, raccourcis);
  return fenetre;
}

GtkWidget* etiquette(const std::string& texte, Style style) {
  GtkWidget* label = gtk_label_new(texte.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  // A word longer than the line is broken inside, so a long identifier cannot force the window
  // wider.
  gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  if (style == Style::titre) {
    PangoAttrList* attributs = pango_attr_list_new();
    pango_attr_list_insert(attributs, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    // The list takes ownership of each attribute inserted, and the label holds its own reference
    // to the list, hence the single unref.
    pango_attr_list_insert(attributs, pango_attr_scale_new(1.2));
    gtk_label_set_attributes(GTK_LABEL(label), attributs);
    pango_attr_list_unref(attributs);
  } else if (style == Style::discret) {
    gtk_widget_add_css_class(label, "dim-label");
  }
  return label;
}

void marges(GtkWidget* widget, int points) {
  for (auto* marge : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                      gtk_widget_set_margin_start, gtk_widget_set_margin_end}) {
    marge(widget, points);
  }
}

void nommer(GtkWidget* bouton, const char* nom) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(bouton), GTK_ACCESSIBLE_PROPERTY_LABEL, nom, -1);
  // A labelled-by relation outranks the label property, so the name set above would go unheard
  // while it stood.
  gtk_accessible_reset_relation(GTK_ACCESSIBLE(bouton), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
}

}  // namespace bureau
