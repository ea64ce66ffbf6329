#pragma once

#include "host/element.hpp"
#include "timeline/entree_crm.hpp"
#include "views/space/palette.hpp"

namespace crm {

// A space of the all-spaces widget: its colour mark and name, its main figure (the first) with
// the figure's label, as a link to that figure.
struct TuileEspace {
  EspaceWidget espace;
  EntreeCRM entree;
  Palette p;  // the frame's; the tile keeps its appearance and tint
  bool compacte = true;

  host::Element body() const;
};

static_assert(host::View<TuileEspace>);

}  // namespace crm
