#include "model/heure.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/fuseau.hpp"

namespace crm {
namespace {

using namespace std::chrono;

// Central European time with its summer rule, spelled out so that no time zone data is needed.
constexpr const char* paris = "CET-1CEST,M3.5.0,M10.5.0/3";

class Heure : public testing::Test {
 protected:
  test::Fuseau fuseau_{paris};
};

host::Instant utc(year_month_day date, microseconds depuisMinuit) {
  return sys_days{date} + depuisMinuit;
}

TEST_F(Heure, HeureCourteSurVingtQuatreHeuresDansLeFuseauCourant) {
  EXPECT_EQ(heureCourte(std::nullopt), "");
  EXPECT_EQ(heureCourte(utc(2025y / March / 14, 8h + 5min)), "09:05");
  EXPECT_EQ(heureCourte(utc(2025y / March / 14, 20h + 30min + 59s)), "21:30");
  EXPECT_EQ(heureCourte(utc(2025y / July / 1, 7h + 5min)), "09:05");
  EXPECT_EQ(heureCourte(utc(1969y / December / 31, 22h + 59min + 59s + 500ms)), "23:59");

  setenv("TZ", "UTC0", 1);
  EXPECT_EQ(heureCourte(utc(2025y / March / 14, 8h + 5min)), "08:05");
}

TEST_F(Heure, QuandCourtDonneL_HeureAujourd_huiSinonLeJourEtLeMois) {
  // Friday 14 March 2025, 12:00 in Paris.
  const auto maintenant = utc(2025y / March / 14, 11h);
  const std::pair<std::optional<host::Instant>, std::optional<std::string>> cas[] = {
      {std::nullopt, std::nullopt},
      {utc(2025y / March / 14, 7h), "08:00"},           // earlier today
      {utc(2025y / March / 13, 23h), "00:00"},          // today in Paris already
      {utc(2025y / March / 14, 22h + 30min), "23:30"},  // later today, future
      {utc(2025y / March / 13, 22h + 59min), "13/03"},  // yesterday 23:59
      {utc(2025y / March / 14, 23h), "15/03"},          // tomorrow 00:00
      {utc(2024y / March / 14, 11h), "14/03"},          // a year ago, same day
      {utc(2025y / December / 1, 11h), "01/12"},
  };
  for (const auto& [instant, attendu] : cas) {
    EXPECT_EQ(quandCourt(instant, maintenant), attendu) << heureCourte(instant);
  }

  const auto instant = host::now();
  EXPECT_EQ(quandCourt(instant), heureCourte(instant));
}

}  // namespace
}  // namespace crm
