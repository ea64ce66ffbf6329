// Deep links and URLs: any path gives the CRM's link, whose query decodes back to the path when
// it is usable UTF-8 and to the root otherwise; any text the platform takes as a URL is plain
// ASCII and taken again unchanged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "host/url.hpp"
#include "model/lien.hpp"

namespace {

// UTF-8 as the standard defines it: shortest forms only, no surrogates, nothing past U+10FFFF.
bool utf8(std::string_view texte) {
  for (std::size_t i = 0; i < texte.size();) {
    const auto octet = static_cast<unsigned char>(texte[i]);
    std::size_t suite = 0;
    char32_t point = 0, minimum = 0;
    if (octet < 0x80) {
      ++i;
      continue;
    } else if ((octet & 0xE0) == 0xC0) {
      suite = 1, point = octet & 0x1F, minimum = 0x80;
    } else if ((octet & 0xF0) == 0xE0) {
      suite = 2, point = octet & 0x0F, minimum = 0x800;
    } else if ((octet & 0xF8) == 0xF0) {
      suite = 3, point = octet & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (i + suite >= texte.size()) return false;
    for (std::size_t k = 1; k <= suite; ++k) {
      const auto c = static_cast<unsigned char>(texte[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      point = (point << 6) | (c & 0x3F);
    }
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += suite + 1;
  }
  return true;
}

int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path the link's query carries: only unreserved characters and upper-case escapes.
std::optional<std::string> decoder(std::string_view code) {
  std::string chemin;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '%') {
      if (i + 2 >= code.size()) return std::nullopt;
      const int fort = hexa(code[i + 1]), faible = hexa(code[i + 2]);
      if (fort < 0 || faible < 0) return std::nullopt;
      chemin += static_cast<char>(fort * 16 + faible);
      i += 2;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~') {
      chemin += c;
    } else {
      return std::nullopt;
    }
  }
  return chemin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view texte(reinterpret_cast<const char*>(data), size);

  const auto lien = crm::Partage::lien(texte);
  constexpr std::string_view debut = "crm-korvane://ouvrir?chemin=";
  EXIGER(lien.text().starts_with(debut));
  const auto chemin = decoder(std::string_view(lien.text()).substr(debut.size()));
  EXIGER(chemin.has_value());
  const bool utilisable = texte.starts_with('/') && !texte.starts_with("//") && utf8(texte);
  EXIGER(*chemin == (utilisable ? texte : "/"));
  EXIGER(host::URL::fromString(lien.text()) == lien);

  if (const auto url = host::URL::fromString(texte)) {
    for (const char c : url->text()) EXIGER(c > ' ' && c < 0x7F);
    EXIGER(host::URL::fromString(url->text()) == url);
    bool ascii = true;
    for (const char c : texte) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) EXIGER(url->text() == texte);
  }
  return 0;
}
