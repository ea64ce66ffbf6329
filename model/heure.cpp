/*
 * Turns instants into short local-time texts; both formatters break the instant down through one
 * helper, and an absent or unconvertible instant gives an empty result, not an error.
 */
#include "model/heure.hpp"

#include <ctime>

namespace crm {
namespace {

std::optional<std::tm> heureLocale(host::Instant instant) {
  // Read TZ anew on every call, so that a change of the variable is honoured.
  tzset();
  // Rounds towards the past: half a second before the epoch becomes -1, not 0.
  const auto secondes = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count());
  std::tm local{};
  if (localtime_r(&secondes, &local) == nullptr) return std::nullopt;
  return local;
}

std::string deuxNombres(int premier, char separateur, int second) {
  // Holds for 0 to 99 only: 7 gives "07".
  const auto deuxChiffres = [](int n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return deuxChiffres(premier) + separateur + deuxChiffres(second);
}

}  // namespace

std::string heureCourte(std::optional<host::Instant> instant) {
  if (!instant) return {};
  const auto local = heureLocale(*instant);
  if (!local) return {};
  return deuxNombres(local->tm_hour, ':', local->tm_min);
}

std::optional<std::string> quandCourt(std::optional<host::Instant> instant,
                                      host::Instant maintenant) {
  if (!instant) return std::nullopt;
  const auto local = heureLocale(*instant);
  const auto aujourdhui = heureLocale(maintenant);
  if (!local || !aujourdhui) return std::nullopt;
  // The day of the year alone would also match the same day of another year.
  if (local->tm_year == aujourdhui->tm_year && local->tm_yday == aujourdhui->tm_yday) {
    return heureCourte(instant);
  }
  // tm_mon counts from 0, so 5 March (5 and 2) gives "05/03".
  return deuxNombres(local->tm_mday, '/', local->tm_mon + 1);
}

std::optional<std::string> quandCourt(std::optional<host::Instant> instant) {
  return quandCourt(instant, host::now());
}

}  // namespace crm
