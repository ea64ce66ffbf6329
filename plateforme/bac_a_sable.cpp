#include "plateforme/bac_a_sable.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "host/printable.hpp"
#include "model/lecture.hpp"
#include "plateforme/filtre_appels.hpp"
#include "plateforme/installation.hpp"

namespace plateforme {
namespace fs = std::filesystem;

namespace {

std::string entreGuillemets(const fs::path& chemin) {
  return "« " + host::printable(chemin.string()) + " »";
}

// The system's own files a dynamically linked program needs, read-only; the top-level links of
// a merged /usr stay links.
void fichiersSysteme(std::vector<std::string>& bwrap) {
  bwrap.insert(bwrap.end(), {"--ro-bind", "/usr", "/usr"});
  for (const char* dossier : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
    std::error_code erreur;
    if (fs::is_symlink(dossier, erreur)) {
      bwrap.insert(bwrap.end(), {"--symlink", fs::read_symlink(dossier, erreur).string(), dossier});
    } else if (fs::is_directory(dossier, erreur)) {
      bwrap.insert(bwrap.end(), {"--ro-bind", dossier, dossier});
    }
  }
  // How to look users up, and the local time zone.
  for (const char* fichier : {"/etc/nsswitch.conf", "/etc/localtime"}) {
    bwrap.insert(bwrap.end(), {"--ro-bind-try", fichier, fichier});
  }
}

void environnementMinimal(std::vector<std::string>& bwrap, const fs::path& maison) {
  bwrap.push_back("--clearenv");
  bwrap.insert(bwrap.end(), {"--setenv", "HOME", maison.string()});
  // The time zone, and the options of an instrumented build, if set: nothing else.
  for (const char* variable :
       {"TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* valeur = std::getenv(variable))
      bwrap.insert(bwrap.end(), {"--setenv", variable, valeur});
  }
}

struct Identite {
  std::string nom;
  uid_t uid;
  gid_t gid;
};

// Who the program is: the host's own user, or "nobody" for a host run as root, inside the sandbox
// and outside it alike, so that nothing in the sandbox is root outside (which would own the
// device nodes and kernel settings it sees, and escape the per-user limits).
Identite identiteDansLeBac() {
  std::vector<char> tampon(16384);
  passwd trouvee{};
  passwd* resultat = nullptr;
  if (geteuid() != 0) {
    const bool connu =
        getpwuid_r(getuid(), &trouvee, tampon.data(), tampon.size(), &resultat) == 0 && resultat &&
        resultat->pw_name && *resultat->pw_name;
    return Identite{connu ? resultat->pw_name : "utilisateur", getuid(), getgid()};
  }
  if (getpwnam_r("nobody", &trouvee, tampon.data(), tampon.size(), &resultat) == 0 && resultat &&
      resultat->pw_uid != 0 && resultat->pw_gid != 0) {
    return Identite{"nobody", resultat->pw_uid, resultat->pw_gid};
  }
  return Identite{"nobody", 65534, 65534};
}

// The user database the program sees: one line, its own, with the home the host used, so that
// it looks for the shared folder where the host mounted it, with or without an entry outside.
Descripteur baseUtilisateurs(const Identite& identite, const fs::path& maison) {
  const auto& [nom, uid, gid] = identite;
  const auto ligne = nom + ":x:" + std::to_string(uid) + ":" + std::to_string(gid) +
                     "::" + maison.string() + ":/usr/sbin/nologin\n";
  Descripteur fichier{memfd_create("passwd", MFD_CLOEXEC)};
  if (!fichier ||
      write(fichier.fd(), ligne.data(), ligne.size()) != static_cast<ssize_t>(ligne.size()) ||
      lseek(fichier.fd(), 0, SEEK_SET) != 0) {
    throw Impossible{"Impossible de préparer la base des utilisateurs du bac à sable."};
  }
  return fichier;
}

// A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash in octal.
std::string sansOctal(std::string_view texte) {
  std::string sortie;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] == '\\' && i + 3 < texte.size()) {
      const auto chiffres = texte.substr(i + 1, 3);
      if (chiffres.find_first_not_of("01234567") == std::string_view::npos) {
        sortie += static_cast<char>(((chiffres[0] - '0') << 6) | ((chiffres[1] - '0') << 3) |
                                    (chiffres[2] - '0'));
        i += 3;
        continue;
      }
    }
    sortie += texte[i];
  }
  return sortie;
}

// File systems of the kernel's own (processes, devices, terminals, control groups, tracing):
// mounted in a sandbox, they would hand over far more than files.
bool systemeDuNoyau(decltype(statfs::f_type) type) {
  constexpr unsigned long noyau[] = {PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEVPTS_SUPER_MAGIC,
                                     CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,
                                     TRACEFS_MAGIC,      SECURITYFS_MAGIC,    BPF_FS_MAGIC};
  return std::find(std::begin(noyau), std::end(noyau), static_cast<unsigned long>(type)) !=
         std::end(noyau);
}

// The shared folder, opened once: the descriptor checked is the one bwrap mounts, so the folder
// cannot be swapped for another in between. Bind mounts take what is mounted below the folder
// too, so a folder that holds other file systems (the root, /run with its sockets) would hand
// the program far more than one folder.
Descripteur dossierMontable(const fs::path& dossier) {
  Descripteur fd{open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  if (!fd) throw Impossible{"Le dossier " + entreGuillemets(dossier) + " n’existe pas."};
  const auto refus = [&](const std::string& raison) {
    return Impossible{"Le dossier " + entreGuillemets(dossier) +
                      " ne peut pas être monté dans le bac à sable : " + raison + "."};
  };
  struct statfs systeme {};
  if (fstatfs(fd.fd(), &systeme) != 0) throw refus("il ne peut pas être examiné");
  if (systemeDuNoyau(systeme.f_type)) throw refus("c’est un système de fichiers du noyau");
  std::error_code erreur;
  const auto reel = fs::read_symlink("/proc/self/fd/" + std::to_string(fd.fd()), erreur);
  if (erreur) throw refus("il ne peut pas être examiné");
  if (reel == "/") throw refus("c’est la racine du système");

  std::ifstream montages("/proc/self/mountinfo");
  if (!montages) throw refus("les montages du système ne peuvent pas être lus");
  const auto prefixe = reel.string() + "/";
  for (std::string ligne; std::getline(montages, ligne);) {
    // Fields: id, parent, major:minor, root, mount point, ...
    std::size_t debut = 0;
    for (int champ = 0; champ < 4 && debut != std::string::npos; ++champ) {
      debut = ligne.find(' ', debut);
      if (debut != std::string::npos) ++debut;
    }
    if (debut == std::string::npos) continue;
    const auto point =
        sansOctal(std::string_view(ligne).substr(debut, ligne.find(' ', debut) - debut));
    if (point.starts_with(prefixe)) {
      throw refus("un autre système de fichiers y est monté, en " + entreGuillemets(point));
    }
  }
  return fd;
}

}  // namespace

uid_t uidDuProgramme() {
  return identiteDansLeBac().uid;
}

namespace {

// The home the system will look in, and the shared folder's place in it.
struct Maison {
  fs::path maison;
  fs::path partage;
};

Maison maisonDuBac() {
  // Where the system will look: the folder of the snapshot file, under the user's home.
  const auto dossierDonne = crm::Partage::fichier().parent_path();
  const auto maisonDonnee = dossierDonne.parent_path().parent_path().parent_path();
  const auto maison = maisonDonnee.lexically_normal();
  if (!maison.is_absolute()) {
    throw Impossible{"Le dossier personnel " + entreGuillemets(maisonDonnee) +
                     " n’est pas un chemin absolu."};
  }
  // "/", however written ("/.", a link to it): its empty stand-in would cover the whole system.
  std::error_code erreur;
  const auto reelle = fs::weakly_canonical(maison, erreur);
  if (maison == "/" || (!erreur && reelle == "/")) {
    throw Impossible{"Le dossier personnel " + entreGuillemets(maison) +
                     " ne peut pas accueillir le dossier partagé : le bac à sable le remplace par "
                     "un dossier vide, ce qui cacherait tout le système."};
  }
  return {maison, maison / dossierDonne.lexically_relative(maisonDonnee)};
}

// A descriptor handed to the command at its own number, which its options name.
std::string transmettre(Commande& lancement, Descripteur fd) {
  const auto numero = std::to_string(fd.fd());
  lancement.transmis.push_back(std::move(fd));
  return numero;
}

// The strict sandbox's identity, filter, system files, user database and environment; true for
// a root host, which starts bwrap as the program's user.
bool optionsStrictes(Commande& lancement, const fs::path& maison) {
  if (maison.string().find_first_of(":\n") != std::string::npos) {
    throw Impossible{"Le dossier personnel " + entreGuillemets(maison) +
                     " contient « : » ou un saut de ligne, qu’une base d’utilisateurs ne peut "
                     "pas contenir."};
  }
  auto& bwrap = lancement.arguments;
  const auto identite = identiteDansLeBac();
  const bool root = geteuid() == 0;
  lancement.environnement = std::vector<std::string>{};
  if (root) lancement.compte = Compte{identite.uid, identite.gid};
  bwrap.insert(bwrap.end(), {"--unshare-user", "--disable-userns", "--uid",
                             std::to_string(identite.uid), "--gid", std::to_string(identite.gid)});
  bwrap.insert(bwrap.end(), {"--seccomp", transmettre(lancement, filtreAppels())});
  fichiersSysteme(bwrap);
  bwrap.insert(bwrap.end(),
               {"--ro-bind-data", transmettre(lancement, baseUtilisateurs(identite, maison)),
                "/etc/passwd"});
  environnementMinimal(bwrap, maison);
  bwrap.insert(bwrap.end(), {"--chdir", "/"});
  return root;
}

void monterPartage(Commande& lancement, const BacASable& bac, const fs::path& partage, bool root) {
  auto dossier = dossierMontable(*bac.dossierPartage);
  auto& bwrap = lancement.arguments;
  if (root) {
    lancement.relais.push_back({std::move(dossier), std::string(dossierRelais) + "/partage"});
    bwrap.insert(bwrap.end(), {bac.partageEnEcriture ? "--bind" : "--ro-bind",
                               std::string(dossierRelais) + "/partage", partage.string()});
  } else {
    bwrap.insert(bwrap.end(), {bac.partageEnEcriture ? "--bind-fd" : "--ro-bind-fd",
                               transmettre(lancement, std::move(dossier)), partage.string()});
  }
}

// The program, bound after the empty folders; by its descriptor, so that the sandbox's user
// need not reach the folder it was built or installed in. The command, with its path inside.
std::vector<std::string> monterProgramme(Commande& lancement, const BacASable& bac,
                                         std::vector<std::string> commande, bool root) {
  Descripteur programme{open(bac.programme.c_str(), O_PATH | O_CLOEXEC)};
  struct stat etat {};
  if (!programme || fstat(programme.fd(), &etat) != 0 || !S_ISREG(etat.st_mode)) {
    throw Impossible{extensionIntrouvable(bac.programme)};
  }
  const auto dedans = (fs::path(dossierDuProgramme) / bac.programme.filename()).string();
  auto& bwrap = lancement.arguments;
  if (root) {
    lancement.relais.push_back({std::move(programme), std::string(dossierRelais) + "/programme"});
    bwrap.insert(bwrap.end(), {"--ro-bind", std::string(dossierRelais) + "/programme", dedans});
  } else {
    bwrap.insert(bwrap.end(),
                 {"--ro-bind-fd", transmettre(lancement, std::move(programme)), dedans});
  }
  if (!commande.empty() && commande.front() == bac.programme.string()) commande.front() = dedans;
  return commande;
}

// bwrap's options from a descriptor: the sandbox's first process is a copy of bwrap, and its
// command line is readable inside; what follows is the command, with the sandbox's own paths.
void optionsParDescripteur(Commande& lancement, const std::vector<std::string>& commande) {
  auto& bwrap = lancement.arguments;
  std::string suite;
  for (auto argument = bwrap.begin() + 1; argument != bwrap.end(); ++argument) {
    if (argument->find('\0') != std::string::npos) {
      throw Impossible{"Un argument du bac à sable contient un caractère nul."};
    }
    suite += *argument;
    suite += '\0';
  }
  Descripteur arguments{memfd_create("arguments-bwrap", MFD_CLOEXEC)};
  if (!arguments ||
      write(arguments.fd(), suite.data(), suite.size()) != static_cast<ssize_t>(suite.size()) ||
      lseek(arguments.fd(), 0, SEEK_SET) != 0) {
    throw Impossible{"Impossible de préparer les arguments du bac à sable."};
  }
  bwrap = {"bwrap", "--args", transmettre(lancement, std::move(arguments)), "--"};
  bwrap.insert(bwrap.end(), commande.begin(), commande.end());
}

}  // namespace

Commande commandeBwrap(const BacASable& bac, const std::vector<std::string>& commande) {
  const auto [maison, partage] = maisonDuBac();
  // A root host starts bwrap as the program's unprivileged user, which cannot reach root's
  // folders: what bwrap binds from the host is first bound, by descriptor, into a relay folder
  // of the command's own (`Commande::relais`).
  bool root = false;
  Commande lancement;
  lancement.arguments = {"bwrap",         "--unshare-all", "--die-with-parent",
                         "--new-session", "--cap-drop",    "ALL"};
  auto& bwrap = lancement.arguments;
  if (bac.strict) {
    root = optionsStrictes(lancement, maison);
  } else {
    bwrap.insert(bwrap.end(), {"--ro-bind", "/", "/", "--tmpfs", "/tmp"});
  }
  bwrap.insert(bwrap.end(), {"--dev", "/dev", "--proc", "/proc"});
  if (bac.strict) bwrap.insert(bwrap.end(), {"--remount-ro", "/proc"});
  bwrap.insert(bwrap.end(), {"--tmpfs", maison.string()});
  if (bac.dossierPartage) monterPartage(lancement, bac, partage, root);
  // A test also keeps the folder it runs in.
  auto lancee = commande;
  if (bac.strict) {
    lancee = monterProgramme(lancement, bac, commande, root);
  } else if (!commande.empty()) {
    std::error_code erreur;
    const auto dossierProgramme = fs::absolute(commande.front(), erreur).parent_path().string();
    const auto courant = fs::current_path(erreur).string();
    bwrap.insert(bwrap.end(), {"--ro-bind-try", dossierProgramme, dossierProgramme, "--ro-bind-try",
                               courant, courant, "--chdir", courant});
  }
  // bwrap says on this pipe when the command has started: what fails before is the sandbox.
  int statut[2];
  if (pipe2(statut, O_CLOEXEC) != 0) throw Impossible{"Impossible de créer un tube."};
  lancement.statut = Descripteur{statut[0]};
  bwrap.insert(bwrap.end(), {"--json-status-fd", transmettre(lancement, Descripteur{statut[1]})});
  if (!bac.strict) {
    bwrap.push_back("--");
    bwrap.insert(bwrap.end(), commande.begin(), commande.end());
    return lancement;
  }
  // Once everything is in place, the sandbox's own tmpfs folders become read-only too: the
  // program never writes, and files it wrote there would take the host's memory unbounded.
  bwrap.insert(bwrap.end(),
               {"--remount-ro", maison.string(), "--remount-ro", "/dev", "--remount-ro", "/"});
  optionsParDescripteur(lancement, lancee);
  return lancement;
}

}  // namespace plateforme
