// The snapshot read of a valid snapshot of about 500 KB, beside simdjson's bare DOM parse of the
// same bytes: the read (file, strict decoding into the records) should stay within 3x of it.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "model/json.hpp"
#include "model/lecture.hpp"

namespace {

namespace fs = std::filesystem;

// A user with many spaces, a full programme and many alerts, just under the size limit.
std::string instantaneDe500Ko() {
  crm::Instantane instantane;
  instantane.version = 1;
  instantane.relie = true;
  instantane.discret = false;
  instantane.misAJourLe = "2025-03-14T08:30:00.250+01:00";
  instantane.nonLues = 12;
  instantane.espaces.emplace();
  instantane.programme.emplace();
  instantane.alertes.emplace();
  std::string json;
  for (int i = 0; json.size() < 495000; ++i) {
    const auto n = std::to_string(i);
    crm::EspaceWidget espace{"espace-" + n, "Espace n°" + n, "#2563C9", "#1D3F7A", "#BFD0F0", {}};
    for (int j = 0; j < 6; ++j) {
      espace.chiffres.push_back({"Fiches à confirmer " + std::to_string(j), i * 7 + j,
                                 "/espaces/" + n + "/chiffres/" + std::to_string(j), j == 2});
    }
    instantane.espaces->push_back(std::move(espace));
    instantane.programme->push_back(
        {"09:30", "Visite technique", "#" + n + " · Rennes", "/fiches/" + n, i % 2 == 0});
    instantane.alertes->push_back({"Pose planifiée", "#" + n + " · Angers", "2025-03-14T07:45:00Z",
                                   "/fiches/" + n, i % 3 == 0});
    if (i % 50 == 0) json = crm::encoder(instantane);
  }
  return json;
}

struct Fichier {
  fs::path chemin;
  std::string json;

  Fichier() : json(instantaneDe500Ko()) {
    chemin = fs::temp_directory_path() / ("bench-lecture-" + std::to_string(getpid()) + ".json");
    std::ofstream(chemin, std::ios::binary) << json;
  }
  ~Fichier() { fs::remove(chemin); }
};

const Fichier& fichier() {
  static const Fichier f;
  return f;
}

void LectureInstantane(benchmark::State& etat) {
  const auto& f = fichier();
  for (auto _ : etat) {
    auto lu = crm::lire(f.chemin);
    if (!std::holds_alternative<crm::Instantane>(lu)) etat.SkipWithError("snapshot refused");
    benchmark::DoNotOptimize(lu);
  }
  etat.SetBytesProcessed(etat.iterations() * static_cast<std::int64_t>(f.json.size()));
}
BENCHMARK(LectureInstantane)->Unit(benchmark::kMicrosecond);

// What any read into these records costs at least: allocating every string and array of the
// decoded snapshot, copying it, and freeing it all, without reading any JSON.
void CopieInstantane(benchmark::State& etat) {
  const auto lu = crm::lire(fichier().chemin);
  if (!std::holds_alternative<crm::Instantane>(lu)) {
    etat.SkipWithError("snapshot refused");
    return;
  }
  const auto& instantane = std::get<crm::Instantane>(lu);
  for (auto _ : etat) {
    auto copie = instantane;
    benchmark::DoNotOptimize(copie);
  }
}
BENCHMARK(CopieInstantane)->Unit(benchmark::kMicrosecond);

// The bare parse, with one parser reused or, as a read that keeps nothing between calls must
// do, a new one each time.
void ReferenceSimdjsonDom(benchmark::State& etat, bool nouveauParseur) {
  const auto& f = fichier();
  const simdjson::padded_string octets(f.json);
  std::optional<simdjson::dom::parser> analyseur(std::in_place);
  for (auto _ : etat) {
    if (nouveauParseur) analyseur.emplace();
    simdjson::dom::element racine;
    if (analyseur->parse(octets).get(racine)) etat.SkipWithError("parse failed");
    benchmark::DoNotOptimize(racine);
  }
  etat.SetBytesProcessed(etat.iterations() * static_cast<std::int64_t>(f.json.size()));
}
BENCHMARK_CAPTURE(ReferenceSimdjsonDom, parseurReutilise, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReferenceSimdjsonDom, nouveauParseur, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
