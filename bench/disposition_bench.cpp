// What laying a widget out costs the host, warm: each widget's tree from the example snapshot, in
// each family it offers, read back from its JSON and laid out with the toolkit's fonts; and the
// same layout on the tests' fixed metrics, which leaves out measuring text with Pango.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/par_widget.hpp"
#include "host/element_json.hpp"
#include "host/element_reader.hpp"
#include "tests/toolkit/mesureur_fixe.hpp"
#include "tests/toolkit/vue_exemple.hpp"
#include "toolkit/fonts.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/measure_cache.hpp"
#include "toolkit/pango_measurer.hpp"

namespace {

using host::WidgetFamily;

// Fonts loaded once; with `memoire`, the texts remembered across layouts, as a host that draws one
// entry many times.
void lireEtDisposer(benchmark::State& etat, const std::string& kind, WidgetFamily famille,
                    bool memoire) {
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
    benchmark::DoNotOptimize(toolkit::layoutWidget(*lu.element, famille, mesureur));
  }
}

void LireEtDisposer(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  lireEtDisposer(etat, kind, famille, false);
}

void LireEtDisposerMemorise(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  lireEtDisposer(etat, kind, famille, true);
}

void Lire(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  const auto json = host::toJson(toolkit::test::vueExemple(kind, famille));
  for (auto _ : etat) benchmark::DoNotOptimize(host::readElement(json));
}

void DisposerSansPango(benchmark::State& etat, const std::string& kind, WidgetFamily famille) {
  const auto arbre = toolkit::test::vueExemple(kind, famille);
  const toolkit::test::MesureurFixe mesureur;
  for (auto _ : etat) benchmark::DoNotOptimize(toolkit::layoutWidget(arbre, famille, mesureur));
}

const bool enregistres = bench::enregistrerParWidget({
    {"LireEtDisposer", LireEtDisposer},
    {"LireEtDisposerMemorise", LireEtDisposerMemorise},
    {"Lire", Lire},
    {"DisposerSansPango", DisposerSansPango},
});

}  // namespace

BENCHMARK_MAIN();
