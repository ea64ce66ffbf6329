#pragma once

#include <tuple>

namespace host {

enum class WidgetFamily { systemSmall, systemMedium, systemLarge };
enum class ColorScheme { light, dark };
enum class WidgetRenderingMode { fullColor, accented, vibrant };

// What the host tells a view about where it is drawn.
struct EnvironmentValues {
  WidgetFamily widgetFamily = WidgetFamily::systemSmall;
  ColorScheme colorScheme = ColorScheme::light;
  WidgetRenderingMode widgetRenderingMode = WidgetRenderingMode::fullColor;
};

// A view field that the host fills from one environment value; a view lists them in
// `static constexpr auto environment = std::tuple{Environment{&View::field,
// &EnvironmentValues::key}, ...};`
template <class View, class Value>
struct Environment {
  Value View::*field;
  Value EnvironmentValues::*key;
};
// Clang 14 deduces no aggregate's template arguments on its own.
template <class View, class Value>
Environment(Value View::*, Value EnvironmentValues::*) -> Environment<View, Value>;

// A field that receives the whole environment: a view that draws other views keeps it to hand
// it down to them, as the toolkit does for every view it draws.
template <class View>
struct InheritedEnvironment {
  EnvironmentValues View::*field;
};
template <class View>
InheritedEnvironment(EnvironmentValues View::*) -> InheritedEnvironment<View>;

template <class View, class Value>
void bind(View& view, const EnvironmentValues& values, const Environment<View, Value>& binding) {
  view.*binding.field = values.*binding.key;
}
template <class View>
void bind(View& view, const EnvironmentValues& values, const InheritedEnvironment<View>& binding) {
  view.*binding.field = values;
}

// The view with its environment fields set from `values`, as the host does before drawing it.
template <class View>
View withEnvironment(View view, const EnvironmentValues& values) {
  if constexpr (requires { View::environment; }) {
    std::apply([&](const auto&... binding) { (bind(view, values, binding), ...); },
               View::environment);
  }
  return view;
}

}  // namespace host
