#pragma once

// Files the host writes for the user (pictures, the gallery page): each written whole into a new
// file of the same folder, then renamed over its name, so that nobody sees half a file and a link
// planted under that name is replaced, never followed. Every failure throws `Impossible` with its
// French sentence.

#include <filesystem>
#include <string>
#include <string_view>

namespace plateforme {

// A folder opened to write into; created (not its parents) when absent, or, when `nouveau`,
// created and refused if it exists.
class Dossier {
 public:
  explicit Dossier(const std::filesystem::path& chemin, bool nouveau = false);
  ~Dossier();
  Dossier(const Dossier&) = delete;
  Dossier& operator=(const Dossier&) = delete;

  // `nom` is a plain file name the host chose, never a path.
  void ecrire(const std::string& nom, std::string_view octets) const;
  // Removes the file `nom` of the folder, if it is there.
  void retirer(const std::string& nom) const;

 private:
  std::filesystem::path chemin_;
  int fd_ = -1;
};

// `fichier` written into its folder, which must exist.
void ecrireFichier(const std::filesystem::path& fichier, std::string_view octets);

}  // namespace plateforme
