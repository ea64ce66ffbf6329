/*
 * Strips "#" from a colour text, parses the rest and cuts the number into opaque colour
 * components. A failed parse travels as an empty optional, and `makeColor` alone turns it into the
 * fallback green.
 */
#include "model/couleur.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace crm {
namespace {

constexpr std::uint64_t vertDeRepli = 0x0B7A4B;

std::optional<unsigned> chiffreHexa(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// An unsigned 64-bit number in base 16, with one optional sign; after "-" only zero fits.
std::optional<std::uint64_t> nombreHexa(std::string_view texte) {
  bool negatif = false;
  if (!texte.empty() && (texte.front() == '+' || texte.front() == '-')) {
    negatif = texte.front() == '-';
    texte.remove_prefix(1);
  }
  if (texte.empty()) return std::nullopt;
  std::uint64_t valeur = 0;
  for (const char c : texte) {
    const auto chiffre = chiffreHexa(c);
    // Tested before the shift, which would push out the top four bits: sixteen F's fit, a
    // seventeenth is refused, and leading zeros cost nothing.
    if (!chiffre || valeur > (UINT64_MAX >> 4)) return std::nullopt;
    valeur = (valeur << 4) | *chiffre;
  }
  if (negatif && valeur != 0) return std::nullopt;
  return valeur;
}

}  // namespace

host::Color makeColor(Hex hex) {
  std::string sansDieses;
  for (const char c : hex.texte) {
    if (c != '#') sansDieses += c;
  }
  const std::uint64_t valeur = nombreHexa(sansDieses).value_or(vertDeRepli);
  // Higher bits are masked away: "#FF0B7A4B" gives red 0x0B, or 11 / 255, the same as "#0B7A4B".
  const auto composante = [valeur](int decalage) {
    return static_cast<double>((valeur >> decalage) & 0xFF) / 255.0;
  };
  return {composante(16), composante(8), composante(0), 1.0};
}

}  // namespace crm
