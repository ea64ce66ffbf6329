#pragma once

#include <string>
#include <string_view>

namespace plateforme {

// Whether `texte` is well-formed UTF-8 throughout.
bool utf8Valide(std::string_view texte);

// `texte` made safe to print on a terminal: control characters (C0, DEL, C1) written as
// escapes (\x1B, \u009B) so that none can move the cursor, retitle the window or recolour it,
// and bytes that are not UTF-8 replaced by U+FFFD.
std::string affichable(std::string_view texte);

// The same inside JSON text already serialised: only its strings can hold such characters,
// and there they become \u escapes, so the JSON stays the same value.
std::string jsonAffichable(std::string_view json);

}  // namespace plateforme
