/*
 * Writes an instant as UTC text by splitting it into a calendar day and the time since that day's
 * midnight.
 */
#include "host/instant.hpp"

#include <cstdio>

namespace host {

std::string formatInternetDateTime(Instant instant) {
  using namespace std::chrono;
  // Rounds towards the past, so times before 1970 stay positive: -1 µs gives 1969-12-31 and
  // 23:59:59.999999.
  const auto jour = floor<days>(instant);
  const year_month_day date{jour};
  const hh_mm_ss heure{instant - jour};
  char texte[40];
  std::snprintf(texte, sizeof texte, "%04d-%02u-%02uT%02d:%02d:%02d.%06lldZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(heure.hours().count()),
                static_cast<int>(heure.minutes().count()),
                static_cast<int>(heure.seconds().count()),
                static_cast<long long>(heure.subseconds().count()));
  return texte;
}

}  // namespace host
