#include "plateforme/installation.hpp"

#include "host/printable.hpp"

namespace plateforme {

namespace fs = std::filesystem;

Installation Installation::autourDe(const fs::path& programme) {
  const auto dossier = programme.parent_path();
  return {(dossier / WCRM_VERS_EXTENSION / "widgets-crm").lexically_normal(),
          (dossier / WCRM_VERS_POLICES).lexically_normal()};
}

Installation Installation::duProgramme() {
  std::error_code erreur;
  const auto moi = fs::read_symlink("/proc/self/exe", erreur);
  // Without /proc the paths stay relative to the current folder, and say so when missing.
  return autourDe(erreur ? fs::path("programme") : moi);
}

std::string extensionIntrouvable(const fs::path& extension) {
  return "L’extension est introuvable : « " + host::printable(extension.string()) +
         " » n’est pas un fichier ; " + conseilInstallation + ".";
}

}  // namespace plateforme
