#pragma once

// The shared folder watched through GIO's file monitor (inotify): `change` is called when the
// snapshot in it is written, replaced, moved or removed, and `dossierChange` when the folder
// itself appears, goes, or is replaced by another (told apart by its device and inode), after
// which `change` follows. The folder's parent is watched too (its nearest existing ancestor while
// the folder is missing), since a folder cannot see itself replaced.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

typedef struct _GFileMonitor GFileMonitor;

namespace bureau {

class Surveillance {
 public:
  Surveillance(std::filesystem::path dossier, std::function<void()> change,
               std::function<void(bool present)> dossierChange);
  ~Surveillance();
  Surveillance(const Surveillance&) = delete;
  Surveillance& operator=(const Surveillance&) = delete;

  bool present() const { return identite_.has_value(); }

  // Called from GIO's callbacks.
  void dansLeDossier(const std::filesystem::path& chemin,
                     const std::optional<std::filesystem::path>& autre);
  void autour();

 private:
  using Identite = std::optional<std::pair<dev_t, ino_t>>;
  void surveiller();

  std::filesystem::path dossier_;
  std::function<void()> change_;
  std::function<void(bool)> dossierChange_;
  Identite identite_;              // of the folder watched, absent while there is none
  std::filesystem::path ancetre_;  // its parent, or nearest existing ancestor
  GFileMonitor* moniteurDossier_ = nullptr;
  GFileMonitor* moniteurAncetre_ = nullptr;
};

}  // namespace bureau
