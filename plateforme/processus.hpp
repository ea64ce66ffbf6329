#pragma once

// Starting a command and waiting for it: its arguments, descriptors, limits, identity and relays
// prepared beforehand (`Commande`), the child set up between fork and exec with system calls
// alone, killed if the host dies first.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plateforme/descripteur.hpp"

namespace plateforme {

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

// Starts a command: it starts with every signal at its default and none blocked, and is killed
// if this process dies first. Absent when it could not be started.
std::optional<Processus> lancer(Commande commande, bool capture);

// Waits for a process: its exit code, or 128 + the signal that ended it; -1 if there is none.
// With `processeur`, the processor time it and the children it waited for used.
int attendre(pid_t pid, std::chrono::microseconds* processeur = nullptr);

// Whether bubblewrap, from what it wrote on its status pipe, set the sandbox up and started the
// command in it.
bool lance(std::string_view statut);

// Runs a command and waits for it; it is killed if this process dies first. It starts with
// every signal at its default and none blocked. With `entree`, that text is its standard input
// and what it writes is captured; otherwise it shares this process's. Absent when the command
// could not be started.
std::optional<Resultat> executer(Commande commande,
                                 const std::optional<std::string>& entree = std::nullopt);
std::optional<Resultat> executer(const std::vector<std::string>& arguments,
                                 const std::optional<std::string>& entree = std::nullopt);

}  // namespace plateforme
