#pragma once

// Benchmarks run for every widget of the example in every family it offers, named
// "Mesure/kind/famille".

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "tests/toolkit/vue_exemple.hpp"

namespace bench {

using MesureParWidget = void (*)(benchmark::State&, const std::string&, host::WidgetFamily);

inline bool enregistrerParWidget(
    std::initializer_list<std::pair<const char*, MesureParWidget>> mesures) {
  for (const auto& w : toolkit::test::widgetsExemple) {
    for (const auto& [prefixe, fonction] : mesures) {
      const auto nom = std::string(prefixe) + "/" + w.kind + "/" + w.nom;
      benchmark::RegisterBenchmark(nom.c_str(), fonction, std::string(w.kind), w.famille)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}

}  // namespace bench
