#pragma once

// The primary menu's "Lancer à l’ouverture de session": a check that shows whether the user's
// session starts this very program (lancement_actif.hpp), read again each time the menu opens
// (another board or the user may have changed it); checked, the entry is written, unchecked,
// removed, and a failure leaves the check as it was.

#include <filesystem>
#include <optional>
#include <string>

typedef struct _GSimpleAction GSimpleAction;
typedef struct _GtkWidget GtkWidget;

namespace bureau {

class CaseLancement {
 public:
  // `action`: the window's stateful boolean action; `boutonMenu`: the menu button whose popover
  // holds the check. Disabled when there is no absolute configuration folder, or when the
  // program's own path cannot be read (/proc unreadable).
  CaseLancement(GSimpleAction* action, GtkWidget* boutonMenu);
  CaseLancement(const CaseLancement&) = delete;
  CaseLancement& operator=(const CaseLancement&) = delete;

  void relire();
  // What the user asked; the French sentence when it could not be done.
  std::optional<std::string> changer(bool voulu);

 private:
  GSimpleAction* action_;
  std::optional<std::filesystem::path> fichier_;
  std::optional<std::filesystem::path> programme_;
};

}  // namespace bureau
