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

#include "model/lecture.hpp"
#include "plateforme/affichage.hpp"
#include "plateforme/filtre_appels.hpp"

namespace plateforme {
namespace fs = std::filesystem;

Descripteur& Descripteur::operator=(Descripteur&& autre) noexcept {
  if (this != &autre) {
    if (fd_ >= 0) close(fd_);
    fd_ = autre.liberer();
  }
  return *this;
}

Descripteur::~Descripteur() {
  if (fd_ >= 0) close(fd_);
}

namespace {

std::string entreGuillemets(const fs::path& chemin) {
  return "« " + affichable(chemin.string()) + " »";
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

Commande commandeBwrap(const BacASable& bac, const std::vector<std::string>& commande) {
  // Where the system will look: the folder of the snapshot file, under the user's home.
  const auto dossierDonne = crm::Partage::fichier().parent_path();
  const auto maisonDonnee = dossierDonne.parent_path().parent_path().parent_path();
  const auto maison = maisonDonnee.lexically_normal();
  const auto partage = maison / dossierDonne.lexically_relative(maisonDonnee);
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

  // A root host starts bwrap as the program's unprivileged user, which cannot reach root's
  // folders: what bwrap binds from the host is first bound, by descriptor, into a relay folder
  // of the command's own (`Commande::relais`).
  bool root = false;
  Commande lancement;
  lancement.arguments = {"bwrap",         "--unshare-all", "--die-with-parent",
                         "--new-session", "--cap-drop",    "ALL"};
  auto& bwrap = lancement.arguments;
  const auto transmettre = [&](Descripteur fd) {
    const auto numero = std::to_string(fd.fd());
    lancement.transmis.push_back(std::move(fd));
    return numero;
  };

  if (bac.strict) {
    if (maison.string().find_first_of(":\n") != std::string::npos) {
      throw Impossible{"Le dossier personnel " + entreGuillemets(maison) +
                       " contient « : » ou un saut de ligne, qu’une base d’utilisateurs ne peut "
                       "pas contenir."};
    }
    const auto identite = identiteDansLeBac();
    root = geteuid() == 0;
    lancement.environnement = std::vector<std::string>{};
    if (root) lancement.compte = Compte{identite.uid, identite.gid};
    bwrap.insert(bwrap.end(),
                 {"--unshare-user", "--disable-userns", "--uid", std::to_string(identite.uid),
                  "--gid", std::to_string(identite.gid)});
    bwrap.insert(bwrap.end(), {"--seccomp", transmettre(filtreAppels())});
    fichiersSysteme(bwrap);
    bwrap.insert(bwrap.end(), {"--ro-bind-data", transmettre(baseUtilisateurs(identite, maison)),
                               "/etc/passwd"});
    environnementMinimal(bwrap, maison);
    bwrap.insert(bwrap.end(), {"--chdir", "/"});
  } else {
    bwrap.insert(bwrap.end(), {"--ro-bind", "/", "/", "--tmpfs", "/tmp"});
  }
  bwrap.insert(bwrap.end(), {"--dev", "/dev", "--proc", "/proc"});
  if (bac.strict) bwrap.insert(bwrap.end(), {"--remount-ro", "/proc"});
  bwrap.insert(bwrap.end(), {"--tmpfs", maison.string()});
  if (bac.dossierPartage) {
    auto dossier = dossierMontable(*bac.dossierPartage);
    if (root) {
      lancement.relais.push_back({std::move(dossier), std::string(dossierRelais) + "/partage"});
      bwrap.insert(bwrap.end(), {bac.partageEnEcriture ? "--bind" : "--ro-bind",
                                 std::string(dossierRelais) + "/partage", partage.string()});
    } else {
      bwrap.insert(bwrap.end(), {bac.partageEnEcriture ? "--bind-fd" : "--ro-bind-fd",
                                 transmettre(std::move(dossier)), partage.string()});
    }
  }
  // The program, bound after the empty folders; by its descriptor, so that the sandbox's user
  // need not reach the folder it was built or installed in. A test also keeps the folder it runs
  // in.
  auto lancee = commande;
  if (bac.strict) {
    Descripteur programme{open(bac.programme.c_str(), O_PATH | O_CLOEXEC)};
    struct stat etat {};
    if (!programme || fstat(programme.fd(), &etat) != 0 || !S_ISREG(etat.st_mode)) {
      throw Impossible{"L’extension est introuvable : " + entreGuillemets(bac.programme) +
                       " n’est pas un fichier."};
    }
    const auto dedans = (fs::path(dossierDuProgramme) / bac.programme.filename()).string();
    if (root) {
      lancement.relais.push_back({std::move(programme), std::string(dossierRelais) + "/programme"});
      bwrap.insert(bwrap.end(), {"--ro-bind", std::string(dossierRelais) + "/programme", dedans});
    } else {
      bwrap.insert(bwrap.end(), {"--ro-bind-fd", transmettre(std::move(programme)), dedans});
    }
    if (!lancee.empty() && lancee.front() == bac.programme.string()) lancee.front() = dedans;
  } else if (!commande.empty()) {
    const auto dossierProgramme = fs::absolute(commande.front(), erreur).parent_path().string();
    const auto courant = fs::current_path(erreur).string();
    bwrap.insert(bwrap.end(), {"--ro-bind-try", dossierProgramme, dossierProgramme, "--ro-bind-try",
                               courant, courant, "--chdir", courant});
  }
  // bwrap says on this pipe when the command has started: what fails before is the sandbox.
  int statut[2];
  if (pipe2(statut, O_CLOEXEC) != 0) throw Impossible{"Impossible de créer un tube."};
  lancement.statut = Descripteur{statut[0]};
  bwrap.insert(bwrap.end(), {"--json-status-fd", transmettre(Descripteur{statut[1]})});
  // Once everything is in place, the sandbox's own tmpfs folders become read-only too: the
  // program never writes, and files it wrote there would take the host's memory unbounded.
  if (bac.strict) {
    bwrap.insert(bwrap.end(),
                 {"--remount-ro", maison.string(), "--remount-ro", "/dev", "--remount-ro", "/"});
  }
  if (!bac.strict) {
    bwrap.push_back("--");
    bwrap.insert(bwrap.end(), commande.begin(), commande.end());
    return lancement;
  }

  // bwrap's options from a descriptor: the sandbox's first process is a copy of bwrap, and its
  // command line is readable inside; what follows is the command, with the sandbox's own paths.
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
  bwrap = {"bwrap", "--args", transmettre(std::move(arguments)), "--"};
  bwrap.insert(bwrap.end(), lancee.begin(), lancee.end());
  return lancement;
}

namespace {

// In the child, between fork and exec: only system calls. The command starts with default
// signal dispositions and an empty mask (whatever the host's launcher set), with only the
// descriptors meant for it, within its limits.
[[noreturn]] void demarrer(const Commande& commande, const std::vector<char*>& argv,
                           char* const* envp, pid_t parent, int echec,
                           const std::array<int, 3>& standard) {
  struct sigaction defaut {};
  defaut.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaut, nullptr);
  sigset_t aucun;
  sigemptyset(&aucun);
  bool pret = sigprocmask(SIG_SETMASK, &aucun, nullptr) == 0;

  for (int i = 0; i < 3 && pret; ++i) {
    if (standard[static_cast<std::size_t>(i)] >= 0)
      pret = dup2(standard[static_cast<std::size_t>(i)], i) >= 0;
  }
  pret = pret && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
  for (const auto& fd : commande.transmis) pret = pret && fcntl(fd.fd(), F_SETFD, 0) == 0;
  for (const auto& groupe : commande.groupes) pret = pret && write(groupe.fd(), "0", 1) == 1;
  if (!commande.relais.empty()) {
    // Copies of the host's mounts, detached, then attached in a mount namespace of the
    // command's own, so that the host's stay as they are.
    std::array<int, 4> arbres{-1, -1, -1, -1};
    pret = pret && commande.relais.size() <= arbres.size();
    for (std::size_t i = 0; pret && i < commande.relais.size(); ++i) {
      arbres[i] = open_tree(commande.relais[i].source.fd(), "",
                            OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC | AT_EMPTY_PATH | AT_RECURSIVE);
      pret = arbres[i] >= 0;
    }
    pret = pret && unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("relais", dossierRelais, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                 "mode=0755,size=64k") == 0;
    for (std::size_t i = 0; pret && i < commande.relais.size(); ++i) {
      const char* cible = commande.relais[i].cible.c_str();
      struct stat etat {};
      pret = fstat(arbres[i], &etat) == 0;
      if (pret && S_ISDIR(etat.st_mode)) {
        pret = mkdir(cible, 0755) == 0;
      } else if (pret) {
        const int fichier = open(cible, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        pret = fichier >= 0 && close(fichier) == 0;
      }
      pret = pret && move_mount(arbres[i], "", AT_FDCWD, cible, MOVE_MOUNT_F_EMPTY_PATH) == 0;
    }
  }
  for (const auto& [ressource, souple, dure] : commande.limites) {
    const rlimit limite{souple, dure};
    pret = pret && setrlimit(ressource, &limite) == 0;
  }
  if (commande.compte) {
    const auto [uid, gid] = *commande.compte;
    pret = pret && setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 &&
           setresuid(uid, uid, uid) == 0;
  }
  // Killed with its parent, so that no sandbox outlives whoever started it.
  pret = pret && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
  if (pret && envp) execvpe(argv[0], argv.data(), envp);
  if (pret && !envp) execvp(argv[0], argv.data());
  const char octet = 1;
  [[maybe_unused]] const auto ecrit = write(echec, &octet, 1);
  _exit(127);
}

}  // namespace

std::optional<Processus> lancer(Commande commande, bool capture) {
  std::vector<char*> argv;
  for (const auto& argument : commande.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (commande.environnement) {
    for (const auto& variable : *commande.environnement)
      envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
  }

  // The child writes to `echec` only if it cannot start the command; a successful exec closes
  // it, so that a command's own exit code is never mistaken for a failure to start.
  int echec[2], in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(echec, O_CLOEXEC) != 0) return std::nullopt;
  const Descripteur echecLu{echec[0]};
  Descripteur echecEcrit{echec[1]};
  const auto tube = [](int(&bouts)[2]) { return pipe2(bouts, O_CLOEXEC) == 0; };
  const bool tubes = !capture || (tube(in) && tube(out) && tube(err));
  Processus processus;
  processus.entree = Descripteur{in[1]};
  processus.sortie = Descripteur{out[0]};
  processus.erreurs = Descripteur{err[0]};
  Descripteur entreeEnfant{in[0]}, sortieEnfant{out[1]}, erreursEnfant{err[1]};
  if (!tubes) return std::nullopt;

  const pid_t parent = getpid();
  const pid_t enfant = fork();
  if (enfant < 0) return std::nullopt;
  if (enfant == 0) {
    demarrer(commande, argv, commande.environnement ? envp.data() : nullptr, parent,
             echecEcrit.fd(), {in[0], out[1], err[1]});
  }
  echecEcrit = Descripteur{};
  commande.transmis.clear();

  char octet = 0;
  ssize_t lu = 0;
  while ((lu = read(echecLu.fd(), &octet, 1)) < 0 && errno == EINTR) {
  }
  if (lu > 0) {
    attendre(enfant);
    return std::nullopt;
  }
  processus.pid = enfant;
  processus.statut = std::move(commande.statut);
  return processus;
}

int attendre(pid_t pid, std::chrono::microseconds* processeur) {
  int etat = 0;
  rusage usage{};
  while (wait4(pid, &etat, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  if (processeur) {
    *processeur = std::chrono::seconds{usage.ru_utime.tv_sec + usage.ru_stime.tv_sec} +
                  std::chrono::microseconds{usage.ru_utime.tv_usec + usage.ru_stime.tv_usec};
  }
  return WIFSIGNALED(etat) ? 128 + WTERMSIG(etat) : WEXITSTATUS(etat);
}

bool lance(std::string_view statut) {
  // bwrap reports an exit code only for a command it started: a sandbox that could not be set
  // up, or a program it could not execute, leaves none.
  return statut.find("\"exit-code\"") != std::string_view::npos;
}

std::optional<Resultat> executer(const std::vector<std::string>& arguments,
                                 const std::optional<std::string>& entree) {
  Commande commande;
  commande.arguments = arguments;
  return executer(std::move(commande), entree);
}

std::optional<Resultat> executer(Commande commande, const std::optional<std::string>& entree) {
  auto processus = lancer(std::move(commande), entree.has_value());
  if (!processus) return std::nullopt;
  if (entree) {
    // Whatever the command does not read is lost with its input: it may exit without reading.
    std::size_t ecrits = 0;
    while (ecrits < entree->size()) {
      const auto n =
          write(processus->entree.fd(), entree->data() + ecrits, entree->size() - ecrits);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      ecrits += static_cast<std::size_t>(n);
    }
    processus->entree = Descripteur{};
  }
  Resultat resultat;
  std::string statut;
  std::array<pollfd, 3> flux{{{processus->sortie.fd(), POLLIN, 0},
                              {processus->erreurs.fd(), POLLIN, 0},
                              {processus->statut.fd(), POLLIN, 0}}};
  std::array<std::string*, 3> cibles{&resultat.sortie, &resultat.erreurs, &statut};
  auto ouverts = std::count_if(flux.begin(), flux.end(), [](auto& f) { return f.fd >= 0; });
  while (ouverts > 0) {
    if (poll(flux.data(), flux.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < flux.size(); ++i) {
      if (flux[i].fd < 0 || flux[i].revents == 0) continue;
      char tampon[65536];
      const auto n = read(flux[i].fd, tampon, sizeof tampon);
      if (n > 0) {
        cibles[i]->append(tampon, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        flux[i].fd = -1;
        --ouverts;
      }
    }
  }
  resultat.code = attendre(processus->pid);
  if (resultat.code < 0) return std::nullopt;
  resultat.lance = lance(statut);
  return resultat;
}

std::filesystem::path programmeVoisin(const char* nom) {
  std::error_code erreur;
  const auto moi = std::filesystem::read_symlink("/proc/self/exe", erreur);
  return (erreur ? std::filesystem::path(".") : moi.parent_path()) / nom;
}

}  // namespace plateforme
