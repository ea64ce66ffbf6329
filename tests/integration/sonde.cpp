// Run inside the extension's sandbox, tries what the sandbox must forbid and says what happened,
// one line each: reading a file beside the shared folder, writing into the shared folder,
// connecting to a loopback port; and, as a control, reading the snapshot.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/lecture.hpp"

namespace {

const char* issue(bool reussi) {
  return reussi ? "possible" : "impossible";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string voisin = argv[1];
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));

  const int lu = open(voisin.c_str(), O_RDONLY | O_CLOEXEC);
  std::printf("lecture du voisin : %s\n", issue(lu >= 0));

  const auto partage = crm::Partage::fichier().parent_path() / "ecrit-par-la-sonde";
  const int ecrit = open(partage.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  std::printf("écriture dans le partage : %s\n", issue(ecrit >= 0));

  const int prise = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connecte =
      prise >= 0 && connect(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  std::printf("connexion au port local : %s\n", issue(connecte));

  std::printf("lecture de l’instantané : %s\n", issue(crm::lireInstantane().has_value()));
  return 0;
}
