/*
 * Checks the two providers that hand out dated CRM entries: the static one, which answers through
 * completions, and the figure one, which returns its answers and adds the chosen figure to each
 * entry. Between them, chiffreTrouve picks the figure to show from a snapshot and an optional
 * choice. The tests write the shared snapshot file, query a provider in a normal or preview
 * context, and bracket its clock reading between two of their own.
 */
#include "timeline/fournisseur_crm.hpp"

#include <gtest/gtest.h>

#include "model/json.hpp"
#include "tests/timeline/fichier_partage.hpp"
#include "timeline/fournisseur_chiffre.hpp"

namespace crm {
namespace {

using namespace std::chrono;
using test::espace;

const host::TimelineProviderContext normal{false};
const host::TimelineProviderContext apercu{true};

// The static provider's answers, checking that each completion is called exactly once.
EntreeCRM snapshotCRM(const host::TimelineProviderContext& context) {
  std::vector<EntreeCRM> recues;
  FournisseurCRM{}.getSnapshot(context,
                               [&](EntreeCRM entree) { recues.push_back(std::move(entree)); });
  EXPECT_EQ(recues.size(), 1u);
  // The size check above does not stop the test, so at(0) is what throws if the completion was
  // never called.
  return recues.at(0);
}

host::Timeline<EntreeCRM> timelineCRM() {
  std::vector<host::Timeline<EntreeCRM>> recues;
  FournisseurCRM{}.getTimeline(normal,
                               [&](auto timeline) { recues.push_back(std::move(timeline)); });
  EXPECT_EQ(recues.size(), 1u);
  return recues.at(0);
}

TEST(FournisseurCRM, LeModeleEstLeMemePourToutLeProcessus) {
  const auto premier = FournisseurCRM{}.placeholder(normal);
  const auto second = FournisseurCRM{}.placeholder(apercu);
  EXPECT_TRUE(premier.exemple);
  // Equal dates from two separate calls show that the sample is made once and reused, not dated
  // again on each request.
  EXPECT_EQ(premier.date, second.date);
  EXPECT_EQ(premier.date, exempleCRM().date);
  EXPECT_EQ(encoder(*premier.instantane), encoder(Instantane::exemple()));
}

TEST(FournisseurCRM, LApercuRemplaceUnInstantaneAbsentOuNonRelie) {
  // No file at all.
  EXPECT_TRUE(snapshotCRM(apercu).exemple);
  // Needs no usable snapshot at this point, as the test writes its first file only further down.
  // Outside a preview, the missing snapshot stays missing and counts as offline.
  auto sans = snapshotCRM(normal);
  EXPECT_FALSE(sans.exemple);
  EXPECT_FALSE(sans.instantane.has_value());
  EXPECT_TRUE(sans.horsLigne());

  auto lu = test::instantane({espace("A")}, host::now());
  lu.relie = false;
  test::ecrireFichier(lu);
  EXPECT_TRUE(snapshotCRM(apercu).exemple);
  const auto nonRelie = snapshotCRM(normal);
  ASSERT_TRUE(nonRelie.instantane.has_value());
  EXPECT_FALSE(nonRelie.instantane->relie);
  // Disconnected is not the same as offline: the reading time is current, so the entry is fresh
  // although relie is false.
  EXPECT_FALSE(nonRelie.horsLigne());

  lu.relie = true;
  test::ecrireFichier(lu);
  const auto relie = snapshotCRM(apercu);
  EXPECT_FALSE(relie.exemple);
  EXPECT_TRUE(relie.instantane->relie);
}

TEST(FournisseurCRM, TimelineDateeParL_HorlogeEtRechargeeApres900Secondes) {
  // A reading 10 minutes old has 600 of its 1800 seconds used up. The second entry, at the reading
  // time plus 1801 s, therefore falls about 1201 s from now, after the reload due at 900 s.
  const auto releve = host::now() - 10min;
  test::ecrireFichier(test::instantane({espace("A")}, releve));
  const auto avant = host::now();
  auto timeline = timelineCRM();
  const auto apres = host::now();
  ASSERT_EQ(timeline.entries.size(), 2u);
  EXPECT_GE(timeline.entries[0].date, avant);
  EXPECT_LE(timeline.entries[0].date, apres);
  EXPECT_FALSE(timeline.entries[0].horsLigne());
  EXPECT_EQ(timeline.entries[1].date, releve + 1801s);
  EXPECT_TRUE(timeline.entries[1].horsLigne());
  // The provider reads the clock somewhere between avant and apres, so the reload date can only be
  // checked against that range.
  EXPECT_GE(timeline.policy.date(), avant + 900s);
  EXPECT_LE(timeline.policy.date(), apres + 900s);

  // With no snapshot there is no later switch to plan: a single entry, offline from the start.
  test::effacerFichier();
  timeline = timelineCRM();
  ASSERT_EQ(timeline.entries.size(), 1u);
  EXPECT_FALSE(timeline.entries[0].instantane.has_value());
  EXPECT_TRUE(timeline.entries[0].horsLigne());
}

TEST(ChiffreTrouve, ChoixOuPremierChiffreHorsEnsemble) {
  // Figures are numbered per space, so B holds B1 = 1, B2 = 2, X = 3 and X = 4. Space A has none,
  // which forces the search for a first figure to go past it.
  const auto lu = test::instantane(
      {espace("ensemble", {"E1", "E2"}), espace("A"), espace("B", {"B1", "B2", "X", "X"})});
  const auto trouve = [&](std::optional<std::string_view> choix) -> std::string {
    const auto resultat = chiffreTrouve(lu, choix);
    if (!resultat) return "aucun";
    return resultat->espace.code + "|" + resultat->chiffre.libelle + "=" +
           std::to_string(resultat->chiffre.chiffre);
  };
  // Without a choice, "ensemble" is passed over and A is empty, which leaves B1. An unknown figure
  // falls back to the same answer, and so does E1, although it exists in the file. Of the two
  // figures labelled X, the first wins, with value 3.
  EXPECT_EQ(trouve(std::nullopt), "B|B1=1");
  EXPECT_EQ(trouve("B|B2"), "B|B2=2");
  EXPECT_EQ(trouve("B|Z"), "B|B1=1");
  EXPECT_EQ(trouve("ensemble|E1"), "B|B1=1");
  EXPECT_EQ(trouve("B|X"), "B|X=3");

  // Three ways to have nothing to fall back on: figures only in "ensemble", spaces without
  // figures, and no spaces.
  for (const auto& sansChiffre :
       {test::instantane({espace("ensemble", {"E1"})}),
        test::instantane({espace("A"), espace("B")}), test::instantane({})}) {
    EXPECT_EQ(chiffreTrouve(sansChiffre, "ensemble|E1"), std::nullopt);
    EXPECT_EQ(chiffreTrouve(sansChiffre, std::nullopt), std::nullopt);
  }
  EXPECT_EQ(chiffreTrouve(std::nullopt, "B|B1"), std::nullopt);
}

ChoixChiffre choixChiffre(std::string id) {
  ChoixChiffre configuration;
  // The identifier doubles as the label, since these tests only look at the identifier carried
  // into the entry.
  configuration.chiffre.wrappedValue = ChiffreChoisi{id, id};
  return configuration;
}

TEST(FournisseurChiffre, ChaqueEntreePorteLeChoixEtLaDateDuCRM) {
  const FournisseurChiffre fournisseur;
  EXPECT_TRUE(fournisseur.placeholder(normal).crm.exemple);
  EXPECT_EQ(fournisseur.placeholder(normal).choix, std::nullopt);

  // Without a file, a preview is the sample even with a figure chosen.
  const auto sansFichier = fournisseur.snapshot(choixChiffre("B|B1"), apercu);
  EXPECT_TRUE(sansFichier.crm.exemple);
  EXPECT_EQ(sansFichier.choix, std::nullopt);
  // In a normal request the choice is kept even when there is no snapshot to look it up in; only
  // the sample drops it.
  EXPECT_EQ(fournisseur.snapshot(choixChiffre("B|B1"), normal).choix, "B|B1");

  test::ecrireFichier(test::instantane({espace("B", {"B1"})}, host::now() - 10min));
  const auto connecte = fournisseur.snapshot(choixChiffre("B|B1"), apercu);
  EXPECT_FALSE(connecte.crm.exemple);
  EXPECT_EQ(connecte.choix, "B|B1");
  EXPECT_EQ(connecte.date, connecte.crm.date);

  const auto avant = host::now();
  const auto timeline = fournisseur.timeline(choixChiffre("B|B1"), normal);
  const auto apres = host::now();
  ASSERT_EQ(timeline.entries.size(), 2u);
  // The choice must be on both entries, the later offline one included, or the widget would change
  // figure at the switch. Each date must match that of the CRM entry inside.
  for (const auto& entree : timeline.entries) {
    EXPECT_EQ(entree.choix, "B|B1");
    EXPECT_EQ(entree.date, entree.crm.date);
  }
  EXPECT_TRUE(timeline.entries[1].crm.horsLigne());
  EXPECT_GE(timeline.policy.date(), avant + 900s);
  EXPECT_LE(timeline.policy.date(), apres + 900s);
  EXPECT_EQ(fournisseur.timeline(ChoixChiffre{}, normal).entries[0].choix, std::nullopt);
}

}  // namespace
}  // namespace crm
