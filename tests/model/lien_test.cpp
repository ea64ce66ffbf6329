/*
 * Pins down, through expected texts, how a path becomes the `chemin` parameter of an application
 * link and which texts parse as a URL. An unusable path still gives a link, to the root, whereas
 * an unusable URL text gives no value.
 */
#include "model/lien.hpp"

#include <gtest/gtest.h>

namespace crm {
namespace {

// A path is kept only if it starts with exactly one slash and is valid UTF-8; otherwise the link
// carries `%2F`. Nothing is trimmed or decoded first: " /agenda" falls back to the root, and the
// percent sign of "/a%20b" is itself encoded, giving `%2520`.
TEST(Lien, CheminEncodeOuRacine) {
  const std::pair<std::optional<std::string_view>, std::string_view> cas[] = {
      {std::nullopt, "crm-korvane://ouvrir?chemin=%2F"},
      {"", "crm-korvane://ouvrir?chemin=%2F"},
      {"/", "crm-korvane://ouvrir?chemin=%2F"},
      {"/agenda", "crm-korvane://ouvrir?chemin=%2Fagenda"},
      {"a b", "crm-korvane://ouvrir?chemin=%2F"},
      {"x/y", "crm-korvane://ouvrir?chemin=%2F"},
      {"//x", "crm-korvane://ouvrir?chemin=%2F"},
      {" /agenda", "crm-korvane://ouvrir?chemin=%2F"},
      {"/a b", "crm-korvane://ouvrir?chemin=%2Fa%20b"},
      {"/fiches?id=12&x=1", "crm-korvane://ouvrir?chemin=%2Ffiches%3Fid%3D12%26x%3D1"},
      {"/fiche-1284_v2.~", "crm-korvane://ouvrir?chemin=%2Ffiche-1284_v2.~"},
      {"/a%20b", "crm-korvane://ouvrir?chemin=%2Fa%2520b"},
      {"/café", "crm-korvane://ouvrir?chemin=%2Fcaf%C3%A9"},
      {"/fiches/1284", "crm-korvane://ouvrir?chemin=%2Ffiches%2F1284"},
      // Beyond the usual: other scripts, marks, symbols, controls, and text that is not UTF-8.
      {"/日本", "crm-korvane://ouvrir?chemin=%2F%E6%97%A5%E6%9C%AC"},
      {"/e\xCC\x81", "crm-korvane://ouvrir?chemin=%2Fe%CC%81"},
      {"/a#b\n€", "crm-korvane://ouvrir?chemin=%2Fa%23b%0A%E2%82%AC"},
      {"/caf\xC3", "crm-korvane://ouvrir?chemin=%2F"},
      {"/\xED\xA0\x80", "crm-korvane://ouvrir?chemin=%2F"},
  };
  for (const auto& [chemin, attendu] : cas) {
    EXPECT_EQ(Partage::lien(chemin).text(), attendu) << chemin.value_or("(absent)");
  }
}

TEST(URL, RefuseUnTexteQuiNeFormePasUneURL) {
  EXPECT_EQ(host::URL::fromString("crm-korvane://ouvrir")->text(), "crm-korvane://ouvrir");
  // Non-ASCII text is encoded byte by byte (é is C3 A9 in UTF-8), while the space and "<" below
  // are refused, not encoded.
  EXPECT_EQ(host::URL::fromString("a:é")->text(), "a:%C3%A9");
  // In order: empty, no scheme, a scheme starting with a digit, a raw space, a cut escape, an
  // escape without hex digits, a forbidden character.
  for (const std::string_view texte : {"", "ouvrir", "1a:x", "a:b c", "a:%4", "a:%zz", "a:<"}) {
    EXPECT_EQ(host::URL::fromString(texte), std::nullopt) << texte;
  }
}

}  // namespace
}  // namespace crm
