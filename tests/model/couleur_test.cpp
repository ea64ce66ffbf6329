/*
 * Converts texts to host::Color through Hex and compares exactly: hexadecimal gives its own
 * colour, unreadable text a fixed green.
 */
#include "model/couleur.hpp"

#include <gtest/gtest.h>

#include <string>

namespace crm {
namespace {

host::Color rgb(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

TEST(Couleur, TexteHexadecimalOuVertDeRepli) {
  const auto vert = rgb(0x0B, 0x7A, 0x4B);
  // Only the low 24 bits count, and short texts are filled with zeros on the left: FFF is 00 0F
  // FF, so red 0, green 15, blue 255. The bound is 64 bits of value, not length: 23 digits with
  // leading zeros pass, 17 F do not.
  const std::pair<std::string, host::Color> cas[] = {
      {"#B42318", rgb(180, 35, 24)},
      {"#0b7a4b", vert},
      {"0B7A4B", vert},
      {"##0B7A4B", vert},
      {"#0B#7A4B", vert},
      {"#FFF", rgb(0, 15, 255)},
      {"#80FF0000", rgb(255, 0, 0)},
      {"+FFFFFF", rgb(255, 255, 255)},
      {"-0", rgb(0, 0, 0)},
      {"-000", rgb(0, 0, 0)},
      {std::string(16, 'F'), rgb(255, 255, 255)},
      {"00000000000000000123456", rgb(0x12, 0x34, 0x56)},
      // Fallback green for everything unreadable.
      {"-1", vert},
      {std::string(17, 'F'), vert},
      {" #B42318", vert},
      {"#B42318 ", vert},
      {"#GGGGGG", vert},
      {"#", vert},
      {"", vert},
      {"+", vert},
      {"+-1", vert},
      {"0x12", vert},
  };
  for (const auto& [texte, attendu] : cas) {
    EXPECT_EQ(host::Color(Hex{texte}), attendu) << '"' << texte << '"';
  }
}

}  // namespace
}  // namespace crm
