#include "bureau/menu_tuile.hpp"

#include <gtk/gtk.h>

#include <utility>

#include "bureau/planche.hpp"
#include "bureau/tuile.hpp"

namespace bureau {

namespace {

// A menu's action may remove the widget the menu belongs to: the board does it later.
template <void (Planche::*quoi)(Tuile&)>
void differee(GSimpleAction*, GVariant*, gpointer tuile) {
  auto& t = *static_cast<Tuile*>(tuile);
  t.planche->differer(t, quoi);
}

constexpr GActionEntry actionsTuile[] = {
    {"modifier", differee<&Planche::modifier>, nullptr, nullptr, nullptr, {}},
    {"avant", differee<&Planche::deplacerAvant>, nullptr, nullptr, nullptr, {}},
    {"apres", differee<&Planche::deplacerApres>, nullptr, nullptr, nullptr, {}},
    {"supprimer", differee<&Planche::supprimer>, nullptr, nullptr, nullptr, {}},
};

void activer(GSimpleActionGroup* groupe, const char* nom, bool oui) {
  g_simple_action_set_enabled(
      G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(groupe), nom)), oui);
}

GtkWidget* popover(const Tuile& t) {
  GMenu* modele = g_menu_new();
  GMenu* reglage = g_menu_new();
  if (t.offre->intention) g_menu_append(reglage, "Modifier le widget", "tuile.modifier");
  g_menu_append_section(modele, nullptr, G_MENU_MODEL(reglage));
  GMenu* ordre = g_menu_new();
  g_menu_append(ordre, "Déplacer avant", "tuile.avant");
  g_menu_append(ordre, "Déplacer après", "tuile.apres");
  g_menu_append_section(modele, nullptr, G_MENU_MODEL(ordre));
  GMenu* retrait = g_menu_new();
  g_menu_append(retrait, "Supprimer le widget", "tuile.supprimer");
  g_menu_append_section(modele, nullptr, G_MENU_MODEL(retrait));
  GtkWidget* menu = gtk_popover_menu_new_from_model(G_MENU_MODEL(modele));
  for (auto* m : {modele, reglage, ordre, retrait}) g_object_unref(m);
  gtk_popover_set_has_arrow(GTK_POPOVER(menu), FALSE);
  gtk_widget_set_halign(menu, GTK_ALIGN_START);
  return menu;
}

}  // namespace

void equiperMenu(Tuile& t) {
  // The menu key, as everywhere, opens the widget's menu from the keyboard.
  auto* touches = gtk_shortcut_controller_new();
  const auto ouvrir = [](GtkWidget*, GVariant*, gpointer donnee) -> gboolean {
    auto& ceci = *static_cast<Tuile*>(donnee);
    ceci.planche->menu(ceci, gtk_widget_get_width(ceci.zone.widget()) / 2.0,
                       gtk_widget_get_height(ceci.zone.widget()) / 2.0);
    return TRUE;
  };
  for (const auto& [touche, modificateur] : {std::pair{guint{GDK_KEY_Menu}, GdkModifierType(0)},
                                             std::pair{guint{GDK_KEY_F10}, GDK_SHIFT_MASK}}) {
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(touches),
        gtk_shortcut_new(gtk_keyval_trigger_new(touche, modificateur),
                         gtk_callback_action_new(ouvrir, &t, nullptr)));
  }
  gtk_widget_add_controller(t.vue, touches);

  t.actions = g_simple_action_group_new();
  g_action_map_add_action_entries(G_ACTION_MAP(t.actions), actionsTuile, G_N_ELEMENTS(actionsTuile),
                                  &t);
  gtk_widget_insert_action_group(t.cadre, "tuile", G_ACTION_GROUP(t.actions));
  g_object_unref(t.actions);

  // On the drawing area, inside the widget: the board's container takes the arrows and Return
  // from a menu that is its child's.
  t.menu = popover(t);
  gtk_widget_set_parent(t.menu, t.zone.widget());
  // The menu is let go of as the drawing area goes, whenever that is: a frame something still
  // holds (the pointer's hover, the focus) may outlive the zone, which would free the drawing
  // area with the menu still its child.
  g_signal_connect(t.zone.widget(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer menu) {
                     gtk_widget_unparent(GTK_WIDGET(menu));
                   }),
                   t.menu);
}

void ouvrirMenu(Tuile& tuile, double x, double y, bool avant, bool apres) {
  activer(tuile.actions, "avant", avant);
  activer(tuile.actions, "apres", apres);
  const GdkRectangle ici{static_cast<int>(x), static_cast<int>(y), 1, 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(tuile.menu), &ici);
  gtk_popover_popup(GTK_POPOVER(tuile.menu));
}

}  // namespace bureau
