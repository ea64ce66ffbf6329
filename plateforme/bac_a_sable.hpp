#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plateforme/descripteur.hpp"
#include "plateforme/impossible.hpp"
#include "plateforme/processus.hpp"

namespace plateforme {

// A bubblewrap sandbox for a program of the system: every namespace unshared (no network, no
// other process visible), no capability, a new session, killed with its parent; the user's home
// an empty tmpfs in which only the shared folder is mounted, from `dossierPartage`.
struct BacASable {
  // Absent: nothing is mounted there, as for a user who has no shared folder yet.
  std::optional<std::filesystem::path> dossierPartage;
  // Tests write the snapshot they read; the host never lets a program write there.
  bool partageEnEcriture = false;
  // The program the host starts sees only the system files it needs (libraries, time zone data),
  // a user database of one entry (itself, with the home the host used), its own file, and a
  // cleared environment with the time zone and HOME alone, /proc read-only; a host run as root
  // starts it as the user "nobody". Tests see the whole system read-only, and keep their
  // environment.
  bool strict = false;
  // With `strict`, the program's file, bound read-only at its own path.
  std::filesystem::path programme;
};

// Where the program runs inside the strict sandbox: a path of the sandbox's own, so that no path
// of the host's shows there.
inline constexpr const char* dossierDuProgramme = "/extension";

// The bwrap command that runs `commande` in the sandbox. Throws `Impossible` when the home or the
// shared folder cannot be used: a home of "/", a folder that is "/", a kernel file system, or
// that has other file systems mounted below it (bind mounts are recursive). In the strict form,
// bwrap starts with an empty environment, its arguments read from a descriptor (so that the
// sandbox's first process shows none of the host's paths or variables), and the program
// (`commande`'s first word when it is `bac.programme`) runs from `dossierDuProgramme`.
Commande commandeBwrap(const BacASable& bac, const std::vector<std::string>& commande);

// The user id the program runs as, in the sandbox and outside alike: the host's own, or "nobody"
// for a host run as root.
uid_t uidDuProgramme();

}  // namespace plateforme
