/*
 * Checks the rule that decides when a reading is too old, and the entries built from it. The tests
 * pass a fixed instant as the present, so limits can be checked to the microsecond without the
 * real clock. horsLigne gives the verdict for one instant, and entreesCRM uses the same limit to
 * date a second entry when the switch is still to come.
 */
#include "timeline/fraicheur.hpp"

#include <gtest/gtest.h>

#include "tests/timeline/fichier_partage.hpp"
#include "timeline/entree_crm.hpp"

namespace crm {
namespace {

using namespace std::chrono;

const host::Instant a = sys_days{2025y / March / 14} + 8h + 30min;

TEST(Fraicheur, HorsLigneStrictementAuDelaDe1800Secondes) {
  // An age of exactly 1800 s is still fresh and one microsecond more is offline. A missing reading
  // time counts as offline, a future one as fresh.
  const std::pair<std::optional<host::Instant>, bool> cas[] = {
      {std::nullopt, true},    {a, false},        {a - 1800s, false},
      {a - 1800s - 1us, true}, {a - 1801s, true}, {a + 1h, false},  // read in the future
  };
  for (const auto& [releve, attendu] : cas) {
    EXPECT_EQ(horsLigne(releve, a), attendu)
        << (releve ? host::formatInternetDateTime(*releve) : "(absent)");
  }
}

TEST(Fraicheur, LeCRMBasculeHorsLigneUneSecondeApresLeSeuil) {
  struct Cas {
    std::string nom;
    std::optional<host::Instant> releve;
    std::vector<std::pair<host::Instant, bool>> entrees;  // date, horsLigne
  };
  // For a reading 1801 s old, the switch would fall at a - 1801 s + 1801 s = a, the present
  // itself, so no second entry is added.
  const Cas cas[] = {
      {"lu il y a 10 minutes", a - 10min, {{a, false}, {a - 10min + 1801s, true}}},
      {"lu il y a 31 minutes", a - 31min, {{a, true}}},
      {"lu il y a 1801 s, la bascule n'est plus à venir", a - 1801s, {{a, true}}},
      {"lu dans le futur", a + 5min, {{a, false}, {a + 5min + 1801s, true}}},
      {"sans date de relevé", std::nullopt, {{a, true}}},
  };
  for (const auto& [nom, releve, attendues] : cas) {
    auto lu = test::instantane({}, releve);
    const auto entrees = entreesCRM(lu, a);
    ASSERT_EQ(entrees.size(), attendues.size()) << nom;
    for (std::size_t i = 0; i < entrees.size(); ++i) {
      EXPECT_EQ(entrees[i].date, attendues[i].first) << nom << ", entrée " << i;
      EXPECT_EQ(entrees[i].horsLigne(), attendues[i].second) << nom << ", entrée " << i;
      EXPECT_FALSE(entrees[i].exemple);
      EXPECT_TRUE(entrees[i].instantane.has_value());
    }
  }

  const auto sansInstantane = entreesCRM(std::nullopt, a);
  ASSERT_EQ(sansInstantane.size(), 1u);
  EXPECT_TRUE(sansInstantane[0].horsLigne());
}

TEST(Fraicheur, L_ExempleN_EstJamaisHorsLigne) {
  auto exemple = exempleCRM();
  // The sample has no reading time, which would make a real snapshot offline; being the sample
  // exempts it, even a day later.
  exemple.date += 24h;
  EXPECT_FALSE(exemple.horsLigne());
  EXPECT_TRUE(exemple.exemple);
  EXPECT_FALSE(exemple.instantane->misAJourLe.has_value());
}

}  // namespace
}  // namespace crm
