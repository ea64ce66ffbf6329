#pragma once

// What the tests of the host program share: the programs under test, and a folder of the test's
// own holding the repository's example, read 10 minutes ago.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/instant.hpp"
#include "plateforme/processus.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace hote_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

// The programs and the example under test; copies elsewhere when this executable runs itself
// again as another user (`SansEntree.LeBacASableD_UnUtilisateur`).
inline fs::path depuisEnvironnement(const char* variable, const char* defaut) {
  const char* valeur = std::getenv(variable);
  return valeur ? valeur : defaut;
}
inline const fs::path binaires = depuisEnvironnement("WCRM_BINAIRES", WCRM_BINAIRES);
inline const fs::path exempleDeDonnees = depuisEnvironnement("WCRM_EXEMPLE", WCRM_EXEMPLE);

// The repository's example written into `dossier`, read 10 minutes ago.
inline void ecrireExemple(const fs::path& dossier) {
  std::ifstream exemple(exempleDeDonnees);
  auto instantane = Json::parse(exemple);
  instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - 10min);
  std::ofstream(dossier / "donnees.json") << instantane.dump();
}

// `hote-widgets --dossier DOSSIER ARGUMENTS...`, run to its end.
inline plateforme::Resultat lancerHote(const fs::path& dossier,
                                       const std::vector<std::string>& arguments) {
  std::vector<std::string> commande{(binaires / "hote-widgets").string(), "--dossier",
                                    dossier.string()};
  commande.insert(commande.end(), arguments.begin(), arguments.end());
  auto resultat = plateforme::executer(commande, "");
  EXPECT_TRUE(resultat.has_value());
  return resultat.value_or(plateforme::Resultat{});
}

class Hote : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(partage_);
    fs::create_directories(vide_);
    ecrireExemple(partage_);
  }
  plateforme::Resultat hote(const fs::path& dossier, std::vector<std::string> arguments) {
    return lancerHote(dossier, arguments);
  }
  Json json(const fs::path& dossier, std::vector<std::string> arguments) {
    const auto resultat = hote(dossier, std::move(arguments));
    EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
    return Json::parse(resultat.sortie);
  }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
  fs::path vide_ = racine_ / "vide";
};

inline std::vector<std::string> textes(const Json& element) {
  std::vector<std::string> vus;
  if (element.value("kind", "") == "text") vus.push_back(element["string"]);
  for (const char* cle : {"content", "children"}) {
    if (!element.contains(cle)) continue;
    const auto& suite = element[cle];
    for (const auto& enfant : suite.is_array() ? suite : Json::array({suite})) {
      const auto sous = textes(enfant);
      vus.insert(vus.end(), sous.begin(), sous.end());
    }
  }
  return vus;
}

}  // namespace hote_test
