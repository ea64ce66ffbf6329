#pragma once

// What the tests of the toolkit's real fonts share: the fonts loaded, a text style, a paragraph
// to wrap, and a layout described for a failed comparison.

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "toolkit/fonts.hpp"
#include "toolkit/text_measurer.hpp"

namespace toolkit::test {

inline const std::string paragraphe =
    "Les ventes du trimestre dépassent les objectifs fixés en janvier, malgré un mois de mars "
    "plus calme que prévu.";

inline Fonts charger(const FontFolders& dossiers = FontFolders::standard(WCRM_POLICES)) {
  auto chargees = Fonts::load(dossiers);
  if (!chargees.fonts) throw std::runtime_error(chargees.error);
  return std::move(*chargees.fonts);
}

inline TextStyle style(host::Font font, double kerning = 0,
                       std::optional<int> lineLimit = std::nullopt,
                       host::TextAlignment alignment = host::TextAlignment::leading) {
  return {font, kerning, lineLimit, alignment};
}

inline std::string decrit(const TextLayout& mise) {
  std::ostringstream out;
  out << mise.size.width << " × " << mise.size.height << (mise.truncated ? " tronqué" : "");
  for (const auto& ligne : mise.lines) {
    out << "\n  [" << ligne.text << "] x " << ligne.x << " ligne de base " << ligne.baseline
        << " largeur " << ligne.width;
  }
  return out.str();
}

}  // namespace toolkit::test
