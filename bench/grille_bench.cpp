// The board's grid on its largest board (64 widgets of every family): packing it, as each
// allocation of the window does, and finding where a dragged widget lands, as each pointer move
// of a drag does (a packing per rank it could take).

#include <benchmark/benchmark.h>

#include "bureau/grille.hpp"

namespace {

std::vector<host::WidgetFamily> plusGrandBureau() {
  using host::WidgetFamily;
  const WidgetFamily cycle[] = {WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                WidgetFamily::systemLarge, WidgetFamily::systemMedium,
                                WidgetFamily::systemSmall, WidgetFamily::systemSmall,
                                WidgetFamily::systemLarge, WidgetFamily::systemMedium};
  std::vector<WidgetFamily> familles;
  for (std::size_t i = 0; i < 64; ++i) familles.push_back(cycle[i % std::size(cycle)]);
  return familles;
}

void Empiler(benchmark::State& etat) {
  const auto familles = plusGrandBureau();
  const auto colonnes = static_cast<int>(etat.range(0));
  for (auto _ : etat) benchmark::DoNotOptimize(bureau::empiler(familles, colonnes));
}
BENCHMARK(Empiler)->Arg(1)->Arg(6)->Arg(16);

void Deposer(benchmark::State& etat) {
  const auto familles = plusGrandBureau();
  const auto colonnes = static_cast<int>(etat.range(0));
  for (auto _ : etat) {
    benchmark::DoNotOptimize(bureau::depot(familles, colonnes, 10, {600, 900}));
  }
}
BENCHMARK(Deposer)->Arg(1)->Arg(6)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
