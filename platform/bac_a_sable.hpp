#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plateforme {

// A bubblewrap sandbox for a program of the system: no network, no other process visible, a new
// session, gone with its parent; the system's files read-only, the user's home an empty tmpfs
// in which only the shared folder is mounted, from `dossierPartage`.
struct BacASable {
  std::filesystem::path dossierPartage;
  // Tests write the snapshot they read; the host never lets a program write there.
  bool partageEnEcriture = false;
};

// The bwrap command line that runs `commande` in the sandbox.
std::vector<std::string> commandeBwrap(const BacASable& bac,
                                       const std::vector<std::string>& commande);

// Runs a command and waits for it; it is killed if this process dies first. The result is its
// exit code (128 + the signal when a signal ended it), absent when it could not be started.
std::optional<int> executer(const std::vector<std::string>& commande);

}  // namespace plateforme
