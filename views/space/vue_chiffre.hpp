#pragma once

#include <tuple>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "timeline/entree_chiffre.hpp"

namespace crm {

// The single-figure widget: the chosen figure's space, its number and label, and a line when
// offline; or a message when not connected or when no figure can be shown.
struct VueChiffre {
  EntreeChiffre entree;
  host::ColorScheme mode = host::ColorScheme::light;
  host::WidgetRenderingMode rendu = host::WidgetRenderingMode::fullColor;
  host::EnvironmentValues environnement = {};  // handed down to the messages

  static constexpr auto environment = std::tuple{
      host::Environment{&VueChiffre::mode, &host::EnvironmentValues::colorScheme},
      host::Environment{&VueChiffre::rendu, &host::EnvironmentValues::widgetRenderingMode},
      host::InheritedEnvironment{&VueChiffre::environnement},
  };

  host::Element body() const;
};

static_assert(host::View<VueChiffre>);

}  // namespace crm
