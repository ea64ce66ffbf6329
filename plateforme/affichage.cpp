/*
 * Decodes UTF-8 strictly and rewrites what should not reach a terminal raw. `utf8Valide` and
 * `affichable` eat their view from the front by the length `sequence` returns, 0 meaning
 * malformed. `jsonAffichable` matches bytes without decoding, so it relies on well-formed input;
 * C0 bytes pass through it unchanged, line breaks between tokens included.
 */
#include "plateforme/affichage.hpp"

#include <cstdint>
#include <cstdio>

namespace plateforme {
namespace {

constexpr std::string_view remplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `texte` and its code point, or
// a length of 0 (overlong forms, surrogates and values past U+10FFFF are not well formed).
std::pair<std::size_t, char32_t> sequence(std::string_view texte) {
  const auto octet = [&](std::size_t i) { return static_cast<std::uint8_t>(texte[i]); };
  // Reads the first byte unchecked: `texte` must not be empty, which both callers' loops ensure.
  const auto b0 = octet(0);
  std::size_t longueur = 0;
  char32_t point = 0, minimum = 0;
  if (b0 < 0x80) return {1, b0};
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF; they are
  // refused with stray continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF)
    longueur = 2, point = b0 & 0x1Fu, minimum = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    longueur = 3, point = b0 & 0x0Fu, minimum = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    longueur = 4, point = b0 & 0x07u, minimum = 0x10000;
  else
    return {0, 0};
  if (texte.size() < longueur) return {0, 0};
  for (std::size_t i = 1; i < longueur; ++i) {
    if ((octet(i) & 0xC0u) != 0x80u) return {0, 0};
    point = (point << 6) | (octet(i) & 0x3Fu);
  }
  // E0 80 80 decodes to 0, below the minimum 0x800 for three bytes, so it is refused as overlong.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
  return {longueur, point};
}

void echappement(std::string& sortie, const char* format, unsigned point) {
  char tampon[8];
  std::snprintf(tampon, sizeof tampon, format, point);
  sortie += tampon;
}

}  // namespace

bool utf8Valide(std::string_view texte) {
  while (!texte.empty()) {
    const auto longueur = sequence(texte).first;
    if (longueur == 0) return false;
    texte.remove_prefix(longueur);
  }
  return true;
}

std::string affichable(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  while (!texte.empty()) {
    const auto [longueur, point] = sequence(texte);
    if (longueur == 0) {
      sortie += remplacement;
      // Dropping a single byte lets decoding resume at the next one: E2 82 41 gives two U+FFFD,
      // then "A".
      texte.remove_prefix(1);
      continue;
    }
    if (point < 0x20 || point == 0x7F) {
      echappement(sortie, "\\x%02X", static_cast<unsigned>(point));
    } else if (point >= 0x80 && point <= 0x9F) {
      echappement(sortie, "\\u%04X", static_cast<unsigned>(point));
    } else {
      sortie.append(texte.substr(0, longueur));
    }
    texte.remove_prefix(longueur);
  }
  return sortie;
}

std::string jsonAffichable(std::string_view json) {
  std::string sortie;
  sortie.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto octet = static_cast<std::uint8_t>(json[i]);
    const auto suivant = i + 1 < json.size() ? static_cast<std::uint8_t>(json[i + 1]) : 0u;
    if (octet == 0x7F) {
      sortie += "\\u007f";
    } else if (octet == 0xC2 && suivant >= 0x80 && suivant <= 0x9F) {
      echappement(sortie, "\\u%04x", suivant);
      ++i;
    } else {
      sortie += json[i];
    }
  }
  return sortie;
}

}  // namespace plateforme
