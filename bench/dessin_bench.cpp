// What drawing a widget costs the host, warm, at 2 pixels per point: the whole render (the tree
// read back from its JSON, laid out with the toolkit's fonts, turned into commands, drawn on a
// new image surface) beside replaying its command list, already built, on a new surface of the
// same size (the floor); and, apart, encoding the drawn surface as PNG.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/par_widget.hpp"
#include "host/element_json.hpp"
#include "host/element_reader.hpp"
#include "tests/toolkit/vue_exemple.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/measure_cache.hpp"
#include "toolkit/pango_measurer.hpp"

namespace {

using host::WidgetFamily;

constexpr int echelle = 2;

// Fonts loaded once; with `memoire`, the texts remembered across renders, as the gallery and a
// board that draws one entry many times do.
void rendre(benchmark::State& etat, const std::string& kind, WidgetFamily famille, bool memoire) {
  const auto json = host::toJson(toolkit::test::vueExemple(kind, famille));
  const auto polices = toolkit::Fonts::load(toolkit::FontFolders::standard(WCRM_POLICES));
  if (!polices.fonts) {
    etat.SkipWithError(polices.error.c_str());
    return;
  }
  const toolkit::PangoMeasurer pango(*polices.fonts);
  const toolkit::MeasureCache memorise(pango);
  const toolkit::TextMeasurer& mesureur =
      memoire ? static_cast<const toolkit::TextMeasurer&>(memorise) : pango;
  for (auto _ : etat) {
    const auto lu = host::readElement(json);
    const auto widget = toolkit::layoutWidget(*lu.element, famille, mesureur);
    const auto commandes = toolkit::buildCommands(widget, {});
    benchmark::DoNotOptimize(
        toolkit::renderSurface(commandes, widget.size, echelle, *polices.fonts));
  }
}

void Rendre(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  rendre(etat, kind, famille, false);
}

void RendreMemorise(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  rendre(etat, kind, famille, true);
}

struct Dessine {
  std::optional<toolkit::Fonts> polices;
  toolkit::Commands commandes;
  toolkit::Size taille;
};

Dessine commandes(const std::string& kind, WidgetFamily famille) {
  auto polices = toolkit::Fonts::load(toolkit::FontFolders::standard(WCRM_POLICES));
  if (!polices.fonts) return {};
  const toolkit::PangoMeasurer pango(*polices.fonts);
  const auto widget =
      toolkit::layoutWidget(toolkit::test::vueExemple(kind, famille), famille, pango);
  return {std::move(polices.fonts), toolkit::buildCommands(widget, {}), widget.size};
}

void Rejouer(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  const auto dessine = commandes(kind, famille);
  if (!dessine.polices) {
    etat.SkipWithError("polices absentes");
    return;
  }
  for (auto _ : etat) {
    benchmark::DoNotOptimize(
        toolkit::renderSurface(dessine.commandes, dessine.taille, echelle, *dessine.polices));
  }
  etat.counters["commandes"] = static_cast<double>(dessine.commandes.size());
}

// The commands of a tinted rendering (dark, accented) from a widget laid out once: the masks'
// strengths measured for every leaf.
void Teinter(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  const auto polices = toolkit::Fonts::load(toolkit::FontFolders::standard(WCRM_POLICES));
  if (!polices.fonts) {
    etat.SkipWithError(polices.error.c_str());
    return;
  }
  const toolkit::PangoMeasurer pango(*polices.fonts);
  const auto widget =
      toolkit::layoutWidget(toolkit::test::vueExemple(kind, famille, host::ColorScheme::dark,
                                                      host::WidgetRenderingMode::accented),
                            famille, pango);
  for (auto _ : etat) {
    benchmark::DoNotOptimize(toolkit::buildCommands(
        widget, {host::ColorScheme::dark, host::WidgetRenderingMode::accented}));
  }
}

void EncoderPng(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  const auto dessine = commandes(kind, famille);
  if (!dessine.polices) {
    etat.SkipWithError("polices absentes");
    return;
  }
  const auto surface =
      toolkit::renderSurface(dessine.commandes, dessine.taille, echelle, *dessine.polices);
  std::size_t octets = 0;
  for (auto _ : etat) {
    const auto png = toolkit::encodePng(surface.get());
    octets = png.size();
    benchmark::DoNotOptimize(png);
  }
  etat.counters["octets"] = static_cast<double>(octets);
}

const bool enregistres = bench::enregistrerParWidget({
    {"Rendre", Rendre},
    {"RendreMemorise", RendreMemorise},
    {"Rejouer", Rejouer},
    {"Teinter", Teinter},
    {"EncoderPng", EncoderPng},
});

}  // namespace

BENCHMARK_MAIN();
