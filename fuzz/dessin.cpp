// A view as the host draws it: an answer line's tree read back, laid out in its widget with the
// toolkit's fonts, turned into commands and replayed with Cairo on a picture of one pixel per
// point. The fonts, the measurer and its memory of texts are loaded once and kept across inputs,
// as the host keeps them across the pictures of a run. The answer may name the widget's family,
// appearance and rendering ("famille", "apparence", "rendu", as requests do).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "host/widget_bundle.hpp"
#include "plateforme/session.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/draw.hpp"
#include "host/element_reader.hpp"
#include "toolkit/fonts.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/measure_cache.hpp"
#include "toolkit/pango_measurer.hpp"

namespace {

struct Atelier {
  toolkit::Fonts polices;
  toolkit::PangoMeasurer mesureur{polices};
  toolkit::MeasureCache memoire{mesureur};
};

Atelier& atelier() {
  static Atelier* const unique = [] {
    auto chargees = toolkit::Fonts::load();
    if (!chargees.fonts) {
      std::fprintf(stderr, "%s\n", chargees.error.c_str());
      std::abort();
    }
    return new Atelier{std::move(*chargees.fonts)};
  }();
  return *unique;
}

std::string texte(const nlohmann::ordered_json& reponse, const char* cle, const char* defaut) {
  const auto it = reponse.find(cle);
  return it != reponse.end() && it->is_string() ? it->get<std::string>() : defaut;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  atelier();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view ligne(reinterpret_cast<const char*>(data), size);
  if (plateforme::formeRefusee(ligne)) return 0;
  const auto reponse = nlohmann::ordered_json::parse(ligne, nullptr, false);
  if (!reponse.is_object()) return 0;
  const auto famille = host::protocol::family(texte(reponse, "famille", "systemMedium"));
  if (!famille) return 0;
  toolkit::DrawOptions options;
  options.colorScheme = texte(reponse, "apparence", "light") == "dark" ? host::ColorScheme::dark
                                                                       : host::ColorScheme::light;
  const auto rendu = texte(reponse, "rendu", "fullColor");
  options.renderingMode = rendu == "accented"  ? host::WidgetRenderingMode::accented
                          : rendu == "vibrant" ? host::WidgetRenderingMode::vibrant
                                               : host::WidgetRenderingMode::fullColor;
  const auto trouvee = reponse.find("vue");
  const nlohmann::json vue = trouvee != reponse.end() ? *trouvee : reponse;

  const auto lu = host::readElement(vue);
  if (!lu.element) return 0;
  auto& a = atelier();
  std::optional<toolkit::WidgetLayout> widget;
  try {
    widget = toolkit::layoutWidget(*lu.element, *famille, a.memoire);
  } catch (const toolkit::TooCostly&) {
    return 0;
  }
  EXIGER(widget->size == toolkit::WidgetMetrics{}.size(*famille));
  const auto commandes = toolkit::buildCommands(*widget, options);
  EXIGER(toolkit::renderSurface(commandes, widget->size, toolkit::minimumScale, a.polices));
  return 0;
}
