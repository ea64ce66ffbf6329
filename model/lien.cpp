#include "model/lien.hpp"

#include <string>

#include <simdjson.h>

namespace crm {
namespace {

bool estGarde(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Letters, marks and digits of any script are kept by the encoding, then percent-encoded from
// their UTF-8 bytes when the URL is built; both steps together leave only ASCII letters and
// digits and "-._~" as they are, and encode every other byte.
std::string encoder(std::string_view chemin) {
  constexpr char hexa[] = "0123456789ABCDEF";
  std::string code;
  code.reserve(chemin.size() * 3);
  for (const char c : chemin) {
    if (estGarde(c)) {
      code += c;
    } else {
      const auto octet = static_cast<unsigned char>(c);
      code += '%';
      code += hexa[octet >> 4];
      code += hexa[octet & 0xF];
    }
  }
  return code;
}

}  // namespace

host::URL Partage::lien(std::optional<std::string_view> chemin) {
  const bool utilisable = chemin && chemin->starts_with('/') && !chemin->starts_with("//");
  const std::string_view choisi = utilisable ? *chemin : "/";
  const std::string code =
      simdjson::validate_utf8(choisi.data(), choisi.size()) ? encoder(choisi) : "%2F";
  if (auto url = host::URL::fromString("crm-korvane://ouvrir?chemin=" + code)) return *url;
  return *host::URL::fromString("crm-korvane://ouvrir");
}

}  // namespace crm
