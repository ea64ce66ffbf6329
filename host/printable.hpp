#pragma once

// Text from outside (the snapshot, an extension's answer, a command line) made safe to quote in
// a sentence or print on a terminal. One decoder of UTF-8 serves every check and escape.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace host {

// Whether `text` is well-formed UTF-8 throughout (no overlong form, surrogate or value past
// U+10FFFF).
bool validUtf8(std::string_view text);

// `text` made safe to print: control characters (C0, DEL, C1) written as escapes (\x1B, \u009B)
// so that none can move the cursor, retitle the window or recolour it, and bytes that are not
// UTF-8 replaced by U+FFFD. Past `mostBytes` written, the rest is cut on a character boundary
// and "…" ends it.
std::string printable(std::string_view text,
                      std::size_t mostBytes = std::numeric_limits<std::size_t>::max());

// The same inside JSON text already serialised: only its strings can hold such characters, and
// there they become \u escapes, so that the JSON stays the same value.
std::string printableJson(std::string_view json);

}  // namespace host
