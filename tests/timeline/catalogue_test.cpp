/*
 * Checks the lists of spaces and figures offered as choices, and how stored identifiers are
 * resolved against them. The snapshot file is the shared state: a test writes or deletes it, then
 * expects the catalogues' answers to reflect that last change. tous() gives the whole list,
 * entities() the part of it that matches given identifiers, and defaultResult() the initial
 * choice.
 */
#include <gtest/gtest.h>

#include "model/json.hpp"
#include "tests/timeline/fichier_partage.hpp"
#include "timeline/choix_chiffre.hpp"
#include "timeline/choix_espace.hpp"

namespace crm {
namespace {

using test::espace;

std::vector<std::string> ids(const auto& entites) {
  std::vector<std::string> resultat;
  for (const auto& entite : entites) resultat.push_back(entite.id);
  return resultat;
}

using Liste = std::vector<std::string>;

TEST(Catalogues, CeQueL_EditeurMontre) {
  EXPECT_EQ(ChoixEspace::title, "Espace du CRM");
  EXPECT_EQ(ChoixEspace{}.espace.title, "Espace");
  EXPECT_EQ(EspaceChoisi::typeDisplayRepresentation.name, "Espace du CRM");
  EXPECT_EQ(ChoixChiffre::title, "Chiffre du CRM");
  EXPECT_EQ(ChoixChiffre{}.chiffre.title, "Chiffre");
  EXPECT_EQ(ChiffreChoisi::typeDisplayRepresentation.name, "Chiffre du CRM");

  test::ecrireFichier(test::instantane(
      {espace("ensemble", {"E1", "E2"}, "Vue d'ensemble"), espace("C", {"F1", "F2"}, "L")}));
  EXPECT_EQ(EspacesDisponibles::tous(),
            (std::vector<EspaceChoisi>{{"ensemble", "Vue d'ensemble"}, {"C", "L"}}));
  // A figure's identifier is the space code, a bar and the figure label, while the shown text uses
  // the space label. E1 and E2 are missing because figures of the space coded "ensemble" are not
  // offered, so the default figure is C|F1.
  EXPECT_EQ(ChiffresDisponibles::tous(),
            (std::vector<ChiffreChoisi>{{"C|F1", "L › F1"}, {"C|F2", "L › F2"}}));
  EXPECT_EQ(ChiffresDisponibles{}.suggestedEntities(), ChiffresDisponibles::tous());
  EXPECT_EQ(ChiffresDisponibles::tous()[0].displayRepresentation(),
            (host::DisplayRepresentation{"L › F1", std::nullopt, std::nullopt}));
  EXPECT_EQ(EspacesDisponibles{}.defaultResult()->id, "ensemble");
  EXPECT_EQ(ChiffresDisponibles{}.defaultResult()->id, "C|F1");
}

TEST(Catalogues, ResolutionDansL_OrdreDuCatalogue) {
  test::ecrireFichier(test::instantane({espace("A", {"a|b", "x", "x"}), espace("B", {"y"})}));
  const EspacesDisponibles espaces;
  const ChiffresDisponibles chiffres;
  // Results follow the catalogue, not the request: asking for B then A gives A then B. A repeated
  // identifier gives one result and the unknown Z is dropped without an error.
  EXPECT_EQ(ids(espaces.entities({"B", "A"})), (Liste{"A", "B"}));
  EXPECT_EQ(ids(espaces.entities({"B", "B", "Z"})), (Liste{"B"}));
  // A label may itself contain the bar: label "a|b" in space A gives "A|a|b", which must still
  // resolve.
  EXPECT_EQ(ids(chiffres.entities({"B|y", "A|a|b"})), (Liste{"A|a|b", "B|y"}));
  // Two figures of one label share an identifier, and both stay in the catalogue.
  EXPECT_EQ(ids(chiffres.tous()), (Liste{"A|a|b", "A|x", "A|x", "B|y"}));
  EXPECT_EQ(ids(chiffres.entities({"A|x"})), (Liste{"A|x", "A|x"}));
}

TEST(Catalogues, VidesSansInstantaneUtilisable) {
  auto nonRelie = test::instantane({espace("A", {"x"})});
  // A disconnected snapshot still fills both lists; only an unusable one empties them.
  nonRelie.relie = false;
  test::ecrireFichier(nonRelie);
  EXPECT_EQ(ids(EspacesDisponibles::tous()), (Liste{"A"}));
  EXPECT_EQ(ids(ChiffresDisponibles::tous()), (Liste{"A|x"}));

  auto sansEspaces = test::instantane({});
  sansEspaces.espaces.reset();
  // No content means the file is deleted. The short JSON text is 26 bytes long, so 512000 - 26
  // spaces bring that file to exactly 512000 bytes.
  const std::pair<std::string, std::optional<std::string>> cas[] = {
      {"sans fichier", std::nullopt},
      {"version 2", R"({"version":2,"relie":true,"espaces":[]})"},
      {"512000 octets", R"({"version":1,"relie":true})" + std::string(512000 - 26, ' ')},
      {"sans espaces", encoder(sansEspaces)},
  };
  for (const auto& [nom, contenu] : cas) {
    if (contenu) {
      test::ecrireFichier(*contenu);
    } else {
      test::effacerFichier();
    }
    EXPECT_TRUE(EspacesDisponibles::tous().empty()) << nom;
    EXPECT_TRUE(ChiffresDisponibles::tous().empty()) << nom;
    EXPECT_EQ(EspacesDisponibles{}.defaultResult(), std::nullopt) << nom;
    EXPECT_EQ(ChiffresDisponibles{}.defaultResult(), std::nullopt) << nom;
    EXPECT_TRUE(EspacesDisponibles{}.entities({"A"}).empty()) << nom;
  }
}

}  // namespace
}  // namespace crm
