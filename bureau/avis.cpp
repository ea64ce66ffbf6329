#include "bureau/avis.hpp"

#include <adwaita.h>

namespace bureau {

namespace {

constexpr guint dureeAvis = 10;  // s: a notice's sentence is longer than libadwaita's toasts'

// A toast whose title is `phrase` as it is: libadwaita 1.2 reads a toast's own title as markup.
AdwToast* toast(const std::string& phrase) {
  AdwToast* t = adw_toast_new("");
  GtkWidget* titre = gtk_label_new(nullptr);
  gtk_label_set_text(GTK_LABEL(titre), phrase.c_str());
  gtk_label_set_wrap(GTK_LABEL(titre), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(titre), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(titre), 60);
  gtk_label_set_xalign(GTK_LABEL(titre), 0);
  adw_toast_set_custom_title(t, titre);
  // The newest is the one to read; the others wait their turn.
  adw_toast_set_priority(t, ADW_TOAST_PRIORITY_HIGH);
  return t;
}

}  // namespace

void Avis::dire(const std::string& phrase, bool durable) {
  AdwToast* t = toast(phrase);
  // What the user must not miss stays until closed.
  adw_toast_set_timeout(t, durable ? 0 : dureeAvis);
  adw_toast_overlay_add_toast(ADW_TOAST_OVERLAY(superposition_), t);
}

AdwToast* Avis::proposerAnnulation(const std::string& phrase, const char* action, GVariant* cible,
                                   std::function<void()> partie) {
  AdwToast* t = toast(phrase);
  // As long as a notice: time to hear the sentence read out, then reach "Annuler".
  adw_toast_set_timeout(t, dureeAvis);
  adw_toast_set_button_label(t, "Annuler");
  adw_toast_set_action_name(t, action);
  adw_toast_set_action_target_value(t, cible);
  g_signal_connect_data(
      t, "dismissed",
      G_CALLBACK(+[](AdwToast*, gpointer f) { (*static_cast<std::function<void()>*>(f))(); }),
      new std::function<void()>(std::move(partie)),
      [](gpointer f, GClosure*) { delete static_cast<std::function<void()>*>(f); },
      GConnectFlags{});
  adw_toast_overlay_add_toast(ADW_TOAST_OVERLAY(superposition_), t);
  return t;
}

}  // namespace bureau
