#include "bureau/liens_tuile.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "bureau/libelles.hpp"
#include "bureau/planche.hpp"
#include "bureau/tuile.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {

namespace {

std::optional<std::size_t> lienFocalise(const Tuile& t) {
  for (std::size_t i = 0; i < t.boutons.size(); ++i) {
    if (gtk_widget_has_focus(t.boutons[i])) return i;
  }
  return std::nullopt;
}

void focusChange(GObject*, GParamSpec*, gpointer tuile) {
  auto& t = *static_cast<Tuile*>(tuile);
  t.zone.focaliser(lienFocalise(t));
}

void lienActive(GtkButton* bouton, gpointer tuile) {
  auto& t = *static_cast<Tuile*>(tuile);
  const auto i = static_cast<std::size_t>(
      std::find(t.boutons.begin(), t.boutons.end(), GTK_WIDGET(bouton)) - t.boutons.begin());
  if (i < t.zone.liens().size()) t.planche->ouvrirLien(t, t.zone.liens()[i].url);
}

// Down or Right to the next link, Up or Left to the one before, then back to the widget; past
// its last link, or before the widget itself, to the next or the previous widget in the board's
// order, never GTK's guess from the grid's geometry. At the board's ends the keyboard stays.
gboolean parcourir(GtkWidget*, GVariant* pas, gpointer tuile) {
  auto& t = *static_cast<Tuile*>(tuile);
  const auto courant = lienFocalise(t);
  const int sens = g_variant_get_int32(pas);
  const long suivant = (courant ? static_cast<long>(*courant) : -1) + sens;
  if (suivant >= static_cast<long>(t.boutons.size()) || suivant == -2) {
    t.planche->focaliserVoisin(t, sens);
  } else if (suivant == -1) {
    gtk_widget_grab_focus(t.vue);
  } else {
    gtk_widget_grab_focus(t.boutons[static_cast<std::size_t>(suivant)]);
  }
  return TRUE;
}

gboolean ouvrirWidget(GtkWidget*, GVariant*, gpointer tuile) {
  auto& t = *static_cast<Tuile*>(tuile);
  if (t.zone.urlWidget()) t.planche->ouvrirLien(t, *t.zone.urlWidget());
  return TRUE;
}

void raccourci(GtkEventController* touches, guint touche, GtkShortcutFunc quoi, GVariant* argument,
               Tuile& t) {
  auto* action = gtk_callback_action_new(quoi, &t, nullptr);
  auto* raccourci = gtk_shortcut_new(gtk_keyval_trigger_new(touche, GdkModifierType(0)), action);
  if (argument) gtk_shortcut_set_arguments(raccourci, argument);
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(touches), raccourci);
}

}  // namespace

void equiperClavier(Tuile& t) {
  // The widget is ringed only while it has the keyboard itself: GTK marks the whole chain down
  // to a focused link as focus-visible, and the link has a ring of its own.
  g_signal_connect(t.vue, "notify::has-focus", G_CALLBACK(+[](GObject* vue, GParamSpec*, gpointer) {
                     if (gtk_widget_has_focus(GTK_WIDGET(vue))) {
                       gtk_widget_add_css_class(GTK_WIDGET(vue), "clavier");
                     } else {
                       gtk_widget_remove_css_class(GTK_WIDGET(vue), "clavier");
                     }
                   }),
                   nullptr);
  auto* touches = gtk_shortcut_controller_new();
  for (const guint touche : std::array<guint, 5>{
           GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter, GDK_KEY_space, GDK_KEY_KP_Space}) {
    raccourci(touches, touche, ouvrirWidget, nullptr, t);
  }
  for (const auto& [touche, pas] :
       {std::pair{guint{GDK_KEY_Down}, 1}, std::pair{guint{GDK_KEY_Right}, 1},
        std::pair{guint{GDK_KEY_KP_Down}, 1}, std::pair{guint{GDK_KEY_KP_Right}, 1},
        std::pair{guint{GDK_KEY_Up}, -1}, std::pair{guint{GDK_KEY_Left}, -1},
        std::pair{guint{GDK_KEY_KP_Up}, -1}, std::pair{guint{GDK_KEY_KP_Left}, -1}}) {
    raccourci(touches, touche, parcourir, g_variant_new_int32(pas), t);
  }
  gtk_widget_add_controller(t.vue, touches);
}

void montrerLiens(Tuile& t) {
  const auto& liens = t.zone.liens();
  gtk_accessible_update_property(GTK_ACCESSIBLE(t.vue), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 t.offre->nom.c_str(), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                 ditTuile(t.zone.dit()).c_str(), -1);
  // The links in place are kept, so that the one with the keyboard keeps it; the others follow
  // the entry.
  while (t.boutons.size() > liens.size()) {
    auto* bouton = t.boutons.back();
    t.boutons.pop_back();
    g_signal_handlers_disconnect_by_data(bouton, &t);
    gtk_fixed_remove(GTK_FIXED(t.liens), bouton);
  }
  const auto taille = toolkit::WidgetMetrics().size(t.instance.famille);
  const double largeur = taille.width, hauteur = taille.height;
  for (std::size_t i = 0; i < liens.size(); ++i) {
    if (i == t.boutons.size()) {
      auto* bouton = GTK_WIDGET(
          g_object_new(GTK_TYPE_BUTTON, "accessible-role", GTK_ACCESSIBLE_ROLE_LINK, nullptr));
      gtk_widget_add_css_class(bouton, "lien");
      g_signal_connect(bouton, "clicked", G_CALLBACK(lienActive), &t);
      g_signal_connect(bouton, "notify::has-focus", G_CALLBACK(focusChange), &t);
      gtk_fixed_put(GTK_FIXED(t.liens), bouton, 0, 0);
      t.boutons.push_back(bouton);
    }
    // Within the widget: a link may overflow it, the keyboard's object may not.
    const auto& cadre = liens[i].frame;
    const double x = std::clamp(cadre.x, 0.0, std::max(largeur, 1.0) - 1);
    const double y = std::clamp(cadre.y, 0.0, std::max(hauteur, 1.0) - 1);
    const double l = std::max(1.0, std::min(cadre.x + cadre.width, largeur) - x);
    const double h = std::max(1.0, std::min(cadre.y + cadre.height, hauteur) - y);
    gtk_fixed_move(GTK_FIXED(t.liens), t.boutons[i], std::floor(x), std::floor(y));
    gtk_widget_set_size_request(t.boutons[i], static_cast<int>(std::ceil(l)),
                                static_cast<int>(std::ceil(h)));
    const auto nom = liens[i].says.empty() ? std::string("Lien") : ditTuile(liens[i].says);
    gtk_accessible_update_property(GTK_ACCESSIBLE(t.boutons[i]), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   nom.c_str(), -1);
  }
  t.zone.focaliser(lienFocalise(t));
}

}  // namespace bureau
