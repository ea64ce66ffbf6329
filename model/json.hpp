#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/instantane.hpp"
#include "model/refus.hpp"

namespace crm {

// Decoding and encoding of the records Instantane, EspaceWidget, ChiffreWidget, LigneWidget and
// AlerteWidget. Decoding is strict: keys exactly as the fields, required keys present and not
// null, types exact, unknown keys skipped, and one bad value refuses the whole document.
template <class Record>
OuRefus<Record> decoder(std::string_view json);

// The same without a copy, for a buffer that has `rembourrageJson` zero bytes after `json`:
// simdjson reads them, and takes a "}" there for one more token of a document that closes more
// than it opens, which changes how it is refused.
inline constexpr std::size_t rembourrageJson = 64;
template <class Record>
OuRefus<Record> decoderRembourre(std::string_view json);

// The record as compact JSON text: every field under its own key, in field order; absent
// optional fields are left out; text that is not UTF-8 becomes U+FFFD.
template <class Record>
std::string encoder(const Record& record);
// A text as a JSON string, appended to `sortie`: escaped as nlohmann's writer does, bytes that
// are not UTF-8 replaced by U+FFFD.
void ecrireTexte(const std::string& texte, std::string& sortie);

// The same, appended to `sortie`, for a record written inside a larger document.
template <class Record>
void encoder(const Record& record, std::string& sortie);

}  // namespace crm
