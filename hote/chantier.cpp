#include "hote/chantier.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <random>

#include "host/printable.hpp"
#include "plateforme/ecriture.hpp"

namespace hote {
namespace {

using plateforme::ecrireDans;

namespace fs = std::filesystem;

std::string cite(const fs::path& chemin) {
  return "« " + host::printable(chemin.string()) + " »";
}

// What `nom` of the open folder is, never through a link: nothing when it cannot be examined.
std::optional<struct stat> etat(int dossier, const std::string& nom) {
  struct stat s {};
  if (fstatat(dossier, nom.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return s;
}

struct FermeDossier {
  void operator()(DIR* flux) const { closedir(flux); }
};

// Calls `chaque` with each name of the open folder but "." and ".."; whether it read them all.
// Names removed meanwhile are skipped or not, the others all come.
template <typename Chaque>
bool parcourir(int dossier, Chaque&& chaque) {
  // A descriptor of its own, so that reading moves nothing of `dossier`.
  const int fd = openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::unique_ptr<DIR, FermeDossier> flux{fdopendir(fd)};
  if (!flux) {
    ::close(fd);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entree = readdir(flux.get());
    if (entree == nullptr) return errno == 0;
    const std::string nom = entree->d_name;
    if (nom != "." && nom != "..") chaque(nom);
  }
}

// Whether the open folder holds this host's mark: a regular file, not a link, of the running
// user, saying exactly its line. Read without waiting, lest a pipe under that name hang the host.
bool marquee(int dossier) {
  const Descripteur fd{openat(dossier, marqueDeGalerie.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  struct stat s {};
  if (!fd || fstat(fd.fd(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != geteuid() ||
      static_cast<std::size_t>(s.st_size) != texteDeLaMarque.size()) {
    return false;
  }
  // One byte more than the line, to see a file that grew since.
  std::string lu(texteDeLaMarque.size() + 1, '\0');
  std::size_t n = 0;
  while (n < lu.size()) {
    const auto r = pread(fd.fd(), lu.data() + n, lu.size() - n, static_cast<off_t>(n));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    n += static_cast<std::size_t>(r);
  }
  lu.resize(n);
  return lu == texteDeLaMarque;
}

}  // namespace

bool fichierDeGalerie(const std::string& nom) {
  return nom == marqueDeGalerie || nom == "index.html" || nom == "planche.png" ||
         (nom.starts_with("widget") && nom.ends_with(".png") &&
          nom.find_first_not_of("widget0123456789-abcdefghijklmnopqrstuvwxyz.") ==
              std::string::npos);
}

void viderGalerie(int dossier) {
  parcourir(dossier, [&](const std::string& nom) {
    const auto s = etat(dossier, nom);
    // Swapped for a link since, the name goes and not what it points to: unlinkat never
    // follows one.
    if (fichierDeGalerie(nom) && s && S_ISREG(s->st_mode)) unlinkat(dossier, nom.c_str(), 0);
  });
}

Chantier::Chantier(const fs::path& chemin) {
  const auto absolu = fs::absolute(chemin).lexically_normal();
  lieu_ = absolu.has_filename() ? absolu : absolu.parent_path();
  parent_ = lieu_.parent_path();
  nom_ = lieu_.filename().string();
  const auto contientAutreChose = [&] {
    throw Impossible{"Le dossier " + cite(lieu_) +
                     " contient autre chose qu’une galerie : choisissez un dossier vide ou "
                     "nouveau."};
  };
  if (nom_.empty()) contientAutreChose();

  // The folder the user named holds the target, through links of their own if they named
  // them; what it was is checked again before the gallery goes in.
  dossierParent_ = Descripteur{open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat s {};
  if (!dossierParent_ || fstat(dossierParent_.fd(), &s) != 0) {
    throw Impossible{"Le dossier de " + cite(lieu_) + " n’existe pas ou ne peut pas être ouvert."};
  }
  parentVu_ = {s.st_dev, s.st_ino};
  parentLien_ = lstat(parent_.c_str(), &s) == 0 && S_ISLNK(s.st_mode);

  const auto vu = etat(dossierParent_.fd(), nom_);
  if (!vu && errno != ENOENT) {
    throw Impossible{cite(lieu_) +
                     " existe et n’est pas un dossier : choisissez un dossier nouveau."};
  }
  if (vu) {
    if (!S_ISDIR(vu->st_mode)) {
      throw Impossible{cite(lieu_) +
                       " existe et n’est pas un dossier : choisissez un dossier nouveau."};
    }
    dossierCible_ = Descripteur{
        openat(dossierParent_.fd(), nom_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    const auto illisible = [&] {
      throw Impossible{"Le dossier " + cite(lieu_) + " ne peut pas être lu."};
    };
    if (!dossierCible_ || fstat(dossierCible_.fd(), &s) != 0) illisible();
    cibleVue_ = {s.st_dev, s.st_ino};
    if (cibleVue_ != Identite{vu->st_dev, vu->st_ino}) change(false);
    // The first entry that is not a gallery's refuses the folder, however many follow.
    bool vide = true, marque = false;
    const bool lu = parcourir(dossierCible_.fd(), [&](const std::string& nom) {
      vide = false;
      if (nom == marqueDeGalerie) {
        marque = marquee(dossierCible_.fd());
        return;
      }
      const auto fichier = etat(dossierCible_.fd(), nom);
      if (!fichierDeGalerie(nom) || !fichier || !S_ISREG(fichier->st_mode)) contientAutreChose();
    });
    if (!lu) illisible();
    if (!vide && !marque) {
      throw Impossible{"Le dossier " + cite(lieu_) +
                       " n’a pas été écrit par une galerie : choisissez un dossier vide ou "
                       "nouveau."};
    }
    cible_ = vide ? Cible::vide : Cible::galerie;
  }

  nomTravail_ = "." + nom_ + "." + std::to_string(std::random_device{}()) + ".part";
  const auto cheminTravail = parent_ / nomTravail_;
  if (mkdirat(dossierParent_.fd(), nomTravail_.c_str(), 0755) != 0) {
    throw Impossible{"Le dossier " + cite(cheminTravail) + " ne peut pas être créé."};
  }
  travail_ = Descripteur{openat(dossierParent_.fd(), nomTravail_.c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  // Only the folder just made: the user's own and empty, not another put under its name.
  bool vide = true;
  if (!travail_ || fstat(travail_.fd(), &s) != 0 || s.st_uid != geteuid() ||
      !parcourir(travail_.fd(), [&](const std::string&) { vide = false; }) || !vide) {
    throw Impossible{"Le dossier " + cite(cheminTravail) + " ne peut pas être ouvert."};
  }
  travailVu_ = {s.st_dev, s.st_ino};
}

Chantier::~Chantier() {
  if (installe_) return;
  viderGalerie(travail_.fd());
  retirerSiLeMeme(nomTravail_, travailVu_);
}

void Chantier::ecrire(const std::string& nom, std::string_view octets) const {
  if (!ecrireDans(travail_.fd(), nom, octets, {})) {
    throw Impossible{"Le fichier " + cite(parent_ / nomTravail_ / nom) +
                     " ne peut pas être écrit."};
  }
}

void Chantier::change(bool parent) const {
  throw Impossible{(parent ? "Le dossier de " + cite(lieu_) : cite(lieu_)) +
                   " a changé pendant que la galerie était dessinée : rien n’a été mis en place "
                   "ni effacé."};
}

void Chantier::echec() const {
  throw Impossible{"La galerie n’a pas pu être mise en place dans " + cite(lieu_) + "."};
}

void Chantier::retirerSiLeMeme(const std::string& nom, Identite attendue) const {
  // A folder is removed only when empty, and a link never is: at worst an empty folder put
  // under that name since the check goes.
  const auto s = etat(dossierParent_.fd(), nom);
  if (s && S_ISDIR(s->st_mode) && Identite{s->st_dev, s->st_ino} == attendue) {
    unlinkat(dossierParent_.fd(), nom.c_str(), AT_REMOVEDIR);
  }
}

void Chantier::installer() {
  struct stat s {};
  if (stat(parent_.c_str(), &s) != 0 || Identite{s.st_dev, s.st_ino} != parentVu_ ||
      lstat(parent_.c_str(), &s) != 0 || S_ISLNK(s.st_mode) != static_cast<int>(parentLien_)) {
    change(true);
  }
  const int parent = dossierParent_.fd();
  const auto vu = etat(parent, nom_);
  if (cible_ == Cible::absente) {
    if (vu) change(false);
    if (renameat2(parent, nomTravail_.c_str(), parent, nom_.c_str(), RENAME_NOREPLACE) == 0 ||
        // A file system that cannot promise it: a plain rename replaces at most an empty folder.
        (errno == EINVAL && renameat(parent, nomTravail_.c_str(), parent, nom_.c_str()) == 0)) {
      installe_ = true;
      return;
    }
    if (errno == EEXIST) change(false);
    echec();
  }

  if (!vu || !S_ISDIR(vu->st_mode) || Identite{vu->st_dev, vu->st_ino} != cibleVue_) change(false);
  if (renameat2(parent, nomTravail_.c_str(), parent, nom_.c_str(), RENAME_EXCHANGE) != 0) echec();
  // Swapped between the check and the exchange: what came out is put back, and the new gallery
  // leaves with its folder.
  const auto sorti = etat(parent, nomTravail_);
  if (!sorti || Identite{sorti->st_dev, sorti->st_ino} != cibleVue_) {
    renameat2(parent, nomTravail_.c_str(), parent, nom_.c_str(), RENAME_EXCHANGE);
    change(false);
  }
  if (cible_ == Cible::vide && unlinkat(parent, nomTravail_.c_str(), AT_REMOVEDIR) != 0) {
    // Something came into the empty folder while the gallery was drawn: it stays where it was.
    renameat2(parent, nomTravail_.c_str(), parent, nom_.c_str(), RENAME_EXCHANGE);
    echec();
  }
  installe_ = true;
  if (cible_ == Cible::galerie) {
    // The earlier gallery, through the descriptor it was checked by, wherever its name went.
    viderGalerie(dossierCible_.fd());
    retirerSiLeMeme(nomTravail_, cibleVue_);
  }
}

}  // namespace hote
