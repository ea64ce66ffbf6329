#pragma once

#include "host/color.hpp"
#include "host/environment.hpp"
#include "model/couleur.hpp"
#include "model/instantane.hpp"

namespace crm {

// The colours of one rendering: a space's own colours, the appearance, whether the host tints
// the widget, and the two fixed colours.
struct Palette {
  EspaceWidget espace;
  bool sombre = false;
  bool teinte = false;
  host::Color rouge = host::Color(Hex{"#B42318"});
  host::Color gris = host::Color(Hex{"#5B6862"});

  // The palette of a space in an environment: dark in the dark appearance, tinted in any
  // rendering mode but full colour.
  static Palette de(EspaceWidget espace, host::ColorScheme mode, host::WidgetRenderingMode rendu);

  // The colour roles.
  host::Color encre() const;          // titles, names, big numbers, programme lines
  host::Color secondaire() const;     // explanatory texts, figure labels
  host::Color accent() const;         // the space's colour mark
  host::Color fondTuile() const;      // behind a figure tile
  host::Color barreDiscrete() const;  // in place of a hidden number
  host::Color fondConteneur() const;  // the widget's background
};

}  // namespace crm
