// Request lines as the extension receives them on its input, served by the real bundle: one
// answer line per request line, each a JSON object repeating the request's "id", every view a
// tree the host reads back within its bounds, every instant a date text that reads back. The
// snapshot is whatever the user's home holds, usually none; requests "apercu" draw the samples.
// Nothing is ever written there.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "host/element_reader.hpp"
#include "host/widget_bundle.hpp"
#include "model/date.hpp"
#include "plateforme/session.hpp"
#include "timeline/json_entrees.hpp"
#include "widgets/widgets_crm.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string lignes(reinterpret_cast<const char*>(data), size);
  std::istringstream entree(lignes);
  std::ostringstream sortie;
  EXIGER(host::serveWidgetBundle(crm::WidgetsCRM{}, entree, sortie) == 0);

  std::istringstream requetes(lignes);
  std::istringstream reponses(sortie.str());
  std::string requete, reponse;
  while (std::getline(requetes, requete)) {
    EXIGER(std::getline(reponses, reponse).good());
    EXIGER(!plateforme::formeRefusee(reponse));
    const auto lue = nlohmann::ordered_json::parse(reponse, nullptr, false);
    EXIGER(lue.is_object());
    const auto demandee = nlohmann::json::parse(requete, nullptr, false);
    if (demandee.is_object() && demandee.contains("id")) {
      EXIGER(lue.contains("id") && nlohmann::json(lue["id"]) == demandee["id"]);
    }
    if (const auto erreur = lue.find("erreur"); erreur != lue.end()) {
      EXIGER(erreur->is_string() && !erreur->get<std::string>().empty());
    } else if (const auto vue = lue.find("vue"); vue != lue.end()) {
      const auto arbre = host::readElement(*vue);
      EXIGER(arbre.element && arbre.error.empty());
      EXIGER(crm::lireDate(lue.at("date").get<std::string>()));
    } else if (const auto entrees = lue.find("entrees"); entrees != lue.end()) {
      // Every instant the host is handed reads back as a date, every view it is handed as a tree.
      for (const auto& e : *entrees) {
        EXIGER(crm::lireDate(e.at("date").get<std::string>()));
        if (const auto vues = e.find("vues"); vues != e.end()) {
          for (const auto& arbre : *vues) EXIGER(host::readElement(arbre).element);
        }
      }
      const auto& rechargement = lue.at("rechargement");
      EXIGER(rechargement.is_null() || crm::lireDate(rechargement.get<std::string>()));
    }
  }
  EXIGER(!std::getline(reponses, reponse));
  return 0;
}
