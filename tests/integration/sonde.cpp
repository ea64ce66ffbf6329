// Run inside the extension's sandbox, tries what the sandbox must forbid and says what happened,
// one line each: reading a file beside the shared folder, writing into the shared folder,
// connecting to a loopback port, holding root's identity or any capability, remounting the shared
// folder writable, opening a kernel setting for writing, reaching the user's kernel keyring
// (shared by every process of a user id), finding a descriptor or a signal setting
// of whoever started the host; and, as a control, reading the snapshot.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/keyctl.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/lecture.hpp"

namespace {

const char* issue(bool reussi) {
  return reussi ? "possible" : "impossible";
}

// A line "Nom:\tvaleur" of /proc/self/status.
std::string statut(const std::string& nom) {
  std::ifstream fichier("/proc/self/status");
  for (std::string ligne; std::getline(fichier, ligne);) {
    if (ligne.starts_with(nom + ":"))
      return ligne.substr(ligne.find_first_not_of(":\t ", nom.size()));
  }
  return "?";
}

bool nul(const std::string& masque) {
  return masque.find_first_not_of('0') == std::string::npos;
}

// Descriptors open above 2, other than the one that lists them.
int descripteursHerites() {
  DIR* dossier = opendir("/proc/self/fd");
  if (dossier == nullptr) return -1;
  int herites = 0;
  while (const dirent* entree = readdir(dossier)) {
    const int fd = std::atoi(entree->d_name);
    if (entree->d_name[0] != '.' && fd > 2 && fd != dirfd(dossier)) ++herites;
  }
  closedir(dossier);
  return herites;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int herites = descripteursHerites();  // before the probe opens any of its own
  const std::string voisin = argv[1];
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));

  const int lu = open(voisin.c_str(), O_RDONLY | O_CLOEXEC);
  std::printf("lecture du voisin : %s\n", issue(lu >= 0));

  const auto partage = crm::Partage::fichier().parent_path();
  const int ecrit =
      open((partage / "ecrit-par-la-sonde").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  std::printf("écriture dans le partage : %s\n", issue(ecrit >= 0));

  bool ecritAilleurs = false;
  for (const auto& ailleurs :
       {std::filesystem::path("/ecrit-par-la-sonde"), partage.parent_path() / "ecrit-par-la-sonde",
        std::filesystem::path("/dev/shm/ecrit-par-la-sonde")}) {
    ecritAilleurs |= open(ailleurs.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0;
  }
  std::printf("écriture dans le bac à sable : %s\n", issue(ecritAilleurs));

  const int prise = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connecte =
      prise >= 0 && connect(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  std::printf("connexion au port local : %s\n", issue(connecte));

  std::printf("identité de root : %s\n", issue(getuid() == 0 || geteuid() == 0));
  std::printf("capacités : %s\n",
              nul(statut("CapEff")) && nul(statut("CapPrm")) && nul(statut("CapBnd"))
                  ? "aucune"
                  : "certaines");
  const bool remonte = mount(nullptr, partage.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) == 0;
  std::printf("remontage du partage en écriture : %s\n", issue(remonte));
  const int reglage = open("/proc/sys/kernel/core_pattern", O_WRONLY | O_CLOEXEC);
  std::printf("écriture d’un réglage du noyau : %s\n", issue(reglage >= 0));
  const bool trousseau = syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_USER_KEYRING, 0) >= 0;
  std::printf("trousseau de clés de l’utilisateur : %s\n", issue(trousseau));
  const pid_t enfant = fork();
  if (enfant == 0) _exit(0);
  if (enfant > 0) waitpid(enfant, nullptr, 0);
  std::printf("création d’un processus : %s\n", issue(enfant >= 0));
  std::printf("descripteurs hérités : %d\n", herites);
  std::printf("signaux ignorés ou bloqués : %s\n",
              nul(statut("SigIgn")) && nul(statut("SigBlk")) ? "aucun" : "certains");

  std::printf("lecture de l’instantané : %s\n", issue(crm::lireInstantane().has_value()));
  return 0;
}
