#pragma once

// The desktop's light or dark preference, followed live: the settings portal's colour scheme
// when it states one, else GTK's dark-theme setting (and a theme named "…-dark"). Both are
// watched; a change calls `changee` on the board's thread.

#include <functional>

#include "host/environment.hpp"

typedef struct _GDBusProxy GDBusProxy;
typedef struct _GCancellable GCancellable;

namespace bureau {

class Apparence {
 public:
  explicit Apparence(std::function<void()> changee);
  ~Apparence();
  Apparence(const Apparence&) = delete;
  Apparence& operator=(const Apparence&) = delete;

  host::ColorScheme actuelle() const;

  // Called from GLib's callbacks.
  void portail(GDBusProxy* proxy);
  void schemaDuPortail(unsigned valeur);
  void reglagesChanges();
  GCancellable* annulation() const { return annulation_; }

 private:
  std::function<void()> changee_;
  // The portal's "color-scheme": 0 no preference, 1 dark, 2 light.
  unsigned portail_ = 0;
  GDBusProxy* proxy_ = nullptr;
  GCancellable* annulation_ = nullptr;
  unsigned long notifications_[2] = {0, 0};
};

}  // namespace bureau
