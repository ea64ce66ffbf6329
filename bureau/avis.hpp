#pragma once

// A window's notices, as libadwaita's toasts over its content: a sentence the user must read, as
// text (never markup), gone after ten seconds, or kept until closed when it must not be missed;
// a sentence with "Annuler", for libadwaita's default time. The newest shows at once, and those
// it pushes aside come back after it: none is lost. Each is a label on the accessibility tree.

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GVariant GVariant;
typedef struct _AdwToast AdwToast;

namespace bureau {

class Avis {
 public:
  // `superposition`: the window's AdwToastOverlay.
  explicit Avis(GtkWidget* superposition) : superposition_(superposition) {}

  void dire(const std::string& phrase, bool durable = false);
  // "Annuler" activates `action` (a window's) with `cible`; `partie` is called once the toast is
  // gone, whichever way, after the action if it was chosen. The toast is the overlay's; it is
  // there to dismiss until `partie` is called.
  AdwToast* proposerAnnulation(const std::string& phrase, const char* action, GVariant* cible,
                               std::function<void()> partie);

 private:
  GtkWidget* superposition_;
};

}  // namespace bureau
