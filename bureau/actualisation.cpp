// The window's side of the widgets' requests (bureau/demandes): each widget asked, its answer
// taken in, the entry shown at its date, the board's one timer set, the folder's changes waited
// out.

#include "bureau/planche.hpp"

#include <glib.h>
#include <gtk/gtk.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "bureau/demandes.hpp"
#include "bureau/liens_tuile.hpp"
#include "bureau/tuile.hpp"
#include "plateforme/client.hpp"

namespace bureau {

void Planche::demander(Tuile& tuile) {
  if (!tuile.demandes.demander()) return;
  auto requete = plateforme::Requete::entrees(plateforme::Source::timeline, tuile.instance.kind)
                     .apercu(false)
                     .vues(tuile.instance.famille, host::WidgetRenderingMode::fullColor,
                           {host::ColorScheme::light, host::ColorScheme::dark});
  if (tuile.instance.choix) requete.choisi(*tuile.instance.choix);
  const auto demandeeLe = host::now();
  // Read where it arrives: the window only takes the trees in.
  service_.demander<ChronologieLue>(
      std::move(requete).json(),
      [budget = budget_](Reponse reponse) {
        if (auto* phrase = std::get_if<std::string>(&reponse)) {
          return ChronologieLue{std::nullopt, std::move(*phrase)};
        }
        return lireChronologie(std::move(std::get<nlohmann::ordered_json>(reponse)), budget);
      },
      [this, numero = tuile.numero, demandeeLe](ChronologieLue lue) {
        if (auto* t = this->tuile(numero)) recu(*t, std::move(lue), demandeeLe);
      });
}

void Planche::recu(Tuile& tuile, ChronologieLue lue, host::Instant demandeeLe) {
  const auto maintenant = host::now();
  bool encore = false;
  if (lue.chronologie) {
    tuile.chronologie = std::move(*lue.chronologie);
    dernierEchec_.clear();  // a failure after a success is news again
    encore = tuile.demandes.reussie(prochaineDemande(tuile.chronologie, demandeeLe));
    montrer(tuile, maintenant, true);
  } else {
    // The last good entries stay; only the journal hears of it.
    encore = tuile.demandes.echouee(maintenant);
    journal(tuile, lue.erreur);
  }
  if (encore) demander(tuile);
  planifier();
}

void Planche::montrer(Tuile& tuile, host::Instant t, bool toujours) {
  const auto index = entreeA(tuile.chronologie, t);
  const auto apparence = apparence_->actuelle();
  if (!index || (!toujours && index == tuile.montree && apparence == tuile.apparence)) return;
  // A view that cannot be drawn, or whose drawing the budget cannot pay for, leaves the widget
  // as it was, and the journal says why.
  try {
    tuile.zone.montrer(tuile.chronologie.entrees[*index].vue(apparence), apparence);
    montrerLiens(tuile);
  } catch (const plateforme::Impossible& impossible) {
    journal(tuile, impossible.phrase);
  }
  tuile.montree = index;
  tuile.apparence = apparence;
}

// One timer for the whole board, at the earliest instant anything changes, on the wall clock:
// it fires after a suspend, and a clock set by hand wakes it to look again.
void Planche::planifier() {
  if (!minuteur_) return;
  const auto maintenant = host::now();
  std::vector<Attendu> attendus;
  for (const auto& tuile : tuiles_) {
    attendus.push_back({prochaineEntree(tuile->chronologie, maintenant), tuile->demandes});
  }
  itimerspec quand{};
  if (const auto prochain = prochainReveil(attendus)) {
    quand.it_value = expiration(*prochain, maintenant);
  }
  timerfd_settime(minuteur_.fd(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &quand, nullptr);
}

void Planche::avancer() {
  std::uint64_t fois = 0;
  // The clock was set: reload dates taken from the old one mean nothing now, so every widget
  // asks again, as after a change of day.
  const bool horlogeChangee = read(minuteur_.fd(), &fois, sizeof fois) < 0 && errno == ECANCELED;
  const auto maintenant = host::now();
  for (auto& tuile : tuiles_) {
    montrer(*tuile, maintenant, false);
    if (horlogeChangee || tuile->demandes.echue(maintenant)) demander(*tuile);
  }
  planifier();
}

void Planche::fichierChange() {
  // Each change pushes the request back, but a file written without pause is still read every
  // couple of seconds.
  if (!rafale_.changement(host::now())) return;
  if (attenteFichier_ != 0) g_source_remove(attenteFichier_);
  attenteFichier_ = g_timeout_add(
      static_cast<guint>(attenteApresEcriture.count()),
      [](gpointer moi) -> gboolean {
        auto* planche = static_cast<Planche*>(moi);
        planche->attenteFichier_ = 0;
        planche->rafale_.ecoulee();
        for (auto& tuile : planche->tuiles_) planche->demander(*tuile);
        if (planche->galerie_) planche->galerie_->actualiser();
        planche->planifier();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Planche::apparenceChangee() {
  const bool sombre = apparence_->actuelle() == host::ColorScheme::dark;
  gtk_widget_remove_css_class(fenetre_, sombre ? "clair" : "sombre");
  gtk_widget_add_css_class(fenetre_, sombre ? "sombre" : "clair");
  const auto maintenant = host::now();
  for (auto& tuile : tuiles_) montrer(*tuile, maintenant, false);
  if (galerie_) galerie_->redessiner();
}

}  // namespace bureau
