// The board's start, as a person sees it: from the program started to its five widgets drawn on
// the screen, under X11 (Xvfb) and Wayland (weston, headless), beside a bare GTK window showing
// one label started the same way; the ratio of the two medians, the goal 1.5 or less. "Drawn" is
// seen from outside, as the tests see it: the screen read again and again until every widget
// shows as `hote-widgets rendre` draws it (the bare window: until the screen changed). The time
// the board's window first shows, empty, is given apart. Then, on a session bus of its own, the
// user's own board (unique in the session) against the same board made its own by --dossier, to
// their windows, and what a second start of the user's board takes to hand over and end.
//
//     build/bin/bench_demarrage [RUNS]   (default 7)

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/instant.hpp"
#include "plateforme/processus.hpp"
#include "tests/bureau/ecran.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using bureau::test::Affichage;

const fs::path binaires = WCRM_BINAIRES;
const std::vector<std::pair<std::string, std::string>> widgets{{"CRMEspace", "medium"},
                                                               {"CRMProgramme", "medium"},
                                                               {"CRMEspaces", "medium"},
                                                               {"CRMChiffre", "small"},
                                                               {"CRMAlertes", "medium"}};
constexpr std::array<int, 3> fondClair{0xe8, 0xe8, 0xed};
// Pixels in a thousand a widget may differ by from `rendre`'s: the board's frame rounds its
// corners and its text lands a fraction of a pixel apart, while a widget not drawn yet differs
// by far more (its entry is drawn whole, never in part).
constexpr int tolerance = 10;

// Pixels of `ecran` that differ from `vide` by more than 16 in a channel.
std::size_t changes(const toolkit::Pixels& vide, const toolkit::Pixels& ecran) {
  return bureau::test::ecarts(vide, ecran, {0, 0, 0});
}

struct Mesure {
  duration<double, std::milli> fenetre;  // the first change on the screen
  duration<double, std::milli> dessine;  // what was awaited
};

double mediane(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int essais = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  crm::test::DossierTemporaire temporaire;
  const auto partage = temporaire.chemin() / "partage";
  const auto configuration = temporaire.chemin() / "configuration";
  fs::create_directories(partage);
  fs::create_directories(configuration);
  {
    std::ifstream exemple(WCRM_EXEMPLE);
    auto instantane = nlohmann::json::parse(exemple);
    instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - minutes(1));
    std::ofstream(partage / "donnees.json") << instantane.dump();
  }
  // What the board must show: each widget as `hote-widgets rendre` draws it.
  std::vector<toolkit::Pixels> attendus;
  for (const auto& [kind, famille] : widgets) {
    const auto image = temporaire.chemin() / "rendu.png";
    const auto fait = plateforme::executer(
        {(binaires / "hote-widgets").string(), "--dossier", partage.string(), "rendre", kind,
         "--famille", famille, "--apparence", "clair", "--echelle", "1", "-o", image.string()},
        "");
    if (!fait || fait->code != 0) return 1;
    std::ifstream lu(image, std::ios::binary);
    attendus.push_back(toolkit::readPng(std::string(std::istreambuf_iterator<char>(lu), {})));
  }
  for (const auto& [nom, valeur] : {std::pair<const char*, std::string>{"GSK_RENDERER", "cairo"},
                                    {"NO_AT_BRIDGE", "1"},
                                    {"GTK_A11Y", "none"},
                                    {"GDK_SCALE", "1"},
                                    {"XDG_CONFIG_HOME", configuration.string()},
                                    {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}) {
    setenv(nom, valeur.c_str(), 1);
  }
  std::vector<std::string> bureau{(binaires / "bureau-widgets").string(), "--dossier",
                                  partage.string()};
  for (const auto& [kind, famille] : widgets) bureau.push_back(kind + ":" + famille);

  std::printf("%-8s %-16s %12s %12s\n", "display", "program", "window (ms)", "drawn (ms)");
  for (const auto affichage : {Affichage::x11, Affichage::wayland}) {
    const char* nom = affichage == Affichage::x11 ? "X11" : "Wayland";
    bureau::test::Ecran ecran(affichage, 1280, 800);
    setenv("GDK_BACKEND", affichage == Affichage::x11 ? "x11" : "wayland", 1);
    const auto vide = ecran.image();
    std::vector<double> lectures;  // the time between two reads of the screen
    // One start, timed until `fini` holds on the screen; the program is then ended, and the
    // screen left empty again.
    const auto demarrer = [&](const std::vector<std::string>& commande, auto fini) {
      const auto debut = steady_clock::now();
      Mesure mesure{};
      bool montree = false;
      bureau::test::Programme programme(commande);
      // A change seen on a screen read at `lue` happened since the previous read: it is dated
      // half-way, so that the time a read takes (a screenshot under Wayland) biases neither.
      duration<double, std::milli> precedente{0};
      for (;;) {
        const duration<double, std::milli> lue = steady_clock::now() - debut;
        const auto ecranLu = ecran.image();
        const auto maintenant = (precedente + lue) / 2;
        lectures.push_back((lue - precedente).count());
        precedente = lue;
        if (!montree && changes(vide, ecranLu) > 1000) {
          montree = true;
          mesure.fenetre = maintenant;
        }
        if (montree && fini(ecranLu)) {
          mesure.dessine = maintenant;
          break;
        }
        if (maintenant > seconds(30)) {
          std::cerr << commande.front() << " on " << nom << ": nothing drawn in 30 s"
                    << (montree ? " (its window showed)" : "") << "; the screen is in "
                    << (temporaire.chemin() / "ecran.png").string() << "\n";
          std::ofstream(temporaire.chemin() / "ecran.png", std::ios::binary)
              << toolkit::png(ecranLu);
          for (std::size_t i = 0; i < attendus.size(); ++i) {
            if (!bureau::test::trouver(attendus[i], ecranLu, fondClair, tolerance))
              std::cerr << widgets[i].first << " is not there as drawn\n";
          }
          programme.arreter();
          std::cerr << programme.journal();
          std::exit(1);
        }
      }
      programme.arreter();
      bureau::test::attendre([&] { return changes(vide, ecran.image()) < 1000; });
      return mesure;
    };
    std::vector<double> nue, fenetre, dessine;
    for (int essai = 0; essai < essais; ++essai) {
      nue.push_back(demarrer({(binaires / "fenetre-nue").string()}, [](const auto&) {
                      return true;
                    }).dessine.count());
      const auto m = demarrer(bureau, [&](const toolkit::Pixels& ecranLu) {
        return std::all_of(attendus.begin(), attendus.end(), [&](const auto& attendu) {
          return static_cast<bool>(bureau::test::trouver(attendu, ecranLu, fondClair, tolerance));
        });
      });
      fenetre.push_back(m.fenetre.count());
      dessine.push_back(m.dessine.count());
    }
    std::printf("%-8s %-16s %12.0f %12.0f\n", nom, "fenetre-nue", mediane(nue), mediane(nue));
    std::printf("%-8s %-16s %12.0f %12.0f\n", nom, "bureau-widgets", mediane(fenetre),
                mediane(dessine));
    std::printf("%-8s ratio (drawn / bare window): %.2f; the screen read every %.0f ms\n", nom,
                mediane(dessine) / mediane(nue), mediane(lectures));
  }

  // On a session bus of its own, under X11: the user's own board (unique in the session, so it
  // asks the bus first) against the same default board made its own by --dossier, each to its
  // window on the screen; then the user's board started again while one runs, from its start
  // to its exit, having handed over.
  const auto bus = plateforme::executer(
      {"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"}, "");
  if (!bus || bus->code != 0) return 1;
  std::istringstream lu(bus->sortie);
  std::string adresse;
  pid_t pidBus = 0;
  std::getline(lu, adresse);
  lu >> pidBus;
  setenv("DBUS_SESSION_BUS_ADDRESS", adresse.c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  {
    bureau::test::Ecran ecran(Affichage::x11, 1280, 800);
    const auto vide = ecran.image();
    const auto montree = [&](const std::vector<std::string>& commande) {
      const auto debut = steady_clock::now();
      auto programme = std::make_unique<bureau::test::Programme>(commande);
      if (!bureau::test::attendre([&] { return changes(vide, ecran.image()) > 1000; })) {
        std::cerr << commande.front() << ": no window in 20 s\n" << programme->journal();
        std::exit(1);
      }
      return std::pair{duration<double, std::milli>(steady_clock::now() - debut).count(),
                       std::move(programme)};
    };
    const auto seul = (binaires / "bureau-widgets").string();
    std::vector<double> unique, propre, second;
    for (int essai = 0; essai < essais; ++essai) {
      propre.push_back(montree({seul, "--dossier", partage.string()}).first);
      bureau::test::attendre([&] { return changes(vide, ecran.image()) < 1000; });
      auto [temps, premier] = montree({seul});
      unique.push_back(temps);
      const auto debut = steady_clock::now();
      bureau::test::Programme encore({seul});
      while (encore.vivant()) std::this_thread::sleep_for(milliseconds(1));
      second.push_back(duration<double, std::milli>(steady_clock::now() - debut).count());
      if (encore.arreter() != 0) {
        std::cerr << "the second start failed: " << encore.journal();
        std::exit(1);
      }
      premier->arreter();
      bureau::test::attendre([&] { return changes(vide, ecran.image()) < 1000; });
    }
    std::printf(
        "X11, a session bus: window shown, --dossier %.0f ms, the user's own %.0f ms; "
        "a second start of the user's own ends in %.0f ms\n",
        mediane(propre), mediane(unique), mediane(second));
  }
  kill(pidBus, SIGTERM);
  return 0;
}
