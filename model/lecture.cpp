#include "model/lecture.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/json.hpp"

namespace crm {
namespace {

std::filesystem::path dossierPersonnel() {
  const long suggere = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> tampon(suggere > 0 ? static_cast<std::size_t>(suggere) : 1024);
  passwd entree{};
  passwd* trouvee = nullptr;
  int erreur = 0;
  while ((erreur = getpwuid_r(getuid(), &entree, tampon.data(), tampon.size(), &trouvee)) ==
             ERANGE &&
         tampon.size() < (std::size_t{1} << 20)) {
    tampon.resize(tampon.size() * 2);
  }
  // An empty home in the entry is still the entry's answer: only a missing one falls back.
  if (erreur == 0 && trouvee != nullptr && trouvee->pw_dir != nullptr) return trouvee->pw_dir;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  return "/";
}

// Closes the descriptor whatever way the read ends.
struct Descripteur {
  int fd;
  ~Descripteur() {
    if (fd >= 0) close(fd);
  }
};

// The bytes of a file, with `rembourrageJson` spare bytes after them for the decoder, zeroed as
// it needs them.
struct Octets {
  std::unique_ptr<char[]> donnees;
  std::size_t taille = 0;
};

// A regular file of fewer than `tailleRefusee` bytes, read whole.
OuRefus<Octets> contenu(const std::filesystem::path& chemin) {
  // stat before open, so that a device or a pipe is never even opened.
  struct stat infos {};
  if (stat(chemin.c_str(), &infos) != 0) {
    return Refus{
        errno == ENOENT || errno == ENOTDIR ? Probleme::fichierAbsent : Probleme::illisible, {}};
  }
  if (!S_ISREG(infos.st_mode)) return Refus{Probleme::pasUnFichier, {}};

  const Descripteur fichier{open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (fichier.fd < 0) return Refus{Probleme::illisible, {}};
  if (fstat(fichier.fd, &infos) != 0) return Refus{Probleme::illisible, {}};
  if (!S_ISREG(infos.st_mode)) return Refus{Probleme::pasUnFichier, {}};
  const auto annonce = static_cast<std::size_t>(infos.st_size);
  if (annonce >= tailleRefusee) return Refus{Probleme::tropGros, {}};

  // The size announced is a hint: the file may change while it is read, so read until the end
  // and stop as soon as the limit is reached.
  std::size_t capacite = annonce + 1;
  Octets octets{std::make_unique_for_overwrite<char[]>(capacite + rembourrageJson), 0};
  for (;;) {
    if (octets.taille == capacite) {
      if (capacite >= tailleRefusee) return Refus{Probleme::tropGros, {}};
      capacite = std::min(capacite * 2, tailleRefusee);
      auto plusGrand = std::make_unique_for_overwrite<char[]>(capacite + rembourrageJson);
      std::copy_n(octets.donnees.get(), octets.taille, plusGrand.get());
      octets.donnees = std::move(plusGrand);
    }
    const auto n = read(fichier.fd, octets.donnees.get() + octets.taille, capacite - octets.taille);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Refus{Probleme::illisible, {}};
    }
    if (n == 0) {
      std::fill_n(octets.donnees.get() + octets.taille, rembourrageJson, '\0');
      return octets;
    }
    octets.taille += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::filesystem::path Partage::fichier() {
  return dossierPersonnel() / "Library/Application Support/CRM-Korvane-Widgets/" / "donnees.json";
}

OuRefus<Instantane> lire(const std::filesystem::path& chemin) {
  const auto octets = contenu(chemin);
  if (const auto* refus = std::get_if<Refus>(&octets)) return *refus;
  const auto& lus = std::get<Octets>(octets);
  auto instantane = decoderRembourre<Instantane>({lus.donnees.get(), lus.taille});
  if (const auto* decode = std::get_if<Instantane>(&instantane); decode && decode->version != 1) {
    return Refus{Probleme::versionInconnue, "version"};
  }
  return instantane;
}

std::optional<Instantane> lireInstantane() {
  auto lu = lire(Partage::fichier());
  if (auto* instantane = std::get_if<Instantane>(&lu)) return std::move(*instantane);
  return std::nullopt;
}

}  // namespace crm
