/*
 * Writes files by way of a temporary neighbour and a rename, and clears away temporaries that were
 * left behind. ecrireFichier opens the parent folder and hands its descriptor to ecrireDans, which
 * does the work relative to it. The name pattern made in ecrireDans is the one nomProvisoire
 * recognises and retirerProvisoiresPerimes relies on, so the three must change together.
 */
#include "plateforme/ecriture.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "host/printable.hpp"
#include "plateforme/impossible.hpp"

namespace plateforme {
namespace {

namespace fs = std::filesystem;

std::string cite(const fs::path& chemin) {
  return "« " + host::printable(chemin.string()) + " »";
}

// Writes into a fresh file of the folder `dossier`, then renames it to `nom`.
void ecrireDansDossier(int dossier, const fs::path& chemin, const std::string& nom,
                       std::string_view octets) {
  if (!ecrireDans(dossier, nom, octets, {})) {
    throw Impossible{"Le fichier " + cite(chemin) + " ne peut pas être écrit."};
  }
}

}  // namespace

bool ecrireDans(int dossier, const std::string& nom, std::string_view octets, Ecriture ecriture) {
  std::random_device hasard;
  std::string provisoire;
  int fd = -1;
  // Only a name already taken is worth another draw, up to 16 times; any other error would come
  // back, so it ends the loop.
  for (int essai = 0; fd < 0 && essai < 16; ++essai) {
    provisoire = "." + nom + "." + std::to_string(hasard()) + ".part";
    fd = openat(dossier, provisoire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                ecriture.mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  bool ecrit = true;
  while (ecrit && !octets.empty()) {
    const auto n = ::write(fd, octets.data(), octets.size());
    // An interrupted write put nothing down and is retried. A short write is normal: the loop goes
    // on with the remaining bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ecrit = false;
    } else {
      octets.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  if (ecriture.durable) ecrit = ecrit && fsync(fd) == 0;
  // close stands on the left so that it runs even after a failed write, and its own error counts
  // as a failure too.
  ecrit = ::close(fd) == 0 && ecrit;
  if (!ecrit || renameat(dossier, provisoire.c_str(), dossier, nom.c_str()) != 0) {
    unlinkat(dossier, provisoire.c_str(), 0);
    return false;
  }
  // The file is in place; some file systems cannot sync a folder, and the rename is then as
  // durable as they make it.
  if (ecriture.durable) fsync(dossier);
  return true;
}

bool nomProvisoire(std::string_view fichier, std::string_view nom) {
  const std::string_view fin = ".part";
  // The minimum length keeps the indexing in range and the subtraction below from wrapping. For
  // "a.png", ".a.png.7.part" has 13 characters, and 13 - 2 - 5 - 5 leaves one digit.
  if (fichier.size() < nom.size() + 2 + fin.size() || fichier[0] != '.' ||
      fichier.substr(1, nom.size()) != nom || fichier[1 + nom.size()] != '.' ||
      !fichier.ends_with(fin)) {
    return false;
  }
  const auto chiffres =
      fichier.substr(2 + nom.size(), fichier.size() - 2 - nom.size() - fin.size());
  // The writer's number is an unsigned int, written in decimal.
  return !chiffres.empty() && chiffres.size() <= 10 &&
         std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void retirerProvisoiresPerimes(int dossier, std::string_view nom, std::chrono::seconds age) {
  // A descriptor of its own for the listing, which closedir closes.
  const int copie = fcntl(dossier, F_DUPFD_CLOEXEC, 0);
  if (copie < 0) return;
  DIR* liste = fdopendir(copie);
  if (liste == nullptr) {
    ::close(copie);
    return;
  }
  // The duplicate shares its read position with dossier, so an earlier listing could have left it
  // at the end.
  rewinddir(liste);
  // Names are gathered first and removed after the listing, so the folder is not changed while it
  // is read.
  std::vector<std::string> perimes;
  const auto avant = std::chrono::system_clock::now() - age;
  while (const dirent* entree = readdir(liste)) {
    if (!nomProvisoire(entree->d_name, nom)) continue;
    // Without following links, a link is seen as itself and fails the regular-file test. A file
    // that vanished meanwhile is skipped.
    struct stat etat {};
    if (fstatat(dossier, entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(etat.st_mode)) {
      continue;
    }
    const auto modifie = std::chrono::system_clock::time_point{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds{etat.st_mtim.tv_sec} +
            std::chrono::nanoseconds{etat.st_mtim.tv_nsec})};
    if (modifie <= avant) perimes.push_back(entree->d_name);
  }
  closedir(liste);
  // The name is removed, never what a link would point to.
  for (const auto& perime : perimes) unlinkat(dossier, perime.c_str(), 0);
}

void ecrireFichier(const fs::path& fichier, std::string_view octets) {
  const auto nom = fichier.filename();
  // A path ending in a slash, such as "images/", has an empty file name and is refused here.
  if (nom.empty() || nom == "." || nom == "..") {
    throw Impossible{cite(fichier) + " ne nomme pas un fichier."};
  }
  // A bare "a.png" has an empty parent, which open would reject, so "." stands for the current
  // folder.
  const auto parent = fichier.parent_path().empty() ? fs::path(".") : fichier.parent_path();
  const int dossier = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dossier < 0) {
    throw Impossible{"Le dossier de " + cite(fichier) +
                     " n’existe pas ou ne peut pas être ouvert."};
  }
  // The folder is a plain int that nothing closes on its own, so a throw must close it on the way
  // out.
  try {
    ecrireDansDossier(dossier, fichier, nom.string(), octets);
  } catch (...) {
    ::close(dossier);
    throw;
  }
  ::close(dossier);
}

}  // namespace plateforme
