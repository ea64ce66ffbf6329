#include "platform/bac_a_sable.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "model/lecture.hpp"

namespace plateforme {

std::vector<std::string> commandeBwrap(const BacASable& bac,
                                       const std::vector<std::string>& commande) {
  // Where the system will look: the folder of the snapshot file, under the user's home.
  const auto partage = crm::Partage::fichier().parent_path();
  const auto maison = partage.parent_path().parent_path().parent_path();
  std::vector<std::string> bwrap{
      "bwrap",
      "--unshare-all",
      "--die-with-parent",
      "--new-session",
      "--ro-bind",
      "/",
      "/",
      "--dev",
      "/dev",
      "--proc",
      "/proc",
      "--tmpfs",
      "/tmp",
      "--tmpfs",
      maison.string(),
      bac.partageEnEcriture ? "--bind" : "--ro-bind",
      bac.dossierPartage.string(),
      partage.string(),
      "--",
  };
  bwrap.insert(bwrap.end(), commande.begin(), commande.end());
  return bwrap;
}

std::optional<int> executer(const std::vector<std::string>& commande) {
  std::vector<char*> argv;
  for (const auto& argument : commande) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child writes to this pipe only if it cannot start the command; a successful exec
  // closes it, so that a command's own exit code is never mistaken for a failure to start.
  int echec[2];
  if (pipe2(echec, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t parent = getpid();
  const pid_t enfant = fork();
  if (enfant < 0) {
    close(echec[0]);
    close(echec[1]);
    return std::nullopt;
  }
  if (enfant == 0) {
    close(echec[0]);
    // Killed with its parent, so that no sandbox outlives whoever started it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent) execvp(argv[0], argv.data());
    const char octet = 1;
    [[maybe_unused]] const auto ecrit = write(echec[1], &octet, 1);
    _exit(127);
  }
  close(echec[1]);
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
  if (WIFSIGNALED(statut)) return 128 + WTERMSIG(statut);
  return WEXITSTATUS(statut);
}

}  // namespace plateforme
