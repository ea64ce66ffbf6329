#pragma once

// The desktop's light or dark preference, followed live by libadwaita's style manager (the
// settings portal's colour scheme and high contrast). When the desktop states no preference, the
// board is dark if GTK's own setting said so when it started (a "prefer dark" setting, a theme
// named "…-dark"): libadwaita takes that setting over, so it is read before, once.

#include <functional>

#include "host/environment.hpp"

namespace bureau {

// GTK's dark preference as the desktop set it; read after GTK starts, before libadwaita does.
// The setting is cleared then: libadwaita owns it from there on, and would warn of it.
bool preferenceSombreDeGtk();

// The board's own choice where the desktop states none: dark when `sombre`, else light. Once
// libadwaita has started (the application's start-up).
void preferer(bool sombre);

class Apparence {
 public:
  // `changee` is called on the board's thread when light and dark swap.
  explicit Apparence(std::function<void()> changee);
  ~Apparence();
  Apparence(const Apparence&) = delete;
  Apparence& operator=(const Apparence&) = delete;

  host::ColorScheme actuelle() const;

  // Called from GLib's callbacks.
  void sombreChange();

 private:
  std::function<void()> changee_;
  unsigned long notification_ = 0;
};

}  // namespace bureau
