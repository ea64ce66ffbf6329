/*
 * Runs texts through lireDate and compares each result with an instant built from calendar parts,
 * or with nullopt when the text must be refused. One table holds both accepted and refused texts,
 * and the absent text is checked after it.
 */
#include "model/date.hpp"

#include <gtest/gtest.h>

namespace crm {
namespace {

using namespace std::chrono;

struct Cas {
  std::string texte;
  std::optional<host::Instant> instant;
};

// sys_days counts from midnight UTC, so the expected instants do not depend on the machine's time
// zone.
host::Instant le(year_month_day date, microseconds depuisMinuit) {
  return sys_days{date} + depuisMinuit;
}

TEST(LireDate, TexteInternetAvecOuSansFraction) {
  const auto quatorzeMars = 2025y / March / 14;
  // The offset is subtracted and digits past the microsecond are cut: 09:30:00.5+01:00 is
  // 08:30:00.5 UTC, and .123456789 is 123456 µs. The year range 0 to 9999 applies after that:
  // 0000-01-01T00:59:59+01:00 falls before year 0 and is refused, while one second later lands on
  // the lower bound.
  const Cas cas[] = {
      {"2025-03-14T08:30:00Z", le(quatorzeMars, 8h + 30min)},
      {"2025-03-14T09:30:00.5+01:00", le(quatorzeMars, 8h + 30min + 500ms)},
      {"2025-03-14T08:30:00.123456789Z", le(quatorzeMars, 8h + 30min + 123456us)},
      {"2025-03-14T06:00:00-02:30", le(quatorzeMars, 8h + 30min)},
      {"2025-03-14T08:30:00-00:00", le(quatorzeMars, 8h + 30min)},
      {"2024-02-29T00:00:00Z", le(2024y / February / 29, 0us)},
      {"0000-01-01T00:00:00Z", le(0y / January / 1, 0us)},
      {"9999-12-31T23:59:59.999999Z", le(9999y / December / 31, 24h - 1us)},
      {"0000-01-01T00:59:59+01:00", std::nullopt},
      {"9999-12-31T23:59:59.9-05:30", std::nullopt},
      {"0000-01-01T01:00:00+01:00", le(0y / January / 1, 0us)},
      {"9999-12-31T18:29:59.999999-05:30", le(9999y / December / 31, 24h - 1us)},
      {"2025-03-14", std::nullopt},
      {"", std::nullopt},
      {"2025-02-29T00:00:00Z", std::nullopt},
      {"2025-13-01T00:00:00Z", std::nullopt},
      {"2025-03-14T24:00:00Z", std::nullopt},
      {"2025-03-14T08:60:00Z", std::nullopt},
      {"2025-03-14T08:30:60Z", std::nullopt},
      {"2025-03-14T08:30Z", std::nullopt},
      {"2025-03-14 08:30:00Z", std::nullopt},
      {"2025-03-14t08:30:00z", std::nullopt},
      {"2025-03-14T08:30:00", std::nullopt},
      {"2025-03-14T08:30:00+0100", std::nullopt},
      {"2025-03-14T08:30:00.Z", std::nullopt},
      {"2025-03-14T08:30:00Zx", std::nullopt},
      {"+2025-03-14T08:30:00Z", std::nullopt},
      {"hier", std::nullopt},
  };
  for (const auto& [texte, attendu] : cas) {
    EXPECT_EQ(lireDate(texte), attendu) << texte;
  }
  EXPECT_EQ(lireDate(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace crm
