#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plateforme {

// A bubblewrap sandbox for a program of the system: every namespace unshared (no network, no
// other process visible), a new session (no terminal to inject into), killed with its parent;
// the user's home an empty tmpfs in which only the shared folder is mounted, from
// `dossierPartage`.
struct BacASable {
  std::filesystem::path dossierPartage;
  // Tests write the snapshot they read; the host never lets a program write there.
  bool partageEnEcriture = false;
  // The program the host starts sees only the system files it needs (libraries, time zone data,
  // the user database), its own file, and a cleared environment with the time zone alone.
  // Tests see the whole system read-only, and keep their environment.
  bool strict = false;
  // With `strict`, the program's file, bound read-only at its own path.
  std::filesystem::path programme;
};

// The bwrap command line that runs `commande` in the sandbox.
std::vector<std::string> commandeBwrap(const BacASable& bac,
                                       const std::vector<std::string>& commande);

struct Resultat {
  int code = 0;  // the exit code, or 128 + the signal that ended it
  std::string sortie;
  std::string erreurs;
};

// Runs a command and waits for it; it is killed if this process dies first. With `entree`, that
// text is its standard input and what it writes is captured; otherwise it shares this
// process's. Absent when the command could not be started.
std::optional<Resultat> executer(const std::vector<std::string>& commande,
                                 const std::optional<std::string>& entree = std::nullopt);

}  // namespace plateforme
