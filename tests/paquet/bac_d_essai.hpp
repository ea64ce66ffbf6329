#pragma once

// The sandbox the installed programs are tried in, as a user of the package runs them: the source
// tree, the build tree and the setup's font cache hidden behind empty folders, a home of the
// test's own with every desktop folder (XDG_*) inside it, and the unpacked programs first on the
// PATH. The rest of the machine is seen as it is, so that the programs start their own sandbox
// inside this one.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plateforme/processus.hpp"

extern char** environ;

namespace crm::test {

// What the building machine holds and a user's machine does not.
inline const std::vector<std::filesystem::path> arbresDuBatisseur = {
    WCRM_SOURCES, WCRM_CONSTRUCTION, WCRM_CACHE_POLICES};

// A file of each of those trees, which the programs must not reach from the sandbox: the
// sources' top, the build tree's extension and rounded font, the font as the setup fetched it.
inline const std::vector<std::filesystem::path> temoinsDuBatisseur = {
    std::filesystem::path(WCRM_SOURCES) / "CMakeLists.txt",
    std::filesystem::path(WCRM_CONSTRUCTION) / "libexec" / "widgets-crm" / "widgets-crm",
    std::filesystem::path(WCRM_CONSTRUCTION) / "share" / "widgets-crm" / "fonts" /
        "nunito-latin-400-normal.ttf",
    std::filesystem::path(WCRM_CACHE_POLICES) / "nunito-5.3.0" / "nunito-latin-400-normal.ttf"};

// Whether `chemin` is `arbre` or lies below it.
inline bool dans(const std::filesystem::path& chemin, const std::filesystem::path& arbre) {
  const auto c = chemin.lexically_normal();
  const auto a = arbre.lexically_normal();
  const auto [fin, reste] = std::mismatch(a.begin(), a.end(), c.begin(), c.end());
  return fin == a.end() || (std::next(fin) == a.end() && fin->empty());
}

class BacDEssai {
 public:
  // A home at `maison` (made here, with its desktop folders) and the programs of `programmes`
  // first on the PATH; both must lie outside the hidden trees.
  BacDEssai(std::filesystem::path maison, std::filesystem::path programmes)
      : maison_(std::move(maison)), programmes_(std::move(programmes)) {
    namespace fs = std::filesystem;
    for (const auto& arbre : arbresDuBatisseur) {
      if (dans(maison_, arbre) || dans(programmes_, arbre)) {
        throw std::runtime_error(maison_.string() + " lies in a hidden tree: " + arbre.string());
      }
    }
    for (const auto& [variable, dossier] : dossiers()) fs::create_directories(dossier);
    fs::permissions(maison_ / ".run", fs::perms::owner_all);
    ecrireUtilisateurs();
  }

  const std::filesystem::path& maison() const { return maison_; }

  // The command line that runs `programme` in the sandbox, with the test's own environment but
  // for the home, the desktop folders outside it and the PATH.
  std::vector<std::string> commande(std::vector<std::string> programme = {}) const {
    std::vector<std::string> ligne{"bwrap", "--dev-bind", "/", "/", "--die-with-parent"};
    // As root, the programs keep root's powers inside, as they have them outside: they give
    // them up themselves for their extension.
    if (geteuid() == 0) ligne.insert(ligne.end(), {"--cap-add", "ALL"});
    auto arbres = arbresDuBatisseur;
    std::sort(arbres.begin(), arbres.end());
    for (std::size_t i = 0; i < arbres.size(); ++i) {
      const bool couvert = std::any_of(arbres.begin(), arbres.begin() + static_cast<long>(i),
                                       [&](const auto& a) { return dans(arbres[i], a); });
      if (!couvert && std::filesystem::exists(arbres[i])) {
        ligne.insert(ligne.end(), {"--tmpfs", arbres[i].string()});
      }
    }
    for (char** e = environ; *e; ++e) {
      const std::string variable(*e);
      const auto egal = variable.find('=');
      if (!variable.starts_with("XDG_") || egal == std::string::npos) continue;
      if (!dans(variable.substr(egal + 1), maison_)) {
        ligne.insert(ligne.end(), {"--unsetenv", variable.substr(0, egal)});
      }
    }
    ligne.insert(ligne.end(), {"--ro-bind", utilisateurs().string(), "/etc/passwd", "--setenv",
                               "HOME", maison_.string()});
    for (const auto& [variable, dossier] : dossiers()) {
      ligne.insert(ligne.end(), {"--setenv", variable, dossier.string()});
    }
    ligne.insert(ligne.end(), {"--setenv", "PATH", programmes_.string() + ":/usr/bin:/bin",
                               "--chdir", maison_.string(), "--"});
    ligne.insert(ligne.end(), programme.begin(), programme.end());
    return ligne;
  }

  plateforme::Resultat executer(std::vector<std::string> programme) const {
    return plateforme::executer(commande(std::move(programme)), "")
        .value_or(plateforme::Resultat{-1, "", "not started"});
  }

  // Which of `chemins` a program in the sandbox can reach, one a line.
  std::string atteints(const std::vector<std::filesystem::path>& chemins) const {
    std::vector<std::string> ligne{
        "/bin/sh", "-c", "for f do [ -e \"$f\" ] && printf '%s\\n' \"$f\"; done; exit 0", "sh"};
    for (const auto& c : chemins) ligne.push_back(c.string());
    const auto fait = executer(ligne);
    return fait.code == 0 ? fait.sortie : "(" + fait.erreurs + ")";
  }

  // Why the installed programs cannot run their own sandbox inside this one; empty when they
  // can.
  std::string imbricationImpossible() const {
    const auto fait =
        executer({"bwrap", "--ro-bind", "/", "/", "--unshare-all", "--", "/bin/true"});
    return fait.code == 0 ? std::string()
                          : fait.erreurs + " (code " + std::to_string(fait.code) + ")";
  }

 private:
  // The user database the sandbox sees: the machine's, the running user's home in it the
  // sandbox's, as the programs look for the shared folder there first.
  std::filesystem::path utilisateurs() const { return maison_.parent_path() / "passwd"; }
  void ecrireUtilisateurs() const {
    std::ifstream machine("/etc/passwd");
    std::ofstream bac(utilisateurs());
    bool trouve = false;
    for (std::string ligne; std::getline(machine, ligne);) {
      std::vector<std::string> champs;
      std::istringstream lus(ligne);
      for (std::string champ; std::getline(lus, champ, ':');) champs.push_back(champ);
      if (champs.size() >= 6 && champs[2] == std::to_string(getuid())) {
        champs[5] = maison_.string();
        trouve = true;
        ligne.clear();
        for (std::size_t i = 0; i < champs.size(); ++i) ligne += (i ? ":" : "") + champs[i];
      }
      bac << ligne << "\n";
    }
    if (!trouve) {
      bac << "utilisateur:x:" << getuid() << ":" << getgid() << "::" << maison_.string()
          << ":/bin/sh\n";
    }
  }

  std::vector<std::pair<std::string, std::filesystem::path>> dossiers() const {
    return {{"XDG_CONFIG_HOME", maison_ / ".config"},
            {"XDG_DATA_HOME", maison_ / ".local" / "share"},
            {"XDG_STATE_HOME", maison_ / ".local" / "state"},
            {"XDG_CACHE_HOME", maison_ / ".cache"},
            {"XDG_RUNTIME_DIR", maison_ / ".run"}};
  }

  std::filesystem::path maison_;
  std::filesystem::path programmes_;
};

}  // namespace crm::test
