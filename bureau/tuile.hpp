#pragma once

// One widget of the board: what it is, the timeline it shows and its requests, and what of it is
// on the window: its drawing area (a click opens what the hit test finds, a right click its
// menu), the one focusable object holding it and its links, the grid's child holding that, its
// menu and actions.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bureau/chronologie.hpp"
#include "bureau/demandes.hpp"
#include "bureau/editeur.hpp"
#include "bureau/memoire.hpp"
#include "bureau/tableau.hpp"
#include "bureau/zone_vue.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GSimpleActionGroup GSimpleActionGroup;

namespace bureau {

class Planche;

struct Tuile {
  // `offre`: the board's, which outlives the tile.
  Tuile(Planche& planche, std::uint64_t numero, Instance instance, const Offre& offre,
        const toolkit::Renderer& peintre, Budget budget);
  Tuile(const Tuile&) = delete;
  Tuile& operator=(const Tuile&) = delete;

  Planche* planche;
  std::uint64_t numero;  // answers and drops name the widget by it, never by its address
  Instance instance;
  const Offre* offre;
  ZoneVue zone;
  GtkWidget* cadre = nullptr;  // the grid's child (quadrillage.hpp), never focused itself
  // The widget for the keyboard and screen readers: the drawing area, its links over it.
  GtkWidget* vue = nullptr;
  GtkWidget* liens = nullptr;
  std::vector<GtkWidget*> boutons;  // one per link of the entry shown, in reading order
  GtkWidget* menu = nullptr;
  GSimpleActionGroup* actions = nullptr;
  Chronologie chronologie;
  // Which entry is shown, in which appearance.
  std::optional<std::size_t> montree;
  host::ColorScheme apparence = host::ColorScheme::light;
  Demandes demandes;
  std::unique_ptr<Editeur> editeur;
  Budget::Reserve reserveEditeur;  // the catalogue the editor lists
  bool editeurDemande = false;
};

// Nothing of GTK's may reach the tile once it is gone, even should something still hold its
// widgets: no controller, no action. Called before it leaves the board.
void detacher(Tuile& tuile);

}  // namespace bureau
