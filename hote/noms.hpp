#pragma once

// The appearances and renderings by the names `hote-widgets` takes on its command line and gives
// its files ("clair", "accentue"), and by the words its gallery page shows.

#include "host/environment.hpp"

namespace hote {

struct Apparence {
  host::ColorScheme mode;
  const char* nom;
  const char* titre;
};
inline constexpr Apparence apparences[] = {
    {host::ColorScheme::light, "clair", "clair"},
    {host::ColorScheme::dark, "sombre", "sombre"},
};

struct Rendu {
  host::WidgetRenderingMode mode;
  const char* nom;
  const char* titre;
};
inline constexpr Rendu rendus[] = {
    {host::WidgetRenderingMode::fullColor, "couleur", "couleur"},
    {host::WidgetRenderingMode::accented, "accentue", "accentué"},
    {host::WidgetRenderingMode::vibrant, "vibrant", "vibrant"},
};

}  // namespace hote
