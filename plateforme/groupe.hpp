#pragma once

// A control group of the extension's own: the kernel counts everything it holds there, shared
// pages and anonymous files included, bounds its tasks and its share of the processor, and can
// kill it whole. Made where the platform lets this process make one: as root, a child of its own
// group, in cgroup v2 when the controllers are delegated there, else in v1's memory, pids and cpu
// hierarchies.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plateforme/bac_a_sable.hpp"

namespace plateforme {

struct BornesGroupe {
  std::uint64_t memoire;  // bytes, every page charged to the group
  int taches;             // threads and processes together
  int centiemes;          // processor share, in hundredths of one core
};

class Groupe {
 public:
  // A new empty group with these bounds; absent where none can be made here.
  static std::optional<Groupe> creer(const BornesGroupe& bornes);

  Groupe(Groupe&& autre) noexcept : dossiers_(std::move(autre.dossiers_)), v2_(autre.v2_) {
    autre.dossiers_.clear();
  }
  // The group left behind goes with `autre`.
  Groupe& operator=(Groupe&& autre) noexcept {
    std::swap(dossiers_, autre.dossiers_);
    std::swap(v2_, autre.v2_);
    return *this;
  }
  Groupe(const Groupe&) = delete;
  Groupe& operator=(const Groupe&) = delete;
  // Kills what is left in it, then removes it.
  ~Groupe();

  // Its membership files, opened for writing: a process that writes "0" into each joins it,
  // with every process it starts afterwards.
  std::vector<Descripteur> adhesions() const;
  // Whether the kernel killed one of its processes for want of memory.
  bool memoireEpuisee() const;
  // Kills every process in it.
  void tuer() const;

 private:
  Groupe(std::vector<std::filesystem::path> dossiers, bool v2)
      : dossiers_(std::move(dossiers)), v2_(v2) {}

  // One folder in v2; in v1 one per hierarchy, memory's first.
  std::vector<std::filesystem::path> dossiers_;
  bool v2_ = false;
};

// Where a service manager runs (the user's own on a desktop, the system's for root), it makes
// such a group: a transient scope. The words that start a command in one with these bounds, and
// the environment they need; absent where there is no manager to ask.
struct Portee {
  std::vector<std::string> prefixe;
  std::vector<std::string> environnement;
};
std::optional<Portee> porteeDuGestionnaire(const BornesGroupe& bornes);

// The program `nom` found in this process's PATH, absent if none.
std::optional<std::filesystem::path> programmeDuChemin(const std::string& nom);

}  // namespace plateforme
