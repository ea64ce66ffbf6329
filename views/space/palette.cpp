/*
 * Maps each colour role to a value from the space, the appearance and the tint. Dark appearance
 * replaces the space's own ink and tile colours with fixed ones.
 */
#include "views/space/palette.hpp"

namespace crm {

Palette Palette::de(EspaceWidget espace, host::ColorScheme mode, host::WidgetRenderingMode rendu) {
  return {std::move(espace), mode == host::ColorScheme::dark,
          rendu != host::WidgetRenderingMode::fullColor};
}

host::Color Palette::encre() const {
  return sombre ? host::Color(Hex{"#E7F5EC"}) : host::Color(Hex{espace.fonce});
}

host::Color Palette::secondaire() const {
  return host::Color(Hex{sombre ? "#D5DDD9" : "#3F4B45"});
}

host::Color Palette::accent() const {
  return host::Color(Hex{espace.couleur});
}

host::Color Palette::fondTuile() const {
  // Tint is tested before appearance, so a tinted tile gets the same faint primary fill in light
  // and dark.
  if (teinte) return host::Color::primary.opacity(0.08);
  return sombre ? host::Color(Hex{"#2A3530"}) : host::Color(Hex{espace.pale});
}

host::Color Palette::barreDiscrete() const {
  return host::Color(Hex{sombre ? "#3A4740" : "#CBD5CF"});
}

host::Color Palette::fondConteneur() const {
  return sombre ? host::Color(Hex{"#1E2622"}) : host::Color::white;
}

}  // namespace crm
