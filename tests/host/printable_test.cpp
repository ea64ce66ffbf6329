/*
 * Passes raw bytes through the escaping, cutting and validation functions and compares exact
 * results.
 */
#include "host/printable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

TEST(Affichable, LesCaracteresDeControleSontEchappes) {
  struct Cas {
    std::string texte;
    std::string attendu;
  };
  // Ill-formed input yields one U+FFFD per byte here: three for the encoded surrogate, two for the
  // overlong form.
  for (const auto& [texte, attendu] : std::vector<Cas>{
           {"Pompe à chaleur · 12 kW", "Pompe à chaleur · 12 kW"},
           {"a\x1B[31mb", "a\\x1B[31mb"},
           {"tab\tfin\x7F", "tab\\x09fin\\x7F"},
           {"c1 \xC2\x9B", "c1 \\u009B"},
           {"mauvais \xFF octet", "mauvais \xEF\xBF\xBD octet"},
           {"surrogat \xED\xA0\x80", "surrogat \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
           {"trop long \xC0\xAF", "trop long \xEF\xBF\xBD\xEF\xBF\xBD"},
       }) {
    EXPECT_EQ(printable(texte), attendu) << texte;
    // Holds because backslashes are left alone, so an escape already written is not escaped again.
    EXPECT_EQ(printable(attendu), attendu) << "échappé deux fois : " << texte;
  }
}

TEST(Affichable, CoupeSurUnCaractereEntierAuDelaDuBudget) {
  // The ellipsis comes on top of the budget, which counts bytes.
  EXPECT_EQ(printable("abcdef", 4), "abcd…");
  EXPECT_EQ(printable("abcd", 4), "abcd");
  // "é" is two bytes: the cut falls after it, never inside.
  EXPECT_EQ(printable("abcéz", 4), "abcé…");
}

TEST(Affichable, Utf8Valide) {
  EXPECT_TRUE(validUtf8(""));
  EXPECT_TRUE(validUtf8("déjà \xF0\x9F\x94\xA5"));
  EXPECT_FALSE(validUtf8("\xC3"));
  EXPECT_FALSE(validUtf8("\xED\xA0\x80"));
  // This would decode to U+110000, one past the last code point.
  EXPECT_FALSE(validUtf8("\xF4\x90\x80\x80"));
}

TEST(Affichable, DansUnJsonSeulesLesChainesChangentEtRestentLaMemeValeur) {
  EXPECT_EQ(printableJson("{\"a\":\"x\x7Fy\xC2\x85z\"}"), "{\"a\":\"x\\u007fy\\u0085z\"}");
  EXPECT_EQ(printableJson("[\"é\",1]"), "[\"é\",1]");
}

}  // namespace
}  // namespace host
