#pragma once

// The shared folder watched through GIO's file monitor (inotify): `change` is called when the
// snapshot in it is written, replaced, moved or removed, and `dossier` when the folder itself
// appears or goes. A folder that does not exist yet is waited for: its nearest existing parent is
// watched instead, and the watch moves down as the folders appear.

#include <filesystem>
#include <functional>
#include <optional>

typedef struct _GFileMonitor GFileMonitor;

namespace bureau {

class Surveillance {
 public:
  Surveillance(std::filesystem::path dossier, std::function<void()> change,
               std::function<void(bool present)> dossierChange);
  ~Surveillance();
  Surveillance(const Surveillance&) = delete;
  Surveillance& operator=(const Surveillance&) = delete;

  bool present() const { return present_; }

  // Called from GIO's callback.
  void evenement(const std::filesystem::path& chemin,
                 const std::optional<std::filesystem::path>& autre);

 private:
  void surveiller();

  std::filesystem::path dossier_;
  std::function<void()> change_;
  std::function<void(bool)> dossierChange_;
  std::filesystem::path surveille_;  // the folder itself, or its nearest existing parent
  GFileMonitor* moniteur_ = nullptr;
  bool present_ = false;
};

}  // namespace bureau
