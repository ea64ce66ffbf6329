#pragma once

// What the host does with a view the extension sent: read it back, lay it out in its widget and
// draw it, with the toolkit's fonts loaded once and texts measured once across the pictures of
// one run. Every failure throws `Impossible` with its French sentence.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/fonts.hpp"
#include "toolkit/laid_out.hpp"
#include "toolkit/measure_cache.hpp"
#include "toolkit/pango_measurer.hpp"

typedef struct _cairo cairo_t;

namespace plateforme {

// A view as read back and laid out.
struct VueDisposee {
  host::Element element;
  toolkit::WidgetLayout widget;
};

class Peintre {
 public:
  Peintre();
  Peintre(const Peintre&) = delete;
  Peintre& operator=(const Peintre&) = delete;

  VueDisposee disposer(const nlohmann::json& vue, host::WidgetFamily famille) const;
  // A tree already read back, laid out in its widget.
  toolkit::WidgetLayout disposerArbre(const host::Element& vue, host::WidgetFamily famille) const;

  // The picture's file bytes: PNG at `echelle` pixels per point, or SVG in points whose title
  // says `titre`.
  std::string png(const toolkit::WidgetLayout& widget, const toolkit::DrawOptions& options,
                  int echelle) const;
  std::string svg(const toolkit::WidgetLayout& widget, const toolkit::DrawOptions& options,
                  std::string_view titre) const;

  // Replays commands on a Cairo context whose user space is in widget points, as a window's
  // drawing area gives it (its device scale is the screen's).
  void peindre(const toolkit::Commands& commandes, cairo_t* cairo) const;

 private:
  std::optional<toolkit::Fonts> polices_;
  toolkit::PangoMeasurer mesureur_;
  toolkit::MeasureCache memoire_;
};

// What a view says, in reading order: an element's accessibility label in place of everything
// inside it, else its texts; empty texts left out.
std::vector<std::string> ceQueDit(const host::Element& vue);

// The same on one line, for a picture's description: the phrases joined by " · ", each isolated
// (U+2068 … U+2069) so that a right-to-left override in one stays inside it, the whole cut at
// `auPlus` characters with "…".
std::string ditEnUneLigne(const host::Element& vue, std::size_t auPlus = 1000);

}  // namespace plateforme
