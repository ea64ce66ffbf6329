#pragma once

// Whether the user's session will start this board from an autostart entry, read as the session
// reads it: by GLib's own key-file and desktop-entry readers, so that the board never shows an
// entry as on that the session refuses or skips.

#include <filesystem>
#include <string_view>

namespace bureau {

// Whether `texte`, an autostart entry, starts `programme` when the session opens: a valid
// desktop entry (its TryExec and its Exec's program there), not hidden (Hidden=true) nor
// disabled (X-GNOME-Autostart-enabled other than true), whose Exec's program is `programme`
// itself, named by its absolute path. An entry for a program moved or gone is off, so that
// checking writes the board's own path over it.
bool lancementActif(std::string_view texte, const std::filesystem::path& programme);

// Whether the file at `fichier` (read as lancement.hpp's `lireLancement` reads it) starts
// `programme`. A file that cannot be read counts as absent: the user sees the item unchecked
// and checking writes the board's own over it.
bool lancementInscrit(const std::filesystem::path& fichier, const std::filesystem::path& programme);

}  // namespace bureau
