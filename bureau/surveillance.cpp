#include "bureau/surveillance.hpp"

#include <gio/gio.h>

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

void rappel(GFileMonitor*, GFile* f, GFile* autre, GFileMonitorEvent, gpointer moi) {
  if (const auto p = chemin(f)) static_cast<Surveillance*>(moi)->evenement(*p, chemin(autre));
}

bool estDossier(const fs::path& p) {
  std::error_code erreur;
  return fs::is_directory(p, erreur);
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
  if (moniteur_) {
    g_signal_handlers_disconnect_by_data(moniteur_, this);
    g_file_monitor_cancel(moniteur_);
    g_object_unref(moniteur_);
  }
}

// Watches the folder if it is there, else the nearest parent that is.
void Surveillance::surveiller() {
  present_ = estDossier(dossier_);
  auto cible = dossier_;
  while (!estDossier(cible) && cible.has_parent_path() && cible.parent_path() != cible) {
    cible = cible.parent_path();
  }
  if (moniteur_ && cible == surveille_) return;
  if (moniteur_) {
    g_signal_handlers_disconnect_by_data(moniteur_, this);
    g_file_monitor_cancel(moniteur_);
    g_object_unref(moniteur_);
    moniteur_ = nullptr;
  }
  surveille_ = cible;
  GFile* f = g_file_new_for_path(cible.c_str());
  moniteur_ = g_file_monitor_directory(f, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
  g_object_unref(f);
  if (moniteur_) g_signal_connect(moniteur_, "changed", G_CALLBACK(rappel), this);
}

void Surveillance::evenement(const fs::path& p, const std::optional<fs::path>& autre) {
  const bool etait = present_;
  if (surveille_ != dossier_ || p == dossier_) {
    // Something moved on the way to the folder, or the folder itself: look again.
    surveiller();
    if (present_ != etait) {
      dossierChange_(present_);
      change_();
    }
    return;
  }
  const auto nom = [](const std::optional<fs::path>& q) { return q && q->filename() == fichier; };
  if (nom(p) || nom(autre)) change_();
}

}  // namespace bureau
