/*
 * Carries GTK's own dark preference over to libadwaita, then passes on each change of the style
 * manager's dark state, which is read when asked for and never copied here.
 */
#include "bureau/apparence.hpp"

#include <adwaita.h>

#include <string_view>

namespace bureau {

bool preferenceSombreDeGtk() {
  GtkSettings* reglages = gtk_settings_get_default();
  if (!reglages) return false;
  gboolean sombre = FALSE;
  char* theme = nullptr;
  g_object_get(reglages, "gtk-application-prefer-dark-theme", &sombre, "gtk-theme-name", &theme,
               nullptr);
  // Only the ending counts, in this exact case: "Adwaita-dark" is dark, "Adwaita-Dark" is not.
  const bool themeSombre = theme && std::string_view(theme).ends_with("-dark");
  // g_object_get hands over a copy of the string, to be freed here; g_free accepts null.
  g_free(theme);
  g_object_set(reglages, "gtk-application-prefer-dark-theme", FALSE, nullptr);
  return sombre || themeSombre;
}

void preferer(bool sombre) {
  // "Prefer dark" is dark unless the desktop prefers light; "default" light unless it prefers dark.
  adw_style_manager_set_color_scheme(
      adw_style_manager_get_default(),
      sombre ? ADW_COLOR_SCHEME_PREFER_DARK : ADW_COLOR_SCHEME_DEFAULT);
}

Apparence::Apparence(std::function<void()> changee) : changee_(std::move(changee)) {
  notification_ =
      g_signal_connect_swapped(adw_style_manager_get_default(), "notify::dark",
                               G_CALLBACK(+[](Apparence* moi) { moi->sombreChange(); }), this);
}

Apparence::~Apparence() {
  // The style manager outlives this object: left connected, the handler would be called with a
  // dangling pointer at the next change.
  g_signal_handler_disconnect(adw_style_manager_get_default(), notification_);
}

void Apparence::sombreChange() {
  changee_();
}

host::ColorScheme Apparence::actuelle() const {
  return adw_style_manager_get_dark(adw_style_manager_get_default()) ? host::ColorScheme::dark
                                                                     : host::ColorScheme::light;
}

}  // namespace bureau
