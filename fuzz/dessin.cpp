// A view as the host draws it: an answer line's tree read back, laid out in its widget with the
// toolkit's fonts, turned into commands and drawn as a PNG of one pixel per point, all through
// the host's `toolkit::Renderer`. It is made once and kept across inputs, fonts and memory of
// texts with it, as the host keeps it across the pictures of a run. The answer may name the
// widget's family, appearance and rendering ("famille", "apparence", "rendu", as requests do).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "host/widget_bundle.hpp"
#include "plateforme/session.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/renderer.hpp"
#include "toolkit/widget_metrics.hpp"

namespace {

const toolkit::Renderer& peintre() {
  static const toolkit::Renderer* const unique = [] {
    try {
      return new toolkit::Renderer(toolkit::FontFolders::standard(WCRM_POLICES));
    } catch (const toolkit::RenderFailure& echec) {
      std::fprintf(stderr, "%s\n", echec.sentence.c_str());
      std::abort();
    }
  }();
  return *unique;
}

std::string texte(const nlohmann::ordered_json& reponse, const char* cle, const char* defaut) {
  const auto it = reponse.find(cle);
  return it != reponse.end() && it->is_string() ? it->get<std::string>() : defaut;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  peintre();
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

  std::optional<toolkit::LaidOutView> lue;
  try {
    lue = peintre().layout(vue, *famille);
  } catch (const toolkit::RenderFailure&) {
    return 0;  // refused by the reader, or past the measuring budget
  }
  EXIGER(lue->widget.size == toolkit::WidgetMetrics{}.size(*famille));
  bool dessinee = true;
  try {
    peintre().png(lue->widget, options, toolkit::minimumScale);
  } catch (const toolkit::RenderFailure&) {
    dessinee = false;
  }
  EXIGER(dessinee);
  return 0;
}
