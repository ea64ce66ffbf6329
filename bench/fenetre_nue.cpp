// The floor of the board's start: a bare GTK window showing one label, started as the board is
// (an application of its own, not unique), so that what the board adds is what it costs.

#include <gtk/gtk.h>

#include <array>

namespace {

void activer(GtkApplication* application, gpointer) {
  GtkWidget* fenetre = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(fenetre), "Fenêtre nue");
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 400, 200);
  gtk_window_set_child(GTK_WINDOW(fenetre), gtk_label_new("Une étiquette"));
  gtk_window_present(GTK_WINDOW(fenetre));
}

}  // namespace

int main() {
  GtkApplication* application =
      gtk_application_new("fr.korvane.FenetreNue", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activer), nullptr);
  std::array<char, 12> nom{"fenetre-nue"};
  std::array<char*, 2> seul{nom.data(), nullptr};
  const int statut = g_application_run(G_APPLICATION(application), 1, seul.data());
  g_object_unref(application);
  return statut;
}
