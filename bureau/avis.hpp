#pragma once

// The notice at the top of the board: a sentence the user must read, as text (never markup),
// gone after ten seconds unless it must not be missed, closed by its button.

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace bureau {

class Avis {
 public:
  // `revelateur`: the notice's revealer; `texte`: its label. Both the window's.
  Avis(GtkWidget* revelateur, GtkWidget* texte) : revelateur_(revelateur), texte_(texte) {}
  ~Avis();
  Avis(const Avis&) = delete;
  Avis& operator=(const Avis&) = delete;

  void dire(const std::string& phrase, bool durable);
  void cacher();
  // What it takes of the window's height: nothing while hidden.
  int hauteur() const;

 private:
  GtkWidget* revelateur_;
  GtkWidget* texte_;
  unsigned attente_ = 0;
};

}  // namespace bureau
