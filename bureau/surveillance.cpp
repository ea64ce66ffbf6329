/*
 * Turns GIO's directory events into calls of two callbacks. The monitors' handlers carry the
 * `Surveillance` itself as user data, so its address must hold until `fermer()` disconnects them.
 * Events around the folder set the watches again and compare its identity before and after; events
 * inside it are sifted by file name.
 */
#include "bureau/surveillance.hpp"

#include <gio/gio.h>
#include <sys/stat.h>

namespace bureau {
namespace fs = std::filesystem;
namespace {

constexpr const char* fichier = "donnees.json";

std::optional<fs::path> chemin(GFile* f) {
  if (!f) return std::nullopt;
  char* c = g_file_get_path(f);
  if (!c) return std::nullopt;
  fs::path p(c);
  g_free(c);
  return p;
}

void dansLeDossier(GFileMonitor*, GFile* f, GFile* autre, GFileMonitorEvent, gpointer moi) {
  if (const auto p = chemin(f)) static_cast<Surveillance*>(moi)->dansLeDossier(*p, chemin(autre));
}

void autour(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer moi) {
  static_cast<Surveillance*>(moi)->autour();
}

// `stat` follows symbolic links, so a link turned to another directory counts as a replaced
// folder; anything but a directory counts as absent.
std::optional<std::pair<dev_t, ino_t>> identite(const fs::path& p) {
  struct stat etat {};
  if (stat(p.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) return std::nullopt;
  return std::pair{etat.st_dev, etat.st_ino};
}

GFileMonitor* moniteur(const fs::path& p, GCallback rappel, gpointer moi) {
  GFile* f = g_file_new_for_path(p.c_str());
  // With moves watched, a rename within the folder comes as one event carrying both files. A
  // failure gives a null monitor, which the next pass of `surveiller()` tries again.
  GFileMonitor* m = g_file_monitor_directory(f, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
  g_object_unref(f);
  if (m) g_signal_connect(m, "changed", rappel, moi);
  return m;
}

void fermer(GFileMonitor*& m, gpointer moi) {
  if (!m) return;
  g_signal_handlers_disconnect_by_data(m, moi);
  g_file_monitor_cancel(m);
  g_object_unref(m);
  m = nullptr;
}

}  // namespace

Surveillance::Surveillance(fs::path dossier, std::function<void()> change,
                           std::function<void(bool)> dossierChange)
    : dossier_(std::move(dossier)),
      change_(std::move(change)),
      dossierChange_(std::move(dossierChange)) {
  surveiller();
}

Surveillance::~Surveillance() {
  fermer(moniteurDossier_, this);
  fermer(moniteurAncetre_, this);
}

// Watches the folder as it is now, and what is around it; looked at again once the watches are
// set, until nothing moved meanwhile, so that no change falls between a look and its watch.
void Surveillance::surveiller() {
  // Bounded, so that a folder replaced over and over cannot hold the thread here.
  for (int fois = 0; fois < 8; ++fois) {
    const auto maintenant = identite(dossier_);
    if (maintenant != identite_ || (maintenant && !moniteurDossier_)) {
      fermer(moniteurDossier_, this);
      identite_ = maintenant;
      if (identite_) {
        moniteurDossier_ = moniteur(dossier_, G_CALLBACK(bureau::dansLeDossier), this);
      }
    }
    auto ancetre = dossier_.parent_path();
    // With /a/b/c watched and /a/b missing, this climbs to /a; the root is its own parent, which
    // ends the climb.
    while (!identite(ancetre) && ancetre.has_parent_path() && ancetre.parent_path() != ancetre) {
      ancetre = ancetre.parent_path();
    }
    if (ancetre != ancetre_ || !moniteurAncetre_) {
      fermer(moniteurAncetre_, this);
      ancetre_ = ancetre;
      moniteurAncetre_ = moniteur(ancetre_, G_CALLBACK(bureau::autour), this);
    }
    if (identite(dossier_) == identite_ && identite(ancetre_)) return;
  }
}

void Surveillance::autour() {
  const auto avant = identite_;
  surveiller();
  // Events about the folder's neighbours come here too and leave the identity equal: then nobody
  // is called.
  if (identite_ != avant) {
    dossierChange_(identite_.has_value());
    change_();
  }
}

void Surveillance::dansLeDossier(const fs::path& p, const std::optional<fs::path>& autre) {
  if (p == dossier_) return autour();
  const auto nom = [](const std::optional<fs::path>& q) { return q && q->filename() == fichier; };
  // A snapshot written under another name, then renamed to `donnees.json`, has that name in
  // `autre` only.
  if (nom(p) || nom(autre)) change_();
}

}  // namespace bureau
