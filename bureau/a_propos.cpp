/*
 * Fills libadwaita's about window from constants, the application's own details first and then one
 * legal section for each font in a table, before tying the window to its parent and presenting it.
 */
#include "bureau/a_propos.hpp"

#include <adwaita.h>

namespace bureau {

namespace {

constexpr const char* ofl = "Sous licence SIL Open Font License 1.1.";

// The fonts the toolkit loads (toolkit/fonts.hpp) and those the system gives it for the
// characters they lack.
struct Police {
  const char* nom;
  const char* auteurs;
  GtkLicense licence;
  // Null goes with a licence GTK knows, whose wording it supplies itself; with GTK_LICENSE_CUSTOM,
  // this text is what the section shows.
  const char* texte;  // for a licence GTK does not name
};
constexpr Police polices[] = {
    {"Nunito", "Copyright 2014 The Nunito Project Authors", GTK_LICENSE_CUSTOM, ofl},
    {"Inter", "Copyright 2016-2022 The Inter Project Authors", GTK_LICENSE_CUSTOM, ofl},
    {"Material Icons", "Copyright 2014-2020 Material Design Authors", GTK_LICENSE_APACHE_2_0,
     nullptr},
    {"DejaVu",
     "Copyright 2003 Bitstream, Inc. ; les modifications DejaVu sont dans le domaine public",
     GTK_LICENSE_CUSTOM, "Sous la licence des polices Bitstream Vera."},
    {"Noto Color Emoji", "Copyright 2013-2017 Google Inc.", GTK_LICENSE_CUSTOM, ofl},
};

}  // namespace

void ouvrirAPropos(GtkWindow* planche) {
  // GTK holds its own reference to a toplevel window until it is destroyed, so nothing is kept or
  // freed here: closing the window ends it, as does the end of the board.
  GtkWidget* fenetre = adw_about_window_new();
  auto* a = ADW_ABOUT_WINDOW(fenetre);
  adw_about_window_set_application_name(a, "Widgets du CRM");
  adw_about_window_set_version(a, WCRM_VERSION);
  adw_about_window_set_comments(
      a, "Les widgets du CRM sur le bureau, tenus à jour par leurs chronologies.");
  // The project comes with no licence file.
  adw_about_window_set_license_type(a, GTK_LICENSE_CUSTOM);
  adw_about_window_set_license(a, "Tous droits réservés.");
  for (const auto& p : polices) {
    adw_about_window_add_legal_section(a, p.nom, p.auteurs, p.licence, p.texte);
  }
  gtk_window_set_title(GTK_WINDOW(fenetre), "À propos de Widgets du CRM");
  gtk_window_set_transient_for(GTK_WINDOW(fenetre), planche);
  // While it is open, the board behind takes no input.
  gtk_window_set_modal(GTK_WINDOW(fenetre), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(fenetre), TRUE);
  gtk_window_present(GTK_WINDOW(fenetre));
}

}  // namespace bureau
