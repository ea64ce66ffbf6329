// What a request to the extension costs the host: a bare sandbox that runs `true`, one request
// to a new extension, and the requests `montrer` makes on the example folder, to one extension
// for all of them or to a new one for each (as the host did before it kept its extension); and
// whole runs of `hote-widgets`: one picture, and the gallery page with all of its pictures.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/instant.hpp"
#include "plateforme/installation.hpp"
#include "plateforme/session.hpp"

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
  const auto extension =
      bac(plateforme::Installation::autourDe(fs::path(WCRM_BINAIRES) / "hote-widgets").extension);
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
  const auto extension =
      bac(plateforme::Installation::autourDe(fs::path(WCRM_BINAIRES) / "hote-widgets").extension);
  int requetes = 0;
  for (auto _ : etat) {
    plateforme::Session session(extension, {});
    requetes = requetesDeMontrer([&](const Json& requete) { return session.demander(requete); });
  }
  etat.counters["requetes"] = requetes;
}
BENCHMARK(MontrerUneExtension)->Unit(benchmark::kMillisecond)->UseRealTime();

void MontrerUneExtensionParRequete(benchmark::State& etat) {
  const auto extension =
      bac(plateforme::Installation::autourDe(fs::path(WCRM_BINAIRES) / "hote-widgets").extension);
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

// A whole `hote-widgets` run as people start it: its time, and the peak memory of its largest
// process (the host or the extension it started, whichever is larger; `wait4` reports no less).
struct Lancement {
  int code = -1;
  long picKo = 0;
};

Lancement lancer(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int nul = open("/dev/null", O_WRONLY);
    dup2(nul, STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int statut = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &statut, 0, &usage) != pid) return {};
  return {WIFEXITED(statut) ? WEXITSTATUS(statut) : -1, usage.ru_maxrss};
}

// The example, read a minute ago, so that every timeline has its later entries.
fs::path exempleFrais(const fs::path& dossier) {
  fs::create_directories(dossier);
  std::ifstream exemple(WCRM_EXEMPLE);
  auto instantane = Json::parse(exemple);
  instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - std::chrono::minutes{1});
  std::ofstream(dossier / "donnees.json") << instantane.dump();
  return dossier;
}

void processus(benchmark::State& etat, const std::vector<std::string>& arguments) {
  long pic = 0;
  for (auto _ : etat) {
    const auto lance = lancer(arguments);
    if (lance.code != 0) etat.SkipWithError("hote-widgets a échoué");
    pic = std::max(pic, lance.picKo);
  }
  etat.counters["pic_Mo"] = static_cast<double>(pic) / 1024;
}

void Rendre(benchmark::State& etat) {
  const auto dossier = exempleFrais(fs::temp_directory_path() / "wcrm-bench-rendre");
  processus(etat, {(fs::path(WCRM_BINAIRES) / "hote-widgets").string(), "--dossier",
                   dossier.string(), "rendre", "CRMAlertes", "--famille", "medium", "-o",
                   (dossier / "alertes.png").string()});
  fs::remove_all(dossier);
}
BENCHMARK(Rendre)->Unit(benchmark::kMillisecond)->UseRealTime();

void GalerieHtml(benchmark::State& etat) {
  const auto dossier = exempleFrais(fs::temp_directory_path() / "wcrm-bench-galerie");
  processus(etat, {(fs::path(WCRM_BINAIRES) / "hote-widgets").string(), "--dossier",
                   dossier.string(), "galerie", "--html", (dossier / "page").string()});
  fs::remove_all(dossier);
}
BENCHMARK(GalerieHtml)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
