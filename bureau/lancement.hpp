#pragma once

// The board started when the user's session opens: the desktop entry the session reads in the
// user's autostart folder, where it is, what it says, and whether it is on; written atomically
// (a link planted under its name replaced, never followed), removed as a link would be.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bureau {

// The entry's name, the application's identifier: the session and the desktop's settings know
// the board by it.
inline constexpr const char* nomLancement = "fr.korvane.BureauWidgets.desktop";

// More than any entry a person or a desktop writes; past it the file is not read.
inline constexpr std::size_t lancementOctetsAuPlus = 64 * 1024;

// "XDG_CONFIG_HOME/autostart/fr.korvane.BureauWidgets.desktop" when that variable is absolute,
// else under "HOME/.config"; absent when neither names an absolute folder.
std::optional<std::filesystem::path> cheminLancement(const char* xdgConfigHome,
                                                     const std::filesystem::path& home);

// `programme` as one argument of an entry's Exec key: quoted when it holds a reserved character,
// "%" doubled, then escaped as every string value is. Absent when no entry can hold it (not
// UTF-8, or a control character other than a line break or a tab).
std::optional<std::string> argumentExec(std::string_view programme);

// The whole entry that starts `programme` when the session opens, `programme` its TryExec too (a
// removed program's entry is skipped by the session); absent when its path cannot be written in
// one.
std::optional<std::string> entreeLancement(const std::filesystem::path& programme);

// The text of the file at `fichier`: a regular file (through a link, as the session reads it)
// of at most `lancementOctetsAuPlus` bytes, read without waiting on a FIFO or a device. Absent
// when it cannot be read: the board then counts the entry as absent (lancement_actif.hpp).
std::optional<std::string> lireLancement(const std::filesystem::path& fichier);

// The entry for `programme` written at `fichier`, its folders created (0700) as needed; the
// French sentence when it cannot be.
std::optional<std::string> inscrireLancement(const std::filesystem::path& fichier,
                                             const std::filesystem::path& programme);

// The file at `fichier` removed (a link itself, never its target); nothing there is done. The
// French sentence when it cannot be.
std::optional<std::string> retirerLancement(const std::filesystem::path& fichier);

}  // namespace bureau
