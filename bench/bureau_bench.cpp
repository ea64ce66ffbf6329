// What the live board does with a timeline of the largest snapshot the CRM may write, for each
// widget in each size: the answer read on the service's thread into the trees the board holds
// (timed), and what it then holds of it, as its budget counts it: the trees of every entry, and
// the layout and drawing commands of the one shown.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "bureau/chronologie.hpp"
#include "host/instant.hpp"
#include "host/widget_bundle.hpp"
#include "model/json.hpp"
#include "plateforme/installation.hpp"
#include "plateforme/session.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/renderer.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A user with many spaces, a full programme and many alerts, read five minutes ago, just under
// the 511 999 bytes the read accepts.
std::string plusGrandInstantane() {
  crm::Instantane instantane;
  instantane.version = 1;
  instantane.relie = true;
  instantane.discret = false;
  instantane.misAJourLe = host::formatInternetDateTime(host::now() - std::chrono::minutes{5});
  instantane.nonLues = 12;
  instantane.espaces.emplace();
  instantane.programme.emplace();
  instantane.alertes.emplace();
  for (int i = 0;; ++i) {
    const auto n = std::to_string(i);
    crm::EspaceWidget espace{"espace-" + n, "Espace n° " + n + " · équipe d’installation",
                             "#0B7A4B",     "#08372A",
                             "#F3F6F1",     {}};
    for (int j = 0; j < 6; ++j) {
      espace.chiffres.push_back({"Fiches à confirmer " + std::to_string(j), i * 7 + j,
                                 "/fiches?espace=" + n + "&etat=" + std::to_string(j), j == 2});
    }
    instantane.espaces->push_back(std::move(espace));
    instantane.programme->push_back(
        {"09:30", "Visite technique n° " + n, "#" + n + " · Angers", "/fiches/" + n, i % 3 == 0});
    instantane.alertes->push_back({"Document refusé : attestation n° " + n, "#" + n + " · Tours",
                                   instantane.misAJourLe, "/fiches/" + n, i % 2 == 0});
    // Written out now and then only; past the size, the last ones go again one by one.
    if (i % 16 != 0) continue;
    auto json = crm::encoder(instantane);
    if (json.size() <= 511999) continue;
    while (json.size() > 511999) {
      instantane.espaces->pop_back();
      instantane.programme->pop_back();
      instantane.alertes->pop_back();
      json = crm::encoder(instantane);
    }
    return json;
  }
}

struct Partage {
  fs::path dossier = fs::temp_directory_path() / ("bench-bureau-" + std::to_string(getpid()));
  Partage() {
    fs::create_directories(dossier);
    std::ofstream(dossier / "donnees.json", std::ios::binary) << plusGrandInstantane();
  }
  ~Partage() { fs::remove_all(dossier); }
};

// One extension for every answer, on the largest snapshot; the board's bound on a line.
plateforme::Session& session() {
  static const Partage partage;
  static plateforme::Session session = [] {
    plateforme::BacASable bac;
    bac.dossierPartage = partage.dossier;
    bac.strict = true;
    bac.programme =
        plateforme::Installation::autourDe(fs::path(WCRM_BINAIRES) / "hote-widgets").extension;
    plateforme::Bornes bornes;
    bornes.ligne = 4 * 1024 * 1024;
    return plateforme::Session(bac, bornes);
  }();
  return session;
}

const toolkit::Renderer& peintre() {
  static const toolkit::Renderer p(toolkit::FontFolders::standard(WCRM_POLICES));
  return p;
}

void LectureChronologie(benchmark::State& etat, const char* kind, host::WidgetFamily famille,
                        const char* choix) {
  Json requete{{"requete", "timeline"},
               {"kind", kind},
               {"apercu", false},
               {"vues",
                {{"famille", host::protocol::familyName(famille)},
                 {"rendu", "fullColor"},
                 {"apparences", {"light", "dark"}}}}};
  if (choix) requete["choix"] = choix;
  const auto reponse = plateforme::interroger(session(), requete);
  const bureau::Budget budget;
  std::optional<bureau::Chronologie> tenue;
  for (auto _ : etat) {
    etat.PauseTiming();
    auto copie = reponse;
    tenue.reset();
    etat.ResumeTiming();
    auto lue = bureau::lireChronologie(std::move(copie), budget);
    if (!lue.chronologie) {
      etat.SkipWithError(lue.erreur.c_str());
      return;
    }
    tenue = std::move(lue.chronologie);
  }
  const auto& vue = tenue->entrees.front().clair;
  const auto disposition = peintre().layout(*vue.arbre, famille);
  const auto commandes = peintre().commands(disposition, {});
  etat.counters["reponse"] = static_cast<double>(reponse.dump().size());
  etat.counters["entrees"] = static_cast<double>(tenue->entrees.size());
  etat.counters["arbres"] = static_cast<double>(tenue->reserve.octets());
  etat.counters["montree"] =
      static_cast<double>(bureau::octetsPossedes(disposition) + bureau::octetsPossedes(commandes));
}

const bool enregistres = [] {
  using host::WidgetFamily;
  const struct {
    const char* kind;
    WidgetFamily famille;
    const char* choix;
  } widgets[] = {
      {"CRMEspace", WidgetFamily::systemSmall, "espace-0"},
      {"CRMEspace", WidgetFamily::systemMedium, "espace-0"},
      {"CRMEspace", WidgetFamily::systemLarge, "espace-0"},
      {"CRMProgramme", WidgetFamily::systemMedium, nullptr},
      {"CRMProgramme", WidgetFamily::systemLarge, nullptr},
      {"CRMEspaces", WidgetFamily::systemMedium, nullptr},
      {"CRMEspaces", WidgetFamily::systemLarge, nullptr},
      {"CRMChiffre", WidgetFamily::systemSmall, "espace-0|Fiches à confirmer 0"},
      {"CRMAlertes", WidgetFamily::systemMedium, nullptr},
      {"CRMAlertes", WidgetFamily::systemLarge, nullptr},
  };
  for (const auto& w : widgets) {
    const auto nom =
        std::string("LectureChronologie/") + w.kind + "/" + host::protocol::familyName(w.famille);
    benchmark::RegisterBenchmark(nom.c_str(), LectureChronologie, w.kind, w.famille, w.choix)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
