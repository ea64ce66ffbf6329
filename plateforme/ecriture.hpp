#pragma once

// Files the host writes for the user (pictures, the gallery page): each written whole into a new
// file of the same folder, then renamed over its name, so that nobody sees half a file and a link
// planted under that name is replaced, never followed. `ecrireFichier` throws `Impossible` with
// the French sentence of a failure; `ecrireDans` says whether it wrote.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace plateforme {

// `fichier` written into its folder, which must exist.
void ecrireFichier(const std::filesystem::path& fichier, std::string_view octets);

// How a file is written: its mode (before the umask), and whether it must survive a crash, the
// file synced before its rename and the folder after.
struct Ecriture {
  unsigned mode = 0644;
  bool durable = false;
};

// `octets` into a fresh file of the open folder `dossier`, renamed over `nom` (a plain name):
// whether it was written. Nothing is left behind when it was not.
bool ecrireDans(int dossier, const std::string& nom, std::string_view octets, Ecriture ecriture);

// Whether `fichier` is a name `ecrireDans` gives its fresh files for `nom`:
// ".NOM.DIGITS.part".
bool nomProvisoire(std::string_view fichier, std::string_view nom);

// Removes from the open folder `dossier` what a writer of `nom` killed between its write and its
// rename left behind: regular files of that naming untouched for `age` or more, which no writer
// still at work holds. A link of that naming is never followed nor removed, nor anything else.
void retirerProvisoiresPerimes(int dossier, std::string_view nom, std::chrono::seconds age);

}  // namespace plateforme
