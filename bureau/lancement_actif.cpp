#include "bureau/lancement_actif.hpp"

#include <gio/gdesktopappinfo.h>

#include <memory>
#include <string>

#include "bureau/lancement.hpp"

namespace bureau {

namespace {

struct LibererCles {
  void operator()(GKeyFile* cles) const { g_key_file_free(cles); }
};
struct LibererObjet {
  void operator()(gpointer objet) const { g_object_unref(objet); }
};
struct LibererTexte {
  void operator()(char* texte) const { g_free(texte); }
};
struct LibererListe {
  void operator()(char** liste) const { g_strfreev(liste); }
};

// The program an Exec value starts: its field codes expanded as for no file ("%%" a percent
// sign), then its first argument as the launcher splits it. Empty when it cannot be read.
std::string programmeExec(const char* exec) {
  std::string ligne;
  for (const char* c = exec; *c != '\0'; ++c) {
    if (*c != '%') {
      ligne += *c;
    } else if (*++c == '%') {
      ligne += '%';
    } else if (*c == '\0') {
      break;
    }
  }
  char** arguments = nullptr;
  if (!g_shell_parse_argv(ligne.c_str(), nullptr, &arguments, nullptr)) return {};
  const std::unique_ptr<char*, LibererListe> garde(arguments);
  return arguments[0] != nullptr ? arguments[0] : "";
}

}  // namespace

bool lancementActif(std::string_view texte, const std::filesystem::path& programme) {
  if (!programme.is_absolute() || texte.size() > lancementOctetsAuPlus) return false;
  const std::unique_ptr<GKeyFile, LibererCles> cles(g_key_file_new());
  // The text is bounded above; an empty one is data too, never a null pointer.
  if (!g_key_file_load_from_data(cles.get(), texte.empty() ? "" : texte.data(), texte.size(),
                                 G_KEY_FILE_NONE, nullptr)) {
    return false;
  }
  // What the session itself asks of an entry: the [Desktop Entry] group first, an application,
  // its TryExec and Exec's program there.
  const std::unique_ptr<GDesktopAppInfo, LibererObjet> entree(
      g_desktop_app_info_new_from_keyfile(cles.get()));
  if (!entree || g_desktop_app_info_get_is_hidden(entree.get())) return false;
  constexpr const char* active = "X-GNOME-Autostart-enabled";
  if (g_desktop_app_info_has_key(entree.get(), active) &&
      !g_desktop_app_info_get_boolean(entree.get(), active)) {
    return false;
  }
  const std::unique_ptr<char, LibererTexte> exec(
      g_desktop_app_info_get_string(entree.get(), "Exec"));
  return exec && std::filesystem::path(programmeExec(exec.get())) == programme;
}

bool lancementInscrit(const std::filesystem::path& fichier,
                      const std::filesystem::path& programme) {
  const auto texte = lireLancement(fichier);
  return texte && lancementActif(*texte, programme);
}

}  // namespace bureau
