#pragma once

// The names the host and a bundle both spell on the wire (docs/protocole.md): the kinds of
// request, the size families, the appearances and the rendering modes. Each is written here
// once, for the bundle that reads them and the hosts that send them.

#include <optional>
#include <string_view>

#include "host/environment.hpp"

namespace host::wire {

// The kinds of request ("requete").
inline constexpr const char* catalogue = "catalogue";
inline constexpr const char* choices = "choix";
inline constexpr const char* placeholder = "placeholder";
inline constexpr const char* snapshot = "snapshot";
inline constexpr const char* timeline = "timeline";
inline constexpr const char* view = "vue";

inline constexpr WidgetFamily families[] = {WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                            WidgetFamily::systemLarge};
inline constexpr ColorScheme colorSchemes[] = {ColorScheme::light, ColorScheme::dark};
inline constexpr WidgetRenderingMode renderingModes[] = {
    WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant};

inline const char* familyName(WidgetFamily family) {
  switch (family) {
    case WidgetFamily::systemSmall:
      return "systemSmall";
    case WidgetFamily::systemMedium:
      return "systemMedium";
    case WidgetFamily::systemLarge:
      return "systemLarge";
  }
  return "systemSmall";
}

inline const char* colorSchemeName(ColorScheme scheme) {
  return scheme == ColorScheme::dark ? "dark" : "light";
}

inline const char* renderingModeName(WidgetRenderingMode mode) {
  switch (mode) {
    case WidgetRenderingMode::fullColor:
      return "fullColor";
    case WidgetRenderingMode::accented:
      return "accented";
    case WidgetRenderingMode::vibrant:
      return "vibrant";
  }
  return "fullColor";
}

// The value a name stands for, absent when it names none.
template <class Value, std::size_t N>
std::optional<Value> named(const Value (&values)[N], const char* (*name)(Value),
                           std::string_view text) {
  for (const auto value : values) {
    if (name(value) == text) return value;
  }
  return std::nullopt;
}

inline std::optional<WidgetFamily> family(std::string_view name) {
  return named(families, familyName, name);
}

inline std::optional<ColorScheme> colorScheme(std::string_view name) {
  return named(colorSchemes, colorSchemeName, name);
}

inline std::optional<WidgetRenderingMode> renderingMode(std::string_view name) {
  return named(renderingModes, renderingModeName, name);
}

}  // namespace host::wire
