#include "plateforme/processus.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace plateforme {
namespace fs = std::filesystem;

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

}  // namespace plateforme
