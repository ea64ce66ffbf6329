#include "timeline/json_entrees.hpp"

#include "model/json.hpp"

namespace crm {

using nlohmann::ordered_json;

namespace {

ordered_json date(std::optional<host::Instant> instant) {
  return instant ? ordered_json(host::formatInternetDateTime(*instant)) : ordered_json(nullptr);
}

ordered_json etatJson(const Etat& etat) {
  if (std::holds_alternative<Etat::pasRelie>(etat.cas)) return {{"cas", "pasRelie"}};
  if (std::holds_alternative<Etat::aChoisir>(etat.cas)) return {{"cas", "aChoisir"}};
  const auto& donnees = std::get<Etat::donnees>(etat.cas);
  auto programme = ordered_json::array();
  for (const auto& ligne : donnees.programme) programme.push_back(encoder(ligne));
  return {{"cas", "donnees"},
          {"espace", encoder(donnees.espace)},
          {"programme", std::move(programme)},
          {"discret", donnees.discret},
          {"releve", date(donnees.releve)},
          {"horsLigne", donnees.horsLigne}};
}

}  // namespace

ordered_json entryJson(const Entree& entree) {
  return {{"date", date(entree.date)}, {"etat", etatJson(entree.etat)}};
}

ordered_json entryJson(const EntreeCRM& entree) {
  return {{"date", date(entree.date)},
          {"instantane", entree.instantane ? encoder(*entree.instantane) : ordered_json(nullptr)},
          {"exemple", entree.exemple}};
}

ordered_json entryJson(const EntreeChiffre& entree) {
  return {{"date", date(entree.date)},
          {"crm", entryJson(entree.crm)},
          {"choix", entree.choix ? ordered_json(*entree.choix) : ordered_json(nullptr)}};
}

}  // namespace crm
