/*
 * Shows a modal window listing the choices of a configurable widget, or a sentence in place of the
 * list, and reports the row activated. Choosing a row, cancelling and closing all end in the
 * window's destroy signal, which leads to detruit and then to the fermee action. The editor owns
 * the window, but the window may go first, so fenetre_ is null once it is destroyed.
 */
#include "bureau/editeur.hpp"

#include <gtk/gtk.h>

#include "bureau/dialogue.hpp"
#include "bureau/libelles.hpp"

namespace bureau {

Editeur::Editeur(GtkWindow* planche, const Offre& offre,
                 const std::variant<Proposition, std::string>& proposition, Actions actions)
    : actions_(std::move(actions)) {
  fenetre_ = nouveauDialogue(planche, "Modifier le widget");
  gtk_window_set_modal(GTK_WINDOW(fenetre_), TRUE);
  gtk_window_set_default_size(GTK_WINDOW(fenetre_), 420, -1);

  auto* colonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  marges(colonne, 24);
  gtk_box_append(GTK_BOX(colonne), etiquette(titreEditeur(offre), Style::titre));

  GtkWidget* focus = nullptr;
  if (const auto* phrase = std::get_if<std::string>(&proposition)) {
    gtk_box_append(GTK_BOX(colonne), etiquette(*phrase));
  } else {
    // Copied, since active looks rows up in it long after the constructor's argument may be gone.
    proposition_ = std::get<Proposition>(proposition);
    auto* parametre = etiquette(parametreEditeur(offre));
    gtk_widget_add_css_class(parametre, "heading");
    gtk_box_append(GTK_BOX(colonne), parametre);
    if (proposition_.lignes.empty()) {
      gtk_box_append(GTK_BOX(colonne),
                     etiquette("Le CRM ne propose encore aucun choix : son instantané n’en "
                               "contient pas."));
    } else {
      auto* liste = gtk_list_box_new();
      const auto nomListe = parametreEditeur(offre, Pour::voix);
      gtk_accessible_update_property(GTK_ACCESSIBLE(liste), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                     nomListe.empty() ? "Choix" : nomListe.c_str(), -1);
      gtk_list_box_set_selection_mode(GTK_LIST_BOX(liste), GTK_SELECTION_SINGLE);
      gtk_widget_add_css_class(liste, "boxed-list");
      // Rows are appended in the order of lignes with none skipped, so a row's index in the list
      // box is its index in proposition_, which active relies on.
      for (std::size_t i = 0; i < proposition_.lignes.size(); ++i) {
        const auto& ligne = proposition_.lignes[i];
        auto* texte = etiquette(ligneEditeur(ligne));
        marges(texte, 8);
        auto* rangee = gtk_list_box_row_new();
        gtk_accessible_update_property(GTK_ACCESSIBLE(rangee), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                       ligneEditeur(ligne, Pour::voix).c_str(), -1);
        gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(rangee), texte);
        // A choice that cannot be kept stays readable, but its row does not respond; active checks
        // the flag again.
        gtk_widget_set_sensitive(rangee, ligne.choisissable);
        gtk_list_box_append(GTK_LIST_BOX(liste), rangee);
        // An absent choisie equals no index, so no row is selected then.
        if (proposition_.choisie == i) {
          gtk_list_box_select_row(GTK_LIST_BOX(liste), GTK_LIST_BOX_ROW(rangee));
          focus = rangee;
        }
      }
      g_signal_connect(liste, "row-activated",
                       G_CALLBACK(+[](GtkListBox*, GtkListBoxRow* rangee, gpointer moi) {
                         static_cast<Editeur*>(moi)->active(gtk_list_box_row_get_index(rangee));
                       }),
                       this);
      auto* defilement = gtk_scrolled_window_new();
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(defilement), GTK_POLICY_NEVER,
                                     GTK_POLICY_AUTOMATIC);
      // The window grows with its list up to 420 points, after which the list scrolls.
      gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(defilement), TRUE);
      gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(defilement), 420);
      gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(defilement), liste);
      gtk_widget_set_vexpand(defilement, TRUE);
      gtk_box_append(GTK_BOX(colonne), defilement);
      // With nothing selected, the keyboard starts on the first row rather than on the cancel
      // button.
      if (!focus) focus = GTK_WIDGET(gtk_list_box_get_row_at_index(GTK_LIST_BOX(liste), 0));
    }
  }
  auto* annuler = gtk_button_new_with_mnemonic("_Annuler");
  nommer(annuler, "Annuler");
  gtk_widget_set_halign(annuler, GTK_ALIGN_END);
  // Swapped, so the handler receives the window to destroy and not the button.
  g_signal_connect_swapped(annuler, "clicked", G_CALLBACK(gtk_window_destroy), fenetre_);
  gtk_box_append(GTK_BOX(colonne), annuler);
  gtk_window_set_child(GTK_WINDOW(fenetre_), colonne);

  // Connected to destroy rather than to a button, so the editor learns of the end of its window
  // however it comes, the board's own closing included.
  g_signal_connect_swapped(fenetre_, "destroy", G_CALLBACK(+[](Editeur* e) { e->detruit(); }),
                           this);
  // The keyboard starts on the selected entry: arrows move, Return chooses.
  gtk_window_set_focus(GTK_WINDOW(fenetre_), focus ? focus : annuler);
}

Editeur::~Editeur() {
  if (fenetre_) {
    // Disconnected before the window is destroyed: otherwise detruit would run on an editor being
    // deleted, and call fermee from its destructor.
    g_signal_handlers_disconnect_by_data(fenetre_, this);
    gtk_window_destroy(GTK_WINDOW(fenetre_));
  }
}

void Editeur::presenter() {
  gtk_window_present(GTK_WINDOW(fenetre_));
}

void Editeur::active(int ligne) {
  // GTK gives -1 for a row that is in no list; the sign is tested before the cast, which would
  // turn it into a huge index.
  if (ligne < 0 || static_cast<std::size_t>(ligne) >= proposition_.lignes.size()) return;
  const auto& choisie = proposition_.lignes[static_cast<std::size_t>(ligne)];
  // The choice the catalogue lost is the one stored: keeping it changes nothing.
  if (choisie.choisissable && !choisie.disparu) actions_.choisir(choisie.choix);
  // This emits destroy, hence detruit and fermee, which may delete the editor: no member may be
  // touched after it. The choice is handed over earlier, while its row still exists.
  gtk_window_destroy(GTK_WINDOW(fenetre_));
}

void Editeur::detruit() {
  // Cleared before fermee, so that a destructor run from there finds no window and does not
  // destroy it a second time.
  fenetre_ = nullptr;
  actions_.fermee();  // may delete this
}

}  // namespace bureau
