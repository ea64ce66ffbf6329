#include "plateforme/groupe.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace plateforme {
namespace fs = std::filesystem;

namespace {

// The processor's period over which a share is counted, in microseconds (the kernel's default).
constexpr int periode = 100000;

std::vector<std::string> decoupe(const std::string& texte, char separateur) {
  std::vector<std::string> parties;
  std::istringstream flux(texte);
  for (std::string partie; std::getline(flux, partie, separateur);) parties.push_back(partie);
  return parties;
}

bool ecrire(const fs::path& fichier, const std::string& texte) {
  const Descripteur fd{open(fichier.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)};
  return fd && write(fd.fd(), texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
}

std::string lire(const fs::path& fichier) {
  std::ifstream flux(fichier);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

// Where each hierarchy is mounted and what it is mounted from ("cgroup2", or v1's controller
// names), from /proc/self/mountinfo.
struct Montage {
  fs::path point;
  std::string racine;
  bool v2;
  std::vector<std::string> controleurs;
};

std::vector<Montage> montages() {
  std::vector<Montage> trouves;
  std::ifstream fichier("/proc/self/mountinfo");
  for (std::string ligne; std::getline(fichier, ligne);) {
    const auto champs = decoupe(ligne, ' ');
    const auto tiret = std::find(champs.begin(), champs.end(), "-");
    if (champs.size() < 5 || tiret == champs.end() || champs.end() - tiret < 4) continue;
    const auto& type = *(tiret + 1);
    if (type != "cgroup" && type != "cgroup2") continue;
    // Mount points with spaces are written in octal: no hierarchy of ours has one.
    if (champs[4].find('\\') != std::string::npos) continue;
    trouves.push_back({champs[4], champs[3], type == "cgroup2", decoupe(*(tiret + 3), ',')});
  }
  return trouves;
}

// The folder of this process's own group in a hierarchy: its path in /proc/self/cgroup, under
// the hierarchy's mount point (less the mount's own root, in a container).
std::optional<fs::path> dossierPropre(const Montage& montage, const std::string& chemin) {
  std::string relatif = chemin;
  if (montage.racine != "/") {
    if (!relatif.starts_with(montage.racine)) return std::nullopt;
    relatif.erase(0, montage.racine.size());
  }
  return montage.point / fs::path(relatif).relative_path();
}

std::string nomNouveau() {
  std::uint32_t hasard = 0;
  if (getrandom(&hasard, sizeof hasard, 0) != sizeof hasard)
    hasard =
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return "widgets-crm-" + std::to_string(getpid()) + "-" + std::to_string(hasard);
}

// A new folder in each parent, all of the same fresh name; none if any cannot be made.
std::optional<std::vector<fs::path>> creerDossiers(const std::vector<fs::path>& parents) {
  for (int essai = 0; essai < 8; ++essai) {
    const auto nom = nomNouveau();
    std::vector<fs::path> faits;
    for (const auto& parent : parents) {
      if (mkdir((parent / nom).c_str(), 0700) != 0) break;
      faits.push_back(parent / nom);
    }
    if (faits.size() == parents.size()) return faits;
    const bool pris = errno == EEXIST;
    for (const auto& dossier : faits) rmdir(dossier.c_str());
    if (!pris) return std::nullopt;
  }
  return std::nullopt;
}

// The folder of a new bounded v2 group, where the host's group can hand controllers down.
std::optional<fs::path> groupeV2(const std::vector<Montage>& tous, const std::string& chemin,
                                 const BornesGroupe& bornes) {
  for (const auto& montage : tous) {
    if (!montage.v2) continue;
    const auto parent = dossierPropre(montage, chemin);
    if (!parent) continue;
    const auto present = [&](const std::string& nom) {
      for (auto mot : decoupe(lire(*parent / "cgroup.subtree_control"), ' ')) {
        while (!mot.empty() && mot.back() == '\n') mot.pop_back();
        if (mot == nom) return true;
      }
      return false;
    };
    // A group with processes of its own cannot hand controllers down (unless it is the root).
    if (!present("memory") || !present("pids"))
      ecrire(*parent / "cgroup.subtree_control", "+memory +pids");
    if (!present("cpu")) ecrire(*parent / "cgroup.subtree_control", "+cpu");
    if (!present("memory") || !present("pids")) continue;
    const auto dossiers = creerDossiers({*parent});
    if (!dossiers) continue;
    const auto& d = dossiers->front();
    bool pret = ecrire(d / "memory.max", std::to_string(bornes.memoire)) &&
                ecrire(d / "pids.max", std::to_string(bornes.taches));
    if (fs::exists(d / "memory.swap.max")) pret = pret && ecrire(d / "memory.swap.max", "0");
    if (present("cpu")) {
      pret = pret && ecrire(d / "cpu.max", std::to_string(periode * bornes.centiemes / 100) + " " +
                                               std::to_string(periode));
    }
    if (!pret) {
      rmdir(d.c_str());
      continue;
    }
    return d;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Groupe> Groupe::creer(const BornesGroupe& bornes) {
  // Only root may make groups in the hierarchies a system mounts; a desktop user's are made by
  // the user's own manager instead.
  if (geteuid() != 0) return std::nullopt;
  std::map<std::string, std::string> chemins;  // controller (or "" for v2) → this process's path
  std::ifstream propre("/proc/self/cgroup");
  for (std::string ligne; std::getline(propre, ligne);) {
    const auto premier = ligne.find(':'), second = ligne.find(':', premier + 1);
    if (premier == std::string::npos || second == std::string::npos) continue;
    const auto chemin = ligne.substr(second + 1);
    for (const auto& controleur : decoupe(ligne.substr(premier + 1, second - premier - 1), ','))
      chemins[controleur] = chemin;
    if (second == premier + 1) chemins[""] = chemin;
  }
  const auto tous = montages();
  if (chemins.contains("")) {
    if (auto dossier = groupeV2(tous, chemins[""], bornes)) return Groupe({*dossier}, true);
  }

  // v1: memory and pids are needed, cpu is taken where it is mounted.
  std::vector<fs::path> parents;
  for (const char* controleur : {"memory", "pids", "cpu"}) {
    if (!chemins.contains(controleur)) break;
    const auto montage = std::find_if(tous.begin(), tous.end(), [&](const Montage& m) {
      return !m.v2 && std::ranges::find(m.controleurs, controleur) != m.controleurs.end();
    });
    if (montage == tous.end()) break;
    const auto parent = dossierPropre(*montage, chemins[controleur]);
    if (!parent) break;
    parents.push_back(*parent);
  }
  if (parents.size() < 2) return std::nullopt;
  auto dossiers = creerDossiers(parents);
  if (!dossiers) return std::nullopt;
  const auto& memoire = (*dossiers)[0];
  const auto octets = std::to_string(bornes.memoire);
  bool pret = ecrire(memoire / "memory.limit_in_bytes", octets);
  // Swap too, where the kernel counts it: otherwise pages pushed out would not count.
  if (fs::exists(memoire / "memory.memsw.limit_in_bytes"))
    pret = pret && ecrire(memoire / "memory.memsw.limit_in_bytes", octets);
  pret = pret && ecrire((*dossiers)[1] / "pids.max", std::to_string(bornes.taches));
  if (dossiers->size() > 2) {
    pret = pret && ecrire((*dossiers)[2] / "cpu.cfs_period_us", std::to_string(periode)) &&
           ecrire((*dossiers)[2] / "cpu.cfs_quota_us",
                  std::to_string(periode * bornes.centiemes / 100));
  }
  Groupe groupe(std::move(*dossiers), false);
  if (!pret) return std::nullopt;  // the group is removed as it goes
  return groupe;
}

Groupe::~Groupe() {
  if (dossiers_.empty()) return;
  // Its processes die with bwrap, but the kernel takes a moment to let them go: the group can be
  // removed only once it is empty.
  for (int essai = 0; essai < 200; ++essai) {
    tuer();
    bool restants = false;
    for (const auto& dossier : dossiers_) {
      if (rmdir(dossier.c_str()) != 0 && errno == EBUSY) restants = true;
    }
    if (!restants) return;
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
}

std::vector<Descripteur> Groupe::adhesions() const {
  std::vector<Descripteur> fichiers;
  for (const auto& dossier : dossiers_) {
    fichiers.emplace_back(open((dossier / "cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC));
    if (!fichiers.back()) return {};
  }
  return fichiers;
}

bool Groupe::memoireEpuisee() const {
  if (dossiers_.empty()) return false;
  // "oom_kill N" in v2's memory.events and in v1's memory.oom_control.
  const auto texte = lire(dossiers_.front() / (v2_ ? "memory.events" : "memory.oom_control"));
  const auto position = texte.find("oom_kill ");
  return position != std::string::npos && texte.compare(position + 9, 2, "0\n") != 0;
}

void Groupe::tuer() const {
  if (dossiers_.empty()) return;
  if (v2_ && ecrire(dossiers_.front() / "cgroup.kill", "1")) return;
  std::istringstream membres(lire(dossiers_.front() / "cgroup.procs"));
  for (pid_t pid = 0; membres >> pid;) {
    if (pid > 0) kill(pid, SIGKILL);
  }
}

std::optional<std::filesystem::path> programmeDuChemin(const std::string& nom) {
  const char* chemin = std::getenv("PATH");
  for (const auto& dossier : decoupe(chemin ? chemin : "/usr/bin:/bin", ':')) {
    const auto candidat = fs::path(dossier) / nom;
    if (candidat.is_absolute() && access(candidat.c_str(), X_OK) == 0) return candidat;
  }
  return std::nullopt;
}

std::optional<Portee> porteeDuGestionnaire(const BornesGroupe& bornes) {
  // The manager's own socket: systemd-run talks to it, without a message bus.
  const bool root = geteuid() == 0;
  const char* execution = std::getenv("XDG_RUNTIME_DIR");
  if (!root && (!execution || !fs::path(execution).is_absolute())) return std::nullopt;
  const auto socket =
      root ? fs::path("/run/systemd/private") : fs::path(execution) / "systemd" / "private";
  struct stat prise {};
  if (stat(socket.c_str(), &prise) != 0 || !S_ISSOCK(prise.st_mode)) return std::nullopt;
  const auto lanceur = programmeDuChemin("systemd-run");
  if (!lanceur) return std::nullopt;
  Portee portee{{lanceur->string()}, {}};
  if (!root) {
    portee.prefixe.push_back("--user");
    portee.environnement.push_back(std::string("XDG_RUNTIME_DIR=") + execution);
  }
  portee.prefixe.insert(
      portee.prefixe.end(),
      {"--scope", "--quiet", "--collect", "-p", "MemoryMax=" + std::to_string(bornes.memoire), "-p",
       "MemorySwapMax=0", "-p", "TasksMax=" + std::to_string(bornes.taches), "-p",
       "CPUQuota=" + std::to_string(bornes.centiemes) + "%", "--"});
  return portee;
}

}  // namespace plateforme
