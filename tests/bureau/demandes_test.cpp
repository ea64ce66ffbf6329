/*
 * Checks when a widget asks for a new timeline and when the board wakes up for it. A `Demandes`
 * keeps one widget's state: whether a request is in flight, whether another waits behind it, the
 * run of failures and the hour of the next request. Asking comes first, then success or failure
 * ends the flight, and these calls tell the caller whether a request must leave now.
 * `prochainReveil` takes the earliest instant over the widgets, `expiration` turns an instant into
 * a timer value, and `RafaleDeChangements` groups changes that come close together. The current
 * time is passed in as an argument, so no test has to wait.
 */
#include "bureau/demandes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bureau {
namespace {

using namespace std::chrono;

// 16 December 2026, 09:00 UTC, and instants around it.
const host::Instant neufHeures = sys_days{2026y / 12 / 16} + 9h;
// Taking microseconds lets coarser durations convert implicitly, and still allows the 1us offset
// the timer test needs.
host::Instant a(microseconds m) {
  return neufHeures + m;
}

// What happens to a widget, and what the board does then: `envoyee` is whether a request leaves.
enum class Evenement { demandee, reussie, echouee };
struct Pas {
  Evenement evenement;
  bool envoyee;
};

TEST(Demandes, UneSeuleDemandeALaFoisLaSuivantePartQuandElleFinit) {
  using enum Evenement;
  // A request made during a flight is remembered, not counted: three asks in all give two
  // departures. When an ending returns true, the waiting request has just left, so a new flight is
  // open and needs its own ending, which is why those cases finish with one more step that returns
  // false.
  const struct {
    const char* quoi;
    std::vector<Pas> pas;
  } cas[] = {
      {"une demande part", {{demandee, true}}},
      {"une réponse, puis une demande part de nouveau",
       {{demandee, true}, {reussie, false}, {demandee, true}}},
      {"demandée pendant qu’une autre est en vol : part quand elle finit",
       {{demandee, true}, {demandee, false}, {reussie, true}, {reussie, false}}},
      {"demandée trois fois pendant le vol : une seule repart",
       {{demandee, true}, {demandee, false}, {demandee, false}, {echouee, true}, {echouee, false}}},
      {"après un échec aussi, la demande attendue part",
       {{demandee, true}, {demandee, false}, {echouee, true}, {reussie, false}}},
  };
  for (const auto& c : cas) {
    Demandes demandes;
    for (std::size_t i = 0; i < c.pas.size(); ++i) {
      const auto [evenement, envoyee] = c.pas[i];
      // The arguments differ in meaning: a success is given the hour of the next request, a
      // failure the instant at which it happened.
      const bool part = evenement == demandee  ? demandes.demander()
                        : evenement == reussie ? demandes.reussie(a(1min))
                                               : demandes.echouee(a(0min));
      EXPECT_EQ(part, envoyee) << c.quoi << ", pas " << i;
    }
  }
}

TEST(Demandes, UnEchecRessaieDePlusEnPlusTard) {
  // The wait starts at 30 s and doubles with each further failure, up to 900 s. Five failures give
  // 30 × 16 = 480 s; six would give 960 s and are held to 900 s. The case of 40 checks that the
  // cap still holds where the doubling factor, 2 to the power 39, no longer fits in 32 bits.
  const std::pair<int, seconds> cas[] = {{1, 30s},  {2, 60s},  {3, 120s},
                                         {5, 480s}, {6, 900s}, {40, 900s}};
  for (const auto& [echecs, attente] : cas)
    EXPECT_EQ(attenteApresEchecs(echecs), attente) << echecs;
}

TEST(Demandes, LesEchecsSuccessifsEspacentLesDemandesUnSuccesRemetAZero) {
  const struct {
    const char* quoi;
    std::vector<bool> reponses;  // in turn, each at 09:00: true for an answer read
    int echecs;
    host::Instant suivante;
  } cas[] = {
      {"un échec : dans 30 s", {false}, 1, a(30s)},
      {"trois échecs de suite : dans 2 min", {false, false, false}, 3, a(2min)},
      {"sept échecs : un quart d’heure au plus", std::vector<bool>(7, false), 7, a(15min)},
      {"un succès après deux échecs : quand la chronologie le dit",
       {false, false, true},
       0,
       a(5min)},
      {"un échec après un succès : de nouveau 30 s", {false, true, false}, 1, a(30s)},
  };
  for (const auto& c : cas) {
    Demandes demandes;
    for (const bool lue : c.reponses) {
      // An answer ends a flight, so each one needs its own request before it.
      demandes.demander();
      // Failures are counted since the last success: failure, success, failure ends with a count
      // of 1 and a retry at 09:00:30, not 09:01.
      lue ? demandes.reussie(a(5min)) : demandes.echouee(a(0min));
    }
    EXPECT_EQ(demandes.echecs(), c.echecs) << c.quoi;
    EXPECT_EQ(demandes.echeance(), c.suivante) << c.quoi;
  }
}

TEST(Demandes, UnWidgetDemandeDeLuiMemeASonHeureJamaisPendantUnVol) {
  const auto repondu = [] {
    Demandes d;
    d.demander();
    d.reussie(a(10min));
    return d;
  };
  // This widget already had an hour, 09:10. Asking again must hide it until the answer comes, or
  // the widget would seem due during its own flight.
  auto enVol = repondu();
  enVol.demander();
  // The hour itself counts as due, and a missed hour does not move: at 11:00 the widget is due and
  // its hour is still 09:10.
  const struct {
    const char* quoi;
    Demandes demandes;
    host::Instant maintenant;
    bool echue;
    std::optional<host::Instant> echeance;
  } cas[] = {
      {"jamais répondu : rien à son heure", Demandes{}, a(1h), false, std::nullopt},
      {"avant l’heure", repondu(), a(9min), false, a(10min)},
      {"à l’heure", repondu(), a(10min), true, a(10min)},
      {"après l’heure (réveil tardif)", repondu(), a(2h), true, a(10min)},
      {"une demande en vol : elle attend sa réponse", enVol, a(2h), false, std::nullopt},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.demandes.echue(c.maintenant), c.echue) << c.quoi;
    EXPECT_EQ(c.demandes.echeance(), c.echeance) << c.quoi;
  }
}

TEST(Demandes, LaPlancheSeReveilleAuPremierChangementDeSesWidgets) {
  // Copies of this state are expected to be independent: the copy below is put in flight while
  // this one still has to be due at 09:10.
  Demandes aDixMinutes;
  aDixMinutes.demander();
  aDixMinutes.reussie(a(10min));
  Demandes enVol = aDixMinutes;
  enVol.demander();
  const Demandes jamais;
  const struct {
    const char* quoi;
    // Each item pairs a widget's next entry date, if any, with the state of its requests; either
    // can set the wake-up. In the last case the candidates are 09:20, 09:10 and 09:03, and the
    // third widget adds none.
    std::vector<Attendu> attendus;
    std::optional<host::Instant> reveil;
  } cas[] = {
      {"aucun widget : aucun réveil", {}, std::nullopt},
      {"rien à venir : aucun réveil", {{std::nullopt, jamais}}, std::nullopt},
      {"la prochaine entrée avant la demande", {{a(5min), aDixMinutes}}, a(5min)},
      {"la demande avant la prochaine entrée", {{a(20min), aDixMinutes}}, a(10min)},
      {"une demande en vol ne compte pas", {{a(20min), enVol}}, a(20min)},
      {"le plus tôt de tous les widgets",
       {{a(20min), aDixMinutes}, {a(3min), jamais}, {std::nullopt, enVol}},
       a(3min)},
  };
  for (const auto& c : cas) EXPECT_EQ(prochainReveil(c.attendus), c.reveil) << c.quoi;
}

TEST(Demandes, LeMinuteurSonneALHeureJamaisDansLePasse) {
  const auto secondes = [](host::Instant t) {
    return duration_cast<seconds>(t.time_since_epoch()).count();
  };
  // The instant is split into whole seconds and the nanoseconds left over, so 250 ms gives
  // 250,000,000. A past instant is replaced by the current one, fraction included: 09:00 plus 1 µs
  // gives 1,000 ns. An exact zero is raised to one nanosecond.
  const struct {
    const char* quoi;
    host::Instant prochain;
    host::Instant maintenant;
    time_t sec;
    long nsec;
  } cas[] = {
      {"à venir", a(10min) + 250ms, a(0min), secondes(a(10min)), 250'000'000},
      {"déjà passé : tout de suite", a(-1min), a(0min) + 1us, secondes(a(0min)), 1'000},
      {"à l’époque même : jamais zéro, qui l’arrêterait", host::Instant{}, host::Instant{}, 0, 1},
  };
  for (const auto& c : cas) {
    const auto quand = expiration(c.prochain, c.maintenant);
    EXPECT_EQ(quand.tv_sec, c.sec) << c.quoi;
    EXPECT_EQ(quand.tv_nsec, c.nsec) << c.quoi;
  }
}

TEST(Demandes, UneRafaleDeChangementsEstAttendueDeuxSecondesAuPlus) {
  // The limit is measured from the first change of the burst, not from the previous one. At 2000
  // ms the wait still restarts, at 2001 ms it does not, and the change at 2200 ms is refused as
  // well although it follows closely.
  const struct {
    const char* quoi;
    std::vector<milliseconds> changements;  // after 09:00
    std::vector<bool> relance;              // the wait starts again from that change
  } cas[] = {
      {"un changement : l’attente commence", {0ms}, {true}},
      {"des changements rapprochés repoussent l’attente", {0ms, 200ms, 400ms}, {true, true, true}},
      {"à deux secondes du premier : repoussée encore", {0ms, 2000ms}, {true, true}},
      {"au-delà : l’attente en cours tient",
       {0ms, 1000ms, 2001ms, 2200ms},
       {true, true, false, false}},
  };
  for (const auto& c : cas) {
    RafaleDeChangements rafale;
    for (std::size_t i = 0; i < c.changements.size(); ++i) {
      EXPECT_EQ(rafale.changement(a(c.changements[i])), c.relance[i]) << c.quoi << ", " << i;
      // Still pending even when the change did not restart the wait: the one already running will
      // cover it.
      EXPECT_TRUE(rafale.enAttente()) << c.quoi;
    }
  }
  // Once the wait is over, the next change starts a new one, whenever the last burst began.
  RafaleDeChangements rafale;
  rafale.changement(a(0ms));
  // Ending the wait must forget when the burst began. Were it still measured from 0 ms, the change
  // at 5 s would be past the two seconds and return false; instead it opens a burst of its own,
  // and the one at 6 s falls one second into it.
  rafale.ecoulee();
  EXPECT_FALSE(rafale.enAttente());
  EXPECT_TRUE(rafale.changement(a(5s)));
  EXPECT_TRUE(rafale.changement(a(6s)));
}

}  // namespace
}  // namespace bureau
