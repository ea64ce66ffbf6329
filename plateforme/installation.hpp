#pragma once

// Where a program of the system finds the rest of its installation: the extension and the
// rounded font's folder, relative to the program's own folder, as installed (bin/,
// libexec/widgets-crm/, share/widgets-crm/fonts/) and as built (the build tree mirrors it).
// Nothing absolute of the building machine is compiled in.

#include <filesystem>
#include <optional>
#include <string>

namespace plateforme {

struct Installation {
  std::filesystem::path extension;  // the extension program
  std::filesystem::path polices;    // the folder of the fonts the toolkit brings

  // The installation around the program at `programme` (its own file, links resolved).
  static Installation autourDe(const std::filesystem::path& programme);
  // The running program's, found through /proc/self/exe, so that a link to it (/usr/bin/…)
  // still leads to its own folder; absent when the kernel does not say where it is: never
  // guessed from the current folder, whose owner would then supply the extension and fonts.
  static std::optional<Installation> duProgramme();
};

// The running program's own path, as /proc/self/exe names it; a program replaced while it runs
// (a package's upgrade) is named by the path it was started from. Absent when unreadable.
std::optional<std::filesystem::path> programmeCourant();

// The sentence a host says when it cannot tell where it is installed.
inline constexpr const char* emplacementInconnu =
    "L’emplacement de ce programme est inconnu : /proc n’est pas monté.";

// The sentence a host says when its extension is not a file at `extension`.
std::string extensionIntrouvable(const std::filesystem::path& extension);

// What the user can do about a missing part of the installation, ending its sentence.
inline constexpr const char* conseilInstallation =
    "réinstallez widgets-crm, ou reconstruisez-le depuis ses sources";

}  // namespace plateforme
