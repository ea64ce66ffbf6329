#pragma once

// The request state machine of the board's widgets, without a window: per widget, whether a
// request is in flight, whether another was asked meanwhile (sent as soon as that one ends), how
// many failed in a row and when it asks again on its own; for the board, the one instant its
// timer next wakes up, and how long a burst of changes in the shared folder is waited out. Pure:
// the clock is an argument; the window feeds it events and does what it decides.

#include <chrono>
#include <ctime>
#include <optional>
#include <vector>

#include "host/instant.hpp"

namespace bureau {

// After `echecs` failed requests in a row (at least one): 30 s, doubled each time, at most a
// quarter of an hour, the platform's own reload interval.
std::chrono::seconds attenteApresEchecs(int echecs);

// One widget's requests: one at a time, another one asked meanwhile is sent when it ends.
class Demandes {
 public:
  // The widget is to be asked (shown, configured, the folder or the clock changed, its time
  // came): true when the request is to be sent now; false when one is in flight, and another
  // will be sent as it ends.
  bool demander();
  // Its answer was read: `suivante` is when its timeline asks to be asked again. True when
  // another request was asked meanwhile and is to be sent now.
  bool reussie(host::Instant suivante);
  // It failed at `maintenant`: asked again after the back-off. True as for `reussie`.
  bool echouee(host::Instant maintenant);
  // Its own time to ask has come at `maintenant`: none in flight and its next request due.
  bool echue(host::Instant maintenant) const;
  // When it asks next on its own; absent while a request is in flight, or before any answer.
  std::optional<host::Instant> echeance() const;
  bool enVol() const { return enVol_; }
  int echecs() const { return echecs_; }

 private:
  bool terminee();

  bool enVol_ = false;
  bool redemander_ = false;
  int echecs_ = 0;
  std::optional<host::Instant> demandeSuivante_;
};

// What the board's timer waits for, for one widget: its next entry's date, its own requests.
struct Attendu {
  std::optional<host::Instant> prochaineEntree;
  const Demandes& demandes;
};

// The board's one wake-up: the earliest instant any widget changes entry or asks on its own.
std::optional<host::Instant> prochainReveil(const std::vector<Attendu>& attendus);

// `prochain` as the wall-clock timer's absolute expiry: never before `maintenant`, and never zero,
// which would disarm it.
timespec expiration(host::Instant prochain, host::Instant maintenant);

// Once a change is seen in the shared folder, the board waits this long for the writer to be done
// (a new file written, then renamed) before asking again, once; each change pushes that back,
// but a file written without pause is still read every couple of seconds.
inline constexpr std::chrono::milliseconds attenteApresEcriture{300};
inline constexpr std::chrono::seconds attenteMaximale{2};

class RafaleDeChangements {
 public:
  // A change seen at `maintenant`: true when the wait is to start again from now (the running
  // one cancelled); false when the running one stands, the burst having lasted long enough.
  bool changement(host::Instant maintenant);
  // The wait is over: the widgets are asked again now.
  void ecoulee() { enAttente_ = false; }
  bool enAttente() const { return enAttente_; }

 private:
  bool enAttente_ = false;
  host::Instant premierChangement_;  // of those the wait is for
};

}  // namespace bureau
