/*
 * Gives the timeline tests their snapshot data and puts it where the code under test reads it.
 * Builders make spaces and snapshots in memory, which are encoded to JSON and written either by
 * rename or in place. Each function that changes the file gets its path from one guard, which ends
 * the process unless the home folder is on a tmpfs.
 */
#include "tests/timeline/fichier_partage.hpp"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/json.hpp"
#include "model/lecture.hpp"

namespace crm::test {
namespace {

namespace fs = std::filesystem;

fs::path fichierSousBacASable() {
  const auto fichier = Partage::fichier();
  // Drops the file name and three folders above it to reach the home folder, so it depends on the
  // depth of Partage::fichier().
  const auto maison = fichier.parent_path().parent_path().parent_path().parent_path();
  struct statfs infos {};
  if (statfs(maison.c_str(), &infos) != 0 || infos.f_type != TMPFS_MAGIC) {
    std::fprintf(stderr,
                 "These tests write the user's snapshot file: run them with bac-a-sable.\n");
    std::abort();
  }
  return fichier;
}

void ecrire(const fs::path& chemin, std::string_view contenu, std::ios::openmode mode) {
  std::ofstream flux(chemin, std::ios::binary | mode);
  flux.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
}

}  // namespace

void ecrireFichier(std::string_view contenu) {
  const auto fichier = fichierSousBacASable();
  auto temporaire = fichier;
  temporaire += ".tmp";
  // The stream closes when ecrire returns, so the content is flushed before the rename makes it
  // visible. The temporary file sits in the same folder because a rename cannot cross file
  // systems.
  ecrire(temporaire, contenu, std::ios::trunc);
  fs::rename(temporaire, fichier);
}

void ecrireFichier(const Instantane& instantane) {
  ecrireFichier(encoder(instantane));
}

void reecrireSurPlace(std::string_view contenu) {
  ecrire(fichierSousBacASable(), contenu, std::ios::trunc);
}

void effacerFichier() {
  fs::remove(fichierSousBacASable());
}

Instantane instantane(std::vector<EspaceWidget> espaces, std::optional<host::Instant> releve) {
  Instantane resultat;
  resultat.version = 1;
  resultat.relie = true;
  resultat.espaces = std::move(espaces);
  if (releve) resultat.misAJourLe = host::formatInternetDateTime(*releve);
  return resultat;
}

EspaceWidget espace(std::string code, std::vector<std::string> chiffres, std::string libelle) {
  EspaceWidget resultat{code, libelle.empty() ? code : libelle, "#2563C9", "#1D3F7A", "#BFD0F0",
                        {}};
  // Figures are numbered from 1 in order: {"x", "y"} gives x = 1 and y = 2, so tests can tell
  // equal labels apart.
  std::int64_t valeur = 0;
  for (auto& chiffre : chiffres) {
    resultat.chiffres.push_back({std::move(chiffre), ++valeur, std::nullopt, std::nullopt});
  }
  return resultat;
}

}  // namespace crm::test
