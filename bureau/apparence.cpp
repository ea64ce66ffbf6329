#include "bureau/apparence.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string_view>

namespace bureau {
namespace {

constexpr const char* espace = "org.freedesktop.appearance";
constexpr const char* cle = "color-scheme";

// The portal's value, once or twice wrapped in variants depending on the call that gave it.
std::optional<unsigned> schema(GVariant* valeur) {
  GVariant* v = g_variant_ref(valeur);
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* dedans = g_variant_get_variant(v);
    g_variant_unref(v);
    v = dedans;
  }
  std::optional<unsigned> lu;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) lu = g_variant_get_uint32(v);
  g_variant_unref(v);
  return lu;
}

void signalDuPortail(GDBusProxy*, const char*, const char* signal, GVariant* parametres,
                     gpointer moi) {
  if (std::string_view(signal) != "SettingChanged" ||
      !g_variant_is_of_type(parametres, G_VARIANT_TYPE("(ssv)"))) {
    return;
  }
  const char* ns = nullptr;
  const char* nom = nullptr;
  GVariant* valeur = nullptr;
  g_variant_get(parametres, "(&s&sv)", &ns, &nom, &valeur);
  if (std::string_view(ns) == espace && std::string_view(nom) == cle) {
    if (const auto lu = schema(valeur)) static_cast<Apparence*>(moi)->schemaDuPortail(*lu);
  }
  g_variant_unref(valeur);
}

// The portal's answer applied; false, with the error, when there is none.
bool applique(GObject* proxy, GAsyncResult* resultat, gpointer moi, GError** erreur) {
  GVariant* reponse = g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), resultat, erreur);
  if (!reponse) return false;
  GVariant* valeur = nullptr;
  g_variant_get(reponse, "(v)", &valeur);
  if (const auto s = schema(valeur)) static_cast<Apparence*>(moi)->schemaDuPortail(*s);
  g_variant_unref(valeur);
  g_variant_unref(reponse);
  return true;
}

// Portals older than ReadOne answer Read alone, with the value wrapped once more.
void luAncien(GObject* proxy, GAsyncResult* resultat, gpointer moi) {
  GError* erreur = nullptr;
  if (!applique(proxy, resultat, moi, &erreur)) g_error_free(erreur);
}

void lu(GObject* proxy, GAsyncResult* resultat, gpointer moi) {
  GError* erreur = nullptr;
  if (applique(proxy, resultat, moi, &erreur)) return;
  // Else no portal, or one without the appearance (GTK's setting alone decides), or a cancelled
  // call, after which `moi` is gone.
  const bool ancien = g_error_matches(erreur, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
  g_error_free(erreur);
  if (ancien) {
    g_dbus_proxy_call(G_DBUS_PROXY(proxy), "Read", g_variant_new("(ss)", espace, cle),
                      G_DBUS_CALL_FLAGS_NONE, -1, static_cast<Apparence*>(moi)->annulation(),
                      luAncien, moi);
  }
}

void proxyPret(GObject*, GAsyncResult* resultat, gpointer moi) {
  GError* erreur = nullptr;
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(resultat, &erreur);
  if (!proxy) {
    // Cancelled with the board, or no session bus: nothing to follow there.
    g_error_free(erreur);
    return;
  }
  static_cast<Apparence*>(moi)->portail(proxy);
}

void reglage(GObject*, GParamSpec*, gpointer moi) {
  static_cast<Apparence*>(moi)->reglagesChanges();
}

}  // namespace

Apparence::Apparence(std::function<void()> changee)
    : changee_(std::move(changee)), annulation_(g_cancellable_new()) {
  GtkSettings* reglages = gtk_settings_get_default();
  notifications_[0] = g_signal_connect(reglages, "notify::gtk-application-prefer-dark-theme",
                                       G_CALLBACK(reglage), this);
  notifications_[1] =
      g_signal_connect(reglages, "notify::gtk-theme-name", G_CALLBACK(reglage), this);
  g_dbus_proxy_new_for_bus(
      G_BUS_TYPE_SESSION,
      static_cast<GDBusProxyFlags>(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES |
                                   G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START_AT_CONSTRUCTION),
      nullptr, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Settings", annulation_, proxyPret, this);
}

Apparence::~Apparence() {
  g_cancellable_cancel(annulation_);
  g_object_unref(annulation_);
  GtkSettings* reglages = gtk_settings_get_default();
  for (const auto id : notifications_) {
    if (id != 0) g_signal_handler_disconnect(reglages, id);
  }
  if (proxy_) {
    g_signal_handlers_disconnect_by_data(proxy_, this);
    g_object_unref(proxy_);
  }
}

void Apparence::portail(GDBusProxy* proxy) {
  proxy_ = proxy;
  g_signal_connect(proxy_, "g-signal", G_CALLBACK(signalDuPortail), this);
  g_dbus_proxy_call(proxy_, "ReadOne", g_variant_new("(ss)", espace, cle), G_DBUS_CALL_FLAGS_NONE,
                    -1, annulation_, lu, this);
}

void Apparence::schemaDuPortail(unsigned valeur) {
  if (valeur > 2 || valeur == portail_) return;
  const auto avant = actuelle();
  portail_ = valeur;
  if (actuelle() != avant) changee_();
}

void Apparence::reglagesChanges() {
  // Both settings may say the same thing: the board redraws on any change, which costs nothing
  // when the appearance stays.
  changee_();
}

host::ColorScheme Apparence::actuelle() const {
  if (portail_ == 1) return host::ColorScheme::dark;
  if (portail_ == 2) return host::ColorScheme::light;
  GtkSettings* reglages = gtk_settings_get_default();
  gboolean sombre = FALSE;
  char* theme = nullptr;
  g_object_get(reglages, "gtk-application-prefer-dark-theme", &sombre, "gtk-theme-name", &theme,
               nullptr);
  const bool themeSombre = theme && std::string_view(theme).ends_with("-dark");
  g_free(theme);
  return sombre || themeSombre ? host::ColorScheme::dark : host::ColorScheme::light;
}

}  // namespace bureau
