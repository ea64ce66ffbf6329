#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plateforme {

// A sandbox that cannot be set up as asked; the sentence says why, in French.
struct Impossible {
  std::string phrase;
};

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

// A descriptor owned by value: closed when it goes.
class Descripteur {
 public:
  Descripteur() = default;
  explicit Descripteur(int fd) : fd_(fd) {}
  Descripteur(Descripteur&& autre) noexcept : fd_(autre.liberer()) {}
  Descripteur& operator=(Descripteur&& autre) noexcept;
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur();

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int liberer() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// A resource limit, as setrlimit takes it.
struct Limite {
  int ressource;
  rlim_t souple;
  rlim_t dure;
};

// A user and group id outside any sandbox.
struct Compte {
  uid_t uid;
  gid_t gid;
};

// A folder or file bound, from its descriptor, at `cible` (under `dossierRelais`) before a
// command starts.
struct Relais {
  Descripteur source;
  std::string cible;
};

// Where a command's relays are, on a tmpfs of its own mount namespace.
inline constexpr const char* dossierRelais = "/tmp";

// A command ready to start, once: its arguments, the descriptors handed to it at their own
// numbers (every other one above 2 is closed), its resource limits, and, for bubblewrap, the
// read end of its status pipe.
struct Commande {
  std::vector<std::string> arguments;
  std::vector<Descripteur> transmis;
  std::vector<Limite> limites;
  Descripteur statut;
  // Its whole environment ("NAME=value"); absent: this process's.
  std::optional<std::vector<std::string>> environnement;
  // The identity it takes before it starts, with no supplementary group; absent: this process's.
  std::optional<Compte> compte;
  // Bound into a mount namespace of its own before it starts (by root only).
  std::vector<Relais> relais;
  // Membership files of control groups (`Groupe::adhesions`) it joins before it starts.
  std::vector<Descripteur> groupes;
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

struct Resultat {
  int code = 0;  // the exit code, or 128 + the signal that ended it
  std::string sortie;
  std::string erreurs;
  // With a status pipe: bubblewrap set the sandbox up and started the command in it.
  bool lance = false;
};

// A command started with pipes on its standard input, output and error (or sharing this
// process's), and the read end of bubblewrap's status pipe if any.
struct Processus {
  pid_t pid = -1;
  Descripteur entree, sortie, erreurs, statut;
};

// The user id the program runs as, in the sandbox and outside alike: the host's own, or "nobody"
// for a host run as root.
uid_t uidDuProgramme();

// Starts a command: it starts with every signal at its default and none blocked, and is killed
// if this process dies first. Absent when it could not be started.
std::optional<Processus> lancer(Commande commande, bool capture);

// Waits for a process: its exit code, or 128 + the signal that ended it; -1 if there is none.
// With `processeur`, the processor time it and the children it waited for used.
int attendre(pid_t pid, std::chrono::microseconds* processeur = nullptr);

// Whether bubblewrap, from what it wrote on its status pipe, set the sandbox up and started the
// command in it.
bool lance(std::string_view statut);

// The program `nom` installed beside the running one, as the hosts find their extension.
std::filesystem::path programmeVoisin(const char* nom);

// Runs a command and waits for it; it is killed if this process dies first. It starts with
// every signal at its default and none blocked. With `entree`, that text is its standard input
// and what it writes is captured; otherwise it shares this process's. Absent when the command
// could not be started.
std::optional<Resultat> executer(Commande commande,
                                 const std::optional<std::string>& entree = std::nullopt);
std::optional<Resultat> executer(const std::vector<std::string>& arguments,
                                 const std::optional<std::string>& entree = std::nullopt);

}  // namespace plateforme
