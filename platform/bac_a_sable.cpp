#include "platform/bac_a_sable.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "model/lecture.hpp"

namespace plateforme {
namespace fs = std::filesystem;

namespace {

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
  // The user database (for the home folder) and the local time zone.
  for (const char* fichier : {"/etc/passwd", "/etc/nsswitch.conf", "/etc/localtime"}) {
    bwrap.insert(bwrap.end(), {"--ro-bind-try", fichier, fichier});
  }
}

void environnementMinimal(std::vector<std::string>& bwrap) {
  bwrap.push_back("--clearenv");
  // The time zone, and the options of an instrumented build, if set: nothing else.
  for (const char* variable :
       {"TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* valeur = std::getenv(variable))
      bwrap.insert(bwrap.end(), {"--setenv", variable, valeur});
  }
}

}  // namespace

std::vector<std::string> commandeBwrap(const BacASable& bac,
                                       const std::vector<std::string>& commande) {
  // Where the system will look: the folder of the snapshot file, under the user's home.
  const auto partage = crm::Partage::fichier().parent_path();
  const auto maison = partage.parent_path().parent_path().parent_path();
  std::vector<std::string> bwrap{"bwrap", "--unshare-all", "--die-with-parent", "--new-session"};
  if (bac.strict) {
    fichiersSysteme(bwrap);
    environnementMinimal(bwrap);
    bwrap.insert(bwrap.end(), {"--chdir", "/"});
  } else {
    bwrap.insert(bwrap.end(), {"--ro-bind", "/", "/", "--tmpfs", "/tmp"});
  }
  bwrap.insert(bwrap.end(), {"--dev", "/dev", "--proc", "/proc", "--tmpfs", maison.string()});
  bwrap.insert(bwrap.end(), {bac.partageEnEcriture ? "--bind" : "--ro-bind",
                             bac.dossierPartage.string(), partage.string()});
  // The program, bound after the empty folders so that a build under /tmp or under the home
  // stays visible; a test also keeps the folder it runs in.
  if (bac.strict) {
    bwrap.insert(bwrap.end(), {"--ro-bind", bac.programme.string(), bac.programme.string()});
  } else if (!commande.empty()) {
    std::error_code erreur;
    const auto dossierProgramme = fs::absolute(commande.front(), erreur).parent_path().string();
    const auto courant = fs::current_path(erreur).string();
    bwrap.insert(bwrap.end(), {"--ro-bind-try", dossierProgramme, dossierProgramme, "--ro-bind-try",
                               courant, courant, "--chdir", courant});
  }
  bwrap.push_back("--");
  bwrap.insert(bwrap.end(), commande.begin(), commande.end());
  return bwrap;
}

std::optional<Resultat> executer(const std::vector<std::string>& commande,
                                 const std::optional<std::string>& entree) {
  std::vector<char*> argv;
  for (const auto& argument : commande) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child writes to `echec` only if it cannot start the command; a successful exec closes
  // it, so that a command's own exit code is never mistaken for a failure to start.
  int echec[2], in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(echec, O_CLOEXEC) != 0) return std::nullopt;
  const bool capture = entree.has_value();
  if (capture &&
      (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) {
    return std::nullopt;
  }
  const pid_t parent = getpid();
  const pid_t enfant = fork();
  if (enfant < 0) return std::nullopt;
  if (enfant == 0) {
    // Killed with its parent, so that no sandbox outlives whoever started it.
    const bool pret =
        prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent &&
        (!capture || (dup2(in[0], 0) >= 0 && dup2(out[1], 1) >= 0 && dup2(err[1], 2) >= 0));
    if (pret) execvp(argv[0], argv.data());
    const char octet = 1;
    [[maybe_unused]] const auto ecrit = write(echec[1], &octet, 1);
    _exit(127);
  }
  close(echec[1]);
  Resultat resultat;
  if (capture) {
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Requests are short: they fit the pipe at once, before any answer is read.
    std::size_t ecrits = 0;
    while (ecrits < entree->size()) {
      const auto n = write(in[1], entree->data() + ecrits, entree->size() - ecrits);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      ecrits += static_cast<std::size_t>(n);
    }
    close(in[1]);
    std::array<pollfd, 2> flux{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::array<std::string*, 2> cibles{&resultat.sortie, &resultat.erreurs};
    int ouverts = 2;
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
          close(flux[i].fd);
          flux[i].fd = -1;
          --ouverts;
        }
      }
    }
  }
  char octet = 0;
  ssize_t lu = 0;
  while ((lu = read(echec[0], &octet, 1)) < 0 && errno == EINTR) {
  }
  close(echec[0]);

  int statut = 0;
  while (waitpid(enfant, &statut, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (lu > 0) return std::nullopt;
  resultat.code = WIFSIGNALED(statut) ? 128 + WTERMSIG(statut) : WEXITSTATUS(statut);
  return resultat;
}

}  // namespace plateforme
