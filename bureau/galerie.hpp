#pragma once

// The gallery, "Ajouter des widgets": every widget the bundle offers, in its order, with its name,
// its description and a live preview in each size it comes in (the extension's preview snapshot,
// its samples when there is no snapshot yet). Choosing a preview adds that widget, in that size,
// at the end of the board; the gallery stays open for the next one. Each preview holds one entry,
// paid for from the board's budget, and asks again at most once at a time: a request for it
// still waiting is replaced by the newer one.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bureau/avis.hpp"
#include "bureau/chronologie.hpp"
#include "bureau/memoire.hpp"
#include "bureau/service.hpp"
#include "bureau/tableau.hpp"
#include "bureau/zone_vue.hpp"
#include "toolkit/renderer.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace bureau {

class Galerie {
 public:
  struct Actions {
    std::function<host::ColorScheme()> apparence;
    // The French sentence when the widget cannot be added.
    std::function<std::optional<std::string>(const Offre&, host::WidgetFamily)> ajouter;
    std::function<void()> fermee;  // its window is gone; the gallery may be deleted then
  };
  Galerie(GtkWindow* planche, const std::vector<Offre>& catalogue, Service& service,
          const toolkit::Renderer& peintre, Budget budget, Actions actions);
  ~Galerie();
  Galerie(const Galerie&) = delete;
  Galerie& operator=(const Galerie&) = delete;

  void presenter();
  // Where an added widget went, said in the gallery's own toast, where the user is.
  void annoncer(const std::string& phrase);
  // The desktop's appearance changed.
  void redessiner();
  // The snapshot changed: the previews are asked again.
  void actualiser();

  struct Apercu;
  // Called from GTK's callbacks.
  void choisi(const Apercu& apercu);
  void detruite();

 private:
  void demanderApercus(std::size_t offre, std::optional<std::string> choix);
  void montrer(Apercu& apercu);
  void journal(const Apercu& apercu, const std::string& phrase) const;

  std::vector<Offre> catalogue_;
  Service& service_;
  const toolkit::Renderer& peintre_;
  Budget budget_;
  Actions actions_;
  GtkWidget* fenetre_ = nullptr;
  GtkWidget* refus_ = nullptr;
  std::optional<Avis> avis_;
  std::vector<std::unique_ptr<Apercu>> apercus_;
  // Answers that come after the gallery is gone find this expired.
  std::shared_ptr<int> jeton_ = std::make_shared<int>(0);
};

}  // namespace bureau
