#pragma once

// Where `hote-widgets galerie --html` writes: a new folder beside the target, filled, then put in
// place of the target; an earlier gallery there is removed, file by file. Every step works on
// descriptors of the folders it checked, never on their paths again, and follows no link: a name
// swapped for a link while the gallery is drawn is refused, and nothing of another folder is
// touched. Failures throw `Impossible` with their French sentence.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "plateforme/descripteur.hpp"
#include "plateforme/impossible.hpp"

namespace hote {

using plateforme::Descripteur;
using plateforme::Impossible;

// The file that says a folder holds a gallery of this host, and what it says: only a regular
// file of the running user, with exactly this line, makes a folder an earlier gallery.
inline const std::string marqueDeGalerie = ".galerie-hote-widgets";
inline const std::string texteDeLaMarque =
    "Ce dossier est une galerie écrite par hote-widgets, qui le remplace à chaque fois.\n";

// Whether `nom` is a file a gallery is made of (its page, its pictures, its mark).
bool fichierDeGalerie(const std::string& nom);

// Removes from the open folder `dossier` the regular files whose names a gallery uses, by their
// names in that folder: a link, a folder or any other file stays.
void viderGalerie(int dossier);

class Chantier {
 public:
  // Checks `cible`: absent, an empty folder or an earlier gallery holding nothing but its own
  // files; anything else is the user's, refused. Then makes the new folder beside it.
  explicit Chantier(const std::filesystem::path& cible);
  // Unless it was put in place, the new folder goes, with what was written into it.
  ~Chantier();
  Chantier(const Chantier&) = delete;
  Chantier& operator=(const Chantier&) = delete;

  // `nom` is a plain file name the host chose, never a path.
  void ecrire(const std::string& nom, std::string_view octets) const;
  // The new folder takes the target's place, unless the target or its folder is no longer the
  // one checked.
  void installer();

 private:
  struct Identite {
    dev_t peripherique = 0;
    ino_t inode = 0;
    bool operator==(const Identite&) const = default;
  };
  enum class Cible { absente, vide, galerie };

  std::filesystem::path lieu_;
  std::filesystem::path parent_;
  std::string nom_;
  // The target's folder, as the user named it: whether it was a link, what it was.
  Descripteur dossierParent_;
  Identite parentVu_;
  bool parentLien_ = false;
  Cible cible_ = Cible::absente;
  // The folder found at the target, when one was.
  Descripteur dossierCible_;
  Identite cibleVue_;
  std::string nomTravail_;
  Descripteur travail_;
  Identite travailVu_;
  bool installe_ = false;

  [[noreturn]] void change(bool parent) const;
  [[noreturn]] void echec() const;
  void retirerSiLeMeme(const std::string& nom, Identite attendue) const;
};

}  // namespace hote
