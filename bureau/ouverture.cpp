/*
 * Checks that a URL belongs to the CRM's scheme, then has that scheme's default application open
 * it, turning each failure into a sentence to show.
 */
#include "bureau/ouverture.hpp"

#include <gio/gio.h>

#include "host/printable.hpp"

namespace bureau {

std::optional<std::string> ouvrir(const std::string& url, GAppLaunchContext* contexte) {
  const std::string prefixe = std::string(schemaCRM) + "://";
  // The widgets only ever link into the CRM; anything else from the extension is not opened.
  if (url.rfind(prefixe, 0) != 0) {
    return "Ce lien ne mène pas à l’application CRM Korvane : il n’est pas ouvert.";
  }
  // The lookup hands over a reference, released once the launch has returned.
  GAppInfo* application = g_app_info_get_default_for_uri_scheme(schemaCRM);
  if (!application) {
    return "Aucune application n’ouvre les liens du CRM sur ce poste : installez l’application "
           "CRM Korvane.";
  }
  // A one-link list on the stack, alive for the whole call, with nothing to free.
  GList liste{const_cast<char*>(url.c_str()), nullptr, nullptr};
  GError* erreur = nullptr;
  const bool lancee = g_app_info_launch_uris(application, &liste, contexte, &erreur);
  g_object_unref(application);
  if (lancee) return std::nullopt;
  g_error_free(erreur);
  return "L’application CRM Korvane n’a pas pu être ouverte.";
}

}  // namespace bureau
