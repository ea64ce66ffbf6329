#pragma once

// "Modifier le widget": the editor of a configurable widget. It names the intent and its
// parameter, lists the catalogue's entries by their titles with the stored choice (else the
// default) selected; choosing one stores it with the widget, which is asked again at once.

#include <functional>
#include <string>
#include <variant>

#include "bureau/configuration.hpp"
#include "bureau/tableau.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace bureau {

class Editeur {
 public:
  struct Actions {
    std::function<void(const Choix&)> choisir;
    std::function<void()> fermee;  // its window is gone; the editor may be deleted then
  };
  // `proposition`: the list, or the French sentence saying why there is none.
  Editeur(GtkWindow* planche, const Offre& offre,
          const std::variant<Proposition, std::string>& proposition, Actions actions);
  ~Editeur();
  Editeur(const Editeur&) = delete;
  Editeur& operator=(const Editeur&) = delete;

  void presenter();

  // Called from GTK's callbacks.
  void active(int ligne);
  void detruit();

 private:
  Proposition proposition_;
  Actions actions_;
  GtkWidget* fenetre_ = nullptr;
};

}  // namespace bureau
