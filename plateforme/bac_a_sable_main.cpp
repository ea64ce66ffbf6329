// bac-a-sable: runs a program of the system in its sandbox, with a shared folder of one's own.
// Without --dossier the folder is a new empty one, writable, removed afterwards: that is how the
// tests run on real files without touching the user's.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

#include "plateforme/bac_a_sable.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App app{"Lance un programme du système dans son bac à sable.", "bac-a-sable"};
  std::optional<fs::path> dossier;
  bool ecriture = false;
  std::vector<std::string> commande;
  app.add_option("--dossier", dossier, "dossier monté à la place du dossier partagé")
      ->check(CLI::ExistingDirectory);
  app.add_flag("--ecriture", ecriture, "le dossier partagé est accessible en écriture");
  app.add_option("commande", commande, "le programme et ses arguments")->required();
  app.positionals_at_end();
  CLI11_PARSE(app, argc, argv);

  std::optional<fs::path> temporaire;
  if (!dossier) {
    std::string modele = (fs::temp_directory_path() / "bac-a-sable-XXXXXX").string();
    if (mkdtemp(modele.data()) == nullptr) {
      std::cerr << "bac-a-sable : impossible de créer un dossier temporaire.\n";
      return 125;
    }
    temporaire = dossier = fs::path(modele);
    ecriture = true;
  }

  plateforme::BacASable bac;
  bac.dossierPartage = dossier;
  bac.partageEnEcriture = ecriture;
  std::optional<plateforme::Resultat> resultat;
  try {
    resultat = plateforme::executer(plateforme::commandeBwrap(bac, commande));
  } catch (const plateforme::Impossible& impossible) {
    std::cerr << "bac-a-sable : " << impossible.phrase << "\n";
    resultat = plateforme::Resultat{125, {}, {}, false};
  }
  if (temporaire) {
    std::error_code ignore;
    fs::remove_all(*temporaire, ignore);
  }
  if (!resultat) {
    std::cerr << "bac-a-sable : impossible de lancer bubblewrap (bwrap) ; est-il installé ?\n";
    return 125;
  }
  return resultat->code;
}
