// What a request to the extension costs the host: a bare sandbox that runs `true`, one request
// to a new extension, and the requests `montrer` makes on the example folder, to one extension
// for all of them or to a new one for each (as the host did before it kept its extension).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "platform/session.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

plateforme::BacASable bac(const fs::path& programme) {
  plateforme::BacASable bac;
  bac.dossierPartage = fs::path(WCRM_EXEMPLE).parent_path();
  bac.strict = true;
  bac.programme = programme;
  return bac;
}

void BacNu(benchmark::State& etat) {
  const auto vrai = bac("/usr/bin/true");
  for (auto _ : etat) {
    const auto resultat =
        plateforme::executer(plateforme::commandeBwrap(vrai, {"/usr/bin/true"}), "");
    if (!resultat || resultat->code != 0) etat.SkipWithError("bwrap a échoué");
  }
}
BENCHMARK(BacNu)->Unit(benchmark::kMillisecond)->UseRealTime();

void UneRequete(benchmark::State& etat) {
  const auto extension = bac(fs::path(WCRM_BINAIRES) / "widgets-crm");
  for (auto _ : etat) {
    plateforme::Session session(extension, {});
    benchmark::DoNotOptimize(session.demander({{"requete", "catalogue"}}));
  }
}
BENCHMARK(UneRequete)->Unit(benchmark::kMillisecond)->UseRealTime();

// The requests of `montrer`: the catalogue, then for each widget its default choice, its
// timeline and the view of each entry.
int requetesDeMontrer(const std::function<Json(const Json&)>& demander) {
  int requetes = 1;
  const auto catalogue = demander({{"requete", "catalogue"}});
  for (const auto& widget : catalogue.at("widgets")) {
    const auto kind = widget.at("kind");
    Json vue{{"requete", "vue"}, {"kind", kind}, {"famille", widget.at("familles").at(0)}};
    if (widget.contains("intention")) {
      ++requetes;
      const auto defaut = demander({{"requete", "choix"}, {"kind", kind}}).at("defaut");
      if (!defaut.is_null()) vue["choix"] = defaut.at("id");
    }
    ++requetes;
    const auto entrees =
        demander({{"requete", "timeline"}, {"kind", kind}, {"choix", vue.value("choix", Json())}})
            .at("entrees")
            .size();
    for (std::size_t i = 0; i < entrees; ++i, ++requetes) {
      vue["entree"] = i;
      benchmark::DoNotOptimize(demander(vue));
    }
  }
  return requetes;
}

void MontrerUneExtension(benchmark::State& etat) {
  const auto extension = bac(fs::path(WCRM_BINAIRES) / "widgets-crm");
  int requetes = 0;
  for (auto _ : etat) {
    plateforme::Session session(extension, {});
    requetes = requetesDeMontrer([&](const Json& requete) { return session.demander(requete); });
  }
  etat.counters["requetes"] = requetes;
}
BENCHMARK(MontrerUneExtension)->Unit(benchmark::kMillisecond)->UseRealTime();

void MontrerUneExtensionParRequete(benchmark::State& etat) {
  const auto extension = bac(fs::path(WCRM_BINAIRES) / "widgets-crm");
  int requetes = 0;
  for (auto _ : etat) {
    requetes = requetesDeMontrer([&](const Json& requete) {
      plateforme::Session session(extension, {});
      return session.demander(requete);
    });
  }
  etat.counters["requetes"] = requetes;
}
BENCHMARK(MontrerUneExtensionParRequete)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
