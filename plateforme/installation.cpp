/*
 * Finds the extension and the fonts' folder from the running program's own path: duProgramme asks
 * programmeCourant for it and passes it to autourDe, which joins the relative paths fixed at build
 * time.
 */
#include "plateforme/installation.hpp"

#include <string_view>

#include "host/printable.hpp"

namespace plateforme {

namespace fs = std::filesystem;

Installation Installation::autourDe(const fs::path& programme) {
  const auto dossier = programme.parent_path();
  // The ".." parts are folded as text, without reading the disk, so neither path is checked to
  // exist.
  return {(dossier / WCRM_VERS_EXTENSION / "widgets-crm").lexically_normal(),
          (dossier / WCRM_VERS_POLICES).lexically_normal()};
}

std::optional<Installation> Installation::duProgramme() {
  const auto moi = programmeCourant();
  if (!moi) return std::nullopt;
  return autourDe(*moi);
}

std::optional<fs::path> programmeCourant() {
  std::error_code erreur;
  auto programme = fs::read_symlink("/proc/self/exe", erreur);
  if (erreur || !programme.is_absolute()) return std::nullopt;
  // The kernel's mark for a file unlinked while it runs; the new file is at the old path.
  constexpr std::string_view efface = " (deleted)";
  const auto texte = programme.string();
  // A file whose real name ends this way still exists under it and keeps its path; otherwise "/a/b
  // (deleted)" becomes "/a/b".
  if (texte.ends_with(efface) && !fs::exists(programme, erreur)) {
    programme = texte.substr(0, texte.size() - efface.size());
  }
  return programme;
}

std::string extensionIntrouvable(const fs::path& extension) {
  return "L’extension est introuvable : « " + host::printable(extension.string()) +
         " » n’est pas un fichier ; " + conseilInstallation + ".";
}

}  // namespace plateforme
