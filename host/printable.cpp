/*
 * Checks and escapes UTF-8 text. validUtf8 and printable step through it with utf8Sequence, where
 * a length of 0 means malformed: the first then answers false, the second writes U+FFFD and goes
 * on. printableJson scans bytes instead, since one or two of them are enough to recognise the
 * controls it escapes.
 */
#include "host/printable.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace host {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or a
// length of 0 (overlong forms, surrogates and values past U+10FFFF are not well formed).
std::pair<std::size_t, char32_t> utf8Sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Read without a size check, so callers must pass non-empty text.
  const auto b0 = byte(0);
  std::size_t length = 0;
  char32_t point = 0, minimum = 0;
  if (b0 < 0x80) return {1, b0};
  if (b0 >= 0xC2 && b0 <= 0xDF)
    length = 2, point = b0 & 0x1Fu, minimum = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    length = 3, point = b0 & 0x0Fu, minimum = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    length = 4, point = b0 & 0x07u, minimum = 0x10000;
  else
    return {0, 0};
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {0, 0};
    point = (point << 6) | (byte(i) & 0x3Fu);
  }
  // E0 80 80 has the right shape but decodes to 0, below the 0x800 where three-byte forms begin,
  // so it is refused as overlong.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
  return {length, point};
}

void escape(std::string& out, const char* format, unsigned point) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, point);
  out += buffer;
}

}  // namespace

bool validUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto length = utf8Sequence(text).first;
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string printable(std::string_view text, std::size_t mostBytes) {
  std::string out;
  out.reserve(std::min(text.size(), mostBytes));
  while (!text.empty()) {
    // Tested before each character, so one character or escape may overrun the limit: with a limit
    // of 4, "abc" then ESC writes 7 bytes.
    if (out.size() >= mostBytes) {
      out += "…";
      break;
    }
    const auto [length, point] = utf8Sequence(text);
    if (length == 0) {
      out += replacement;
      // Skipping a single byte lets a valid character right after a broken sequence still be read.
      text.remove_prefix(1);
      continue;
    }
    if (point < 0x20 || point == 0x7F) {
      escape(out, "\\x%02X", static_cast<unsigned>(point));
    } else if (point >= 0x80 && point <= 0x9F) {
      escape(out, "\\u%04X", static_cast<unsigned>(point));
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string printableJson(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(json[i]);
    const auto next = i + 1 < json.size() ? static_cast<std::uint8_t>(json[i + 1]) : 0u;
    if (byte == 0x7F) {
      out += "\\u007f";
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // After C2 the second byte equals the code point: C2 9B is U+009B.
      escape(out, "\\u%04x", next);
      ++i;
    } else {
      out += json[i];
    }
  }
  return out;
}

}  // namespace host
