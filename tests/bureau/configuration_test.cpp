/*
 * Checks the list a widget's editor proposes and the strict reading of the reply that supplies it.
 * `lireChoix` turns JSON into the available choices and an optional default, or into nothing if
 * any part is malformed. `proposer` combines such choices with a stored widget instance to give
 * the lines to show and the index of the selected one. A stored choice the list has lost is put
 * back at the top rather than silently replaced by the default.
 */
#include "bureau/configuration.hpp"

#include <gtest/gtest.h>

#include "bureau/enregistrement.hpp"

namespace bureau {
namespace {

using Json = nlohmann::json;

const Choix ensemble{"ensemble", "Vue d'ensemble"};
const Choix sav{"sav", "SAV"};
const Choix pose{"installation|Poses", "Installation › Poses"};

// Leaving out the title means none is stored, which the cases keep apart from a stored empty
// title.
Instance espace(std::optional<std::string> choix, std::optional<std::string> titre = {}) {
  return {"CRMEspace", host::WidgetFamily::systemMedium, std::move(choix), std::move(titre)};
}

TEST(Configuration, LaListeEstCelleDuCatalogueAvecLeChoixOuLeDefautSelectionne) {
  const ChoixProposes catalogue{{ensemble, sav, pose}, ensemble};
  // The "(disparu)" suffix is added here from the flag, so one string comparison covers both the
  // title and whether the choice is lost.
  const auto titres = [](const Proposition& p) {
    std::vector<std::string> t;
    for (const auto& l : p.lignes) t.push_back(l.titre + (l.disparu ? " (disparu)" : ""));
    return t;
  };
  const struct {
    const char* cas;
    ChoixProposes catalogue;
    Instance instance;
    std::vector<std::string> lignes;
    // An index into the lines shown, not into the catalogue. A lost choice takes index 0 and
    // pushes the others down one, so "SAV", at 1 in the catalogue, then sits at 2.
    std::optional<std::size_t> choisie;
  } cas[] = {
      {"nothing chosen: the default",
       catalogue,
       espace(std::nullopt),
       {"Vue d'ensemble", "SAV", "Installation › Poses"},
       0},
      {"the stored choice",
       catalogue,
       espace("sav"),
       {"Vue d'ensemble", "SAV", "Installation › Poses"},
       1},
      {"a choice the catalogue lost, kept first under its title",
       catalogue,
       espace("facturation", "Facturation"),
       {"Facturation (disparu)", "Vue d'ensemble", "SAV", "Installation › Poses"},
       0},
      {"a lost choice without a title shows its identifier",
       catalogue,
       espace("facturation"),
       {"facturation (disparu)", "Vue d'ensemble", "SAV", "Installation › Poses"},
       0},
      {"or an empty one",
       catalogue,
       espace("facturation", ""),
       {"facturation (disparu)", "Vue d'ensemble", "SAV", "Installation › Poses"},
       0},
      {"a default that is not first",
       {{ensemble, sav}, sav},
       espace(std::nullopt),
       {"Vue d'ensemble", "SAV"},
       1},
      {"an empty catalogue: nothing to select",
       {{}, std::nullopt},
       espace(std::nullopt),
       {},
       std::nullopt},
      {"an empty catalogue keeps a stored choice",
       {{}, std::nullopt},
       espace("sav", "SAV"),
       {"SAV (disparu)"},
       0},
      {"two entries of one identifier: the first is selected",
       {{sav, ensemble, sav}, sav},
       espace("sav"),
       {"SAV", "Vue d'ensemble", "SAV"},
       0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    const auto p = proposer(c.catalogue, c.instance);
    EXPECT_EQ(titres(p), c.lignes);
    EXPECT_EQ(p.choisie, c.choisie);
  }
  // The lost choice stays exactly as stored.
  const auto perdu = proposer(catalogue, espace("facturation", "Facturation"));
  // The catalogue has no "facturation", so both the identifier and the title here must come from
  // the stored instance.
  EXPECT_EQ(perdu.lignes.front().choix, (Choix{"facturation", "Facturation"}));
  // An entry the board could not keep is shown, not offered.
  const Choix immense{std::string(choixAuPlus + 1, 'x'), "Immense"};
  // An empty identifier is as unusable as one a single byte over `choixAuPlus`, the length built
  // above.
  const Choix sansId{"", "Sans code"};
  const auto p = proposer({{sav, immense, sansId}, sav}, espace(std::nullopt));
  // All three lines are present; the flag is what tells a selectable one from the others.
  EXPECT_TRUE(p.lignes[0].choisissable);
  EXPECT_FALSE(p.lignes[1].choisissable);
  EXPECT_FALSE(p.lignes[2].choisissable);
}

TEST(Configuration, LaReponseEstLueStrictement) {
  const Json bonne = {{"choix", {{{"id", "sav"}, {"titre", "SAV"}}}},
                      {"defaut", {{"id", "sav"}, {"titre", "SAV"}}}};
  const auto lue = lireChoix(bonne);
  ASSERT_TRUE(lue);
  EXPECT_EQ(lue->choix, std::vector<Choix>{sav});
  EXPECT_EQ(lue->defaut, sav);
  // An empty list with a null default is a valid reply. The null has to be written out: the same
  // reply without the "defaut" key is refused below.
  EXPECT_TRUE(lireChoix({{"choix", Json::array()}, {"defaut", nullptr}}));

  // Nothing is converted or skipped: a numeric identifier, a missing title or a default given as a
  // bare string refuses the whole reply.
  const Json refusees[] = {
      Json::array(),
      {{"choix", Json::array()}},
      {{"choix", "sav"}, {"defaut", nullptr}},
      {{"choix", {{{"id", "sav"}}}}, {"defaut", nullptr}},
      {{"choix", {{{"id", 7}, {"titre", "SAV"}}}}, {"defaut", nullptr}},
      {{"choix", {{{"id", "sav"}, {"titre", "SAV"}}}}, {"defaut", "sav"}},
      {{"choix", {{{"id", "\xff"}, {"titre", "SAV"}}}}, {"defaut", nullptr}},
  };
  // One case holds the byte 0xFF, on which a plain `dump()` throws. The replace handler lets the
  // failure message be built all the same.
  for (const auto& r : refusees)
    EXPECT_FALSE(lireChoix(r)) << r.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace
}  // namespace bureau
