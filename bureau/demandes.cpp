/*
 * Decides when widgets are asked again, from events and instants passed in by the caller. Each
 * widget's state moves from demander to reussie or echouee, which set its next date and report
 * whether a request was held back meanwhile. The earliest of these dates and of the entry changes
 * becomes the timer's expiry.
 */
#include "bureau/demandes.hpp"

#include <algorithm>
#include <utility>

namespace bureau {

std::chrono::seconds attenteApresEchecs(int echecs) {
  std::chrono::seconds attente{30};
  // One failure gives 30 s, two 60 s, five 480 s; six reach 960 s, cut to 900 below. Stopping at
  // the bound also keeps a long run of failures from overflowing the product.
  for (int i = 1; i < echecs && attente < std::chrono::seconds{900}; ++i) attente *= 2;
  return std::min(attente, std::chrono::seconds{900});
}

bool Demandes::demander() {
  if (enVol_) {
    redemander_ = true;
    return false;
  }
  enVol_ = true;
  return true;
}

bool Demandes::terminee() {
  enVol_ = false;
  // Read and cleared at once, so any number of calls during one request yield a single further
  // one. That one must go through demander again to be marked in flight.
  return std::exchange(redemander_, false);
}

bool Demandes::reussie(host::Instant suivante) {
  echecs_ = 0;
  demandeSuivante_ = suivante;
  return terminee();
}

bool Demandes::echouee(host::Instant maintenant) {
  ++echecs_;
  demandeSuivante_ = maintenant + attenteApresEchecs(echecs_);
  return terminee();
}

bool Demandes::echue(host::Instant maintenant) const {
  return !enVol_ && demandeSuivante_ && *demandeSuivante_ <= maintenant;
}

std::optional<host::Instant> Demandes::echeance() const {
  if (enVol_) return std::nullopt;
  return demandeSuivante_;
}

std::optional<host::Instant> prochainReveil(const std::vector<Attendu>& attendus) {
  std::optional<host::Instant> prochain;
  const auto retenir = [&](std::optional<host::Instant> quand) {
    if (quand && (!prochain || *quand < *prochain)) prochain = quand;
  };
  for (const auto& attendu : attendus) {
    retenir(attendu.prochaineEntree);
    retenir(attendu.demandes.echeance());
  }
  return prochain;
}

timespec expiration(host::Instant prochain, host::Instant maintenant) {
  const auto depuis = std::max(prochain.time_since_epoch(), maintenant.time_since_epoch());
  const auto secondes = std::chrono::floor<std::chrono::seconds>(depuis);
  timespec quand{};
  quand.tv_sec = static_cast<time_t>(secondes.count());
  quand.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(depuis - secondes).count());
  // Both fields are zero only at the epoch itself; one nanosecond keeps the timer armed.
  if (quand.tv_sec == 0 && quand.tv_nsec == 0) quand.tv_nsec = 1;
  return quand;
}

bool RafaleDeChangements::changement(host::Instant maintenant) {
  if (!enAttente_) {
    enAttente_ = true;
    premierChangement_ = maintenant;
    return true;
  }
  // With changes at 0 s, 1.9 s and 2.1 s, the second restarts the wait and the third lets it run
  // out.
  return maintenant - premierChangement_ <= attenteMaximale;
}

}  // namespace bureau
