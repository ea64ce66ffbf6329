/*
 * Prints JSON answers and fetches a widget's timeline in up to two requests on one session, the
 * choices first because the default found there goes into the timeline request.
 */
#include "hote/reponses.hpp"

#include <iostream>

#include "host/printable.hpp"

namespace hote {

void imprimer(const nlohmann::ordered_json& reponse) {
  // Bytes that are not UTF-8 are replaced in the dump, which would otherwise throw on them.
  std::cout << host::printableJson(
                   reponse.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
            << "\n";
}

Chronologie chronologieDe(
    plateforme::Session& session, const plateforme::Offre& offre,
    const std::function<void(const std::optional<plateforme::Choix>&)>& surLeDefaut) {
  using plateforme::Requete;
  Chronologie chronologie;
  if (offre.intention) {
    const auto proposes = exige(
        plateforme::lireChoix(plateforme::interroger(session, Requete::choix(offre.kind).json())));
    if (surLeDefaut) surLeDefaut(proposes.defaut);
    // Without a default, `choix` stays absent and the timeline is still asked.
    if (proposes.defaut) chronologie.choix = proposes.defaut->id;
  }
  auto lue = plateforme::lireEntreesDatees(
      plateforme::interroger(session, Requete::entrees(plateforme::Source::timeline, offre.kind)
                                          .choisi(chronologie.choix)
                                          .json()),
      false);
  chronologie.datee = exige(std::move(lue.chronologie));
  return chronologie;
}

}  // namespace hote
