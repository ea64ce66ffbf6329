#include "model/date.hpp"

namespace crm {
namespace {

using namespace std::chrono;

// Reads the text left to right; every step fails the whole parse on a mismatch.
class Lecteur {
 public:
  explicit Lecteur(std::string_view texte) : reste_(texte) {}

  bool fini() const { return reste_.empty(); }

  bool signe(char attendu) {
    if (reste_.empty() || reste_.front() != attendu) return false;
    reste_.remove_prefix(1);
    return true;
  }

  // Exactly `chiffres` decimal digits, as a number within [min, max].
  std::optional<int> nombre(int chiffres, int min, int max) {
    if (reste_.size() < static_cast<std::size_t>(chiffres)) return std::nullopt;
    int valeur = 0;
    for (int i = 0; i < chiffres; ++i) {
      const char c = reste_[static_cast<std::size_t>(i)];
      if (c < '0' || c > '9') return std::nullopt;
      valeur = valeur * 10 + (c - '0');
    }
    reste_.remove_prefix(static_cast<std::size_t>(chiffres));
    if (valeur < min || valeur > max) return std::nullopt;
    return valeur;
  }

  // One or more digits after the decimal point; those beyond the microsecond are dropped.
  std::optional<microseconds> fraction() {
    std::int64_t micro = 0;
    int chiffres = 0;
    while (!reste_.empty() && reste_.front() >= '0' && reste_.front() <= '9') {
      if (chiffres < 6) micro = micro * 10 + (reste_.front() - '0');
      ++chiffres;
      reste_.remove_prefix(1);
    }
    if (chiffres == 0) return std::nullopt;
    for (int i = chiffres; i < 6; ++i) micro *= 10;
    return microseconds{micro};
  }

 private:
  std::string_view reste_;
};

}  // namespace

std::optional<host::Instant> lireDate(std::optional<std::string_view> texte) {
  if (!texte) return std::nullopt;
  Lecteur lecteur(*texte);

  const auto an = lecteur.nombre(4, 0, 9999);
  if (!an || !lecteur.signe('-')) return std::nullopt;
  const auto mois = lecteur.nombre(2, 1, 12);
  if (!mois || !lecteur.signe('-')) return std::nullopt;
  const auto jour = lecteur.nombre(2, 1, 31);
  if (!jour || !lecteur.signe('T')) return std::nullopt;
  const year_month_day date{year{*an}, month{static_cast<unsigned>(*mois)},
                            day{static_cast<unsigned>(*jour)}};
  if (!date.ok()) return std::nullopt;

  const auto heure = lecteur.nombre(2, 0, 23);
  if (!heure || !lecteur.signe(':')) return std::nullopt;
  const auto minute = lecteur.nombre(2, 0, 59);
  if (!minute || !lecteur.signe(':')) return std::nullopt;
  const auto seconde = lecteur.nombre(2, 0, 59);
  if (!seconde) return std::nullopt;

  // With fractional seconds first, then without: the same text cannot match both.
  microseconds fraction{0};
  if (lecteur.signe('.')) {
    const auto lue = lecteur.fraction();
    if (!lue) return std::nullopt;
    fraction = *lue;
  }

  minutes decalage{0};
  if (!lecteur.signe('Z')) {
    const bool plus = lecteur.signe('+');
    if (!plus && !lecteur.signe('-')) return std::nullopt;
    const auto heures = lecteur.nombre(2, 0, 23);
    if (!heures || !lecteur.signe(':')) return std::nullopt;
    const auto mins = lecteur.nombre(2, 0, 59);
    if (!mins) return std::nullopt;
    decalage = hours{*heures} + minutes{*mins};
    if (!plus) decalage = -decalage;
  }
  if (!lecteur.fini()) return std::nullopt;

  const host::Instant instant =
      sys_days{date} + hours{*heure} + minutes{*minute} + seconds{*seconde} + fraction - decalage;
  // An offset may carry the instant out of the years 0000 to 9999, where no date text in UTC
  // names it: the platform could not write it back.
  const year enUTC = year_month_day{floor<days>(instant)}.year();
  if (enUTC < year{0} || enUTC > year{9999}) return std::nullopt;
  return instant;
}

}  // namespace crm
