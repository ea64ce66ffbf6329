#include "plateforme/installation.hpp"

#include "host/printable.hpp"

namespace plateforme {

namespace fs = std::filesystem;

Installation Installation::autourDe(const fs::path& programme) {
  const auto dossier = programme.parent_path();
  return {(dossier / WCRM_VERS_EXTENSION / "widgets-crm").lexically_normal(),
          (dossier / WCRM_VERS_POLICES).lexically_normal()};
}

std::optional<Installation> Installation::duProgramme() {
  std::error_code erreur;
  const auto moi = fs::read_symlink("/proc/self/exe", erreur);
  if (erreur || !moi.is_absolute()) return std::nullopt;
  return autourDe(moi);
}

std::string extensionIntrouvable(const fs::path& extension) {
  return "L’extension est introuvable : « " + host::printable(extension.string()) +
         " » n’est pas un fichier ; " + conseilInstallation + ".";
}

}  // namespace plateforme
