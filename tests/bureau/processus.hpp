#pragma once

// The processes below one, as /proc lists them: what the board's tests look for to see an
// extension and its sandbox come and go.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bureau::test {

// The children of `parent` named `nom` (any name when empty), and their descendants so named
// when `profond`.
inline std::vector<pid_t> enfants(pid_t parent, const std::string& nom, bool profond) {
  std::vector<pid_t> trouves;
  std::vector<pid_t> aVoir{parent};
  while (!aVoir.empty()) {
    const auto p = aVoir.back();
    aVoir.pop_back();
    std::error_code erreur;
    // A process gone meanwhile has no children left to list.
    for (const auto& tache :
         std::filesystem::directory_iterator("/proc/" + std::to_string(p) + "/task", erreur)) {
      std::ifstream lus(tache.path() / "children");
      for (pid_t e; lus >> e;) {
        if (profond) aVoir.push_back(e);
        std::ifstream comm("/proc/" + std::to_string(e) + "/comm");
        std::string c;
        std::getline(comm, c);
        if (nom.empty() || c == nom) trouves.push_back(e);
      }
    }
  }
  return trouves;
}

}  // namespace bureau::test
