// "Modifier le widget": the catalogue read afresh, then the editor, whose choice the board keeps.

#include "bureau/planche.hpp"

#include <gtk/gtk.h>

#include "bureau/tuile.hpp"
#include "plateforme/client.hpp"

namespace bureau {

void Planche::modifier(Tuile& tuile) {
  if (!tuile.offre->intention) return;
  if (tuile.editeur) return tuile.editeur->presenter();
  if (tuile.editeurDemande) return;
  tuile.editeurDemande = true;
  // The catalogue is read afresh each time: it is the snapshot's of this moment, read where it
  // arrives and paid for from the budget while the editor lists it.
  struct Lu {
    std::variant<ChoixProposes, std::string> lu;  // the French sentence when there is none
    Budget::Reserve reserve;
  };
  service_.demander<Lu>(
      plateforme::Requete::choix(tuile.instance.kind).json(),
      [budget = budget_](Reponse reponse) -> Lu {
        if (auto* phrase = std::get_if<std::string>(&reponse)) return {std::move(*phrase), {}};
        auto lu = lireChoix(std::get<nlohmann::ordered_json>(reponse));
        if (!lu) return {std::string("L’extension n’a pas donné de liste de choix lisible."), {}};
        auto octets = bloc(lu->choix.capacity() * sizeof(Choix));
        for (const auto& choix : lu->choix) {
          octets += octetsPossedes(choix.id) + octetsPossedes(choix.titre);
        }
        auto reserve = budget.prendre(octets);
        if (!reserve) return {budget.refus(), {}};
        return {std::move(*lu), std::move(*reserve)};
      },
      [this, numero = tuile.numero](Lu lu) {
        auto* t = this->tuile(numero);
        if (!t || !fenetre_) return;
        t->editeurDemande = false;
        std::variant<Proposition, std::string> proposition;
        if (const auto* phrase = std::get_if<std::string>(&lu.lu)) {
          proposition = *phrase;
        } else {
          proposition = proposer(std::get<ChoixProposes>(lu.lu), t->instance);
        }
        t->reserveEditeur = std::move(lu.reserve);
        t->editeur = std::make_unique<Editeur>(
            GTK_WINDOW(fenetre_), *t->offre, proposition,
            Editeur::Actions{[this, numero](const Choix& choix) { choisir(numero, choix); },
                             [this, numero] {
                               if (auto* ferme = this->tuile(numero)) {
                                 ferme->editeur.reset();
                                 ferme->reserveEditeur = {};
                               }
                             }});
        t->editeur->presenter();
      });
}

void Planche::choisir(std::uint64_t numero, const Choix& choix) {
  auto* t = tuile(numero);
  if (!t) return;
  t->instance.choix = choix.id;
  t->instance.titre = choix.titre;
  changement();
  demander(*t);
}

}  // namespace bureau
