/*
 * Accepts or refuses a text in one pass, building the stored form as it goes; the first character
 * that cannot stand refuses the whole text.
 */
#include "host/url.hpp"

#include <algorithm>

namespace host {
namespace {

bool isAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Printable ASCII that may stand literally in a URL: the unreserved and reserved characters of
// RFC 3986, and "%" for escapes already made.
bool allowedLiterally(char c) {
  constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=%";
  return isAsciiAlpha(c) || isAsciiDigit(c) || others.find(c) != std::string_view::npos;
}

// The empty test comes first because `front()` needs a character, so ":x" is refused here.
bool validScheme(std::string_view scheme) {
  return !scheme.empty() && isAsciiAlpha(scheme.front()) &&
         std::all_of(scheme.begin(), scheme.end(), [](char c) {
           return isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
         });
}

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
  const auto colon = text.find(':');
  // The first colon ends the scheme, and nothing need follow it: "a:" passes.
  if (colon == std::string_view::npos || !validScheme(text.substr(0, colon))) return std::nullopt;

  constexpr char hex[] = "0123456789ABCDEF";
  std::string built;
  built.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    // The bound is tested before either digit is read: in "a:%4", i is 2 and the size 4, so 4 < 4
    // fails.
    if (c == '%' && !(i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]))) {
      return std::nullopt;
    }
    // Unsigned, since a negative `char` would index outside `hex`; 0xC3 gives hex[12] and hex[3],
    // "%C3".
    if (byte >= 0x80) {
      built += '%';
      built += hex[byte >> 4];
      built += hex[byte & 0xF];
    } else if (allowedLiterally(c)) {
      built += c;
    } else {
      return std::nullopt;
    }
  }
  return URL(std::move(built));
}

}  // namespace host
