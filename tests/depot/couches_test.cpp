// The repository's layers as the README's layout table draws them: each folder includes only the
// folders its row names, so the road from the snapshot to a pixel runs one way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path racine = WCRM_DEPOT;

struct Rangee {
  bool tout = false;  // "everything": tests, benchmarks, fuzz targets
  std::set<std::string> dossiers;
};

std::string lire(const fs::path& fichier) {
  std::ifstream flux(fichier);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

// The folders a text names between backquotes, as `name/`.
std::vector<std::string> dossiersCites(const std::string& texte) {
  std::vector<std::string> dossiers;
  for (auto debut = texte.find('`'); debut != std::string::npos;) {
    const auto fin = texte.find('`', debut + 1);
    if (fin == std::string::npos) break;
    const auto cite = texte.substr(debut + 1, fin - debut - 1);
    if (cite.size() > 1 && cite.back() == '/') dossiers.push_back(cite.substr(0, cite.size() - 1));
    debut = texte.find('`', fin + 1);
  }
  return dossiers;
}

// The rows of the README's "Layout" table: folder → what it may include, as backquoted folders
// in its last column.
std::map<std::string, Rangee> tableDesCouches() {
  std::map<std::string, Rangee> table;
  std::istringstream readme(lire(racine / "README.md"));
  bool dansLaTable = false;
  for (std::string ligne; std::getline(readme, ligne);) {
    if (ligne.starts_with("## ")) dansLaTable = ligne == "## Layout";
    if (!dansLaTable || !ligne.starts_with("| `") || !ligne.ends_with(" |")) continue;
    const auto premiere = ligne.find(" |");
    const auto derniere = ligne.rfind('|', ligne.size() - 2);
    const auto dossier = dossiersCites(ligne.substr(0, premiere));
    if (dossier.size() != 1 || derniere <= premiere) continue;
    auto& r = table[dossier.front()];
    const auto colonne = ligne.substr(derniere + 1);
    r.tout = colonne.find("everything") != std::string::npos;
    for (auto& d : dossiersCites(colonne)) r.dossiers.insert(std::move(d));
  }
  return table;
}

// Every folder a file of `dossier` includes with a quoted "folder/…" path.
std::map<std::string, std::string> inclusions(const std::string& dossier) {
  std::map<std::string, std::string> vues;  // included folder → one file that does it
  for (const auto& entree : fs::recursive_directory_iterator(racine / dossier)) {
    const auto extension = entree.path().extension();
    if (extension != ".hpp" && extension != ".cpp" && extension != ".h") continue;
    std::istringstream texte(lire(entree.path()));
    for (std::string ligne; std::getline(texte, ligne);) {
      const auto debut = ligne.find_first_not_of(" \t");
      if (debut == std::string::npos || !ligne.substr(debut).starts_with("#include \"")) continue;
      const auto reste = ligne.substr(debut + 10);
      const auto chemin = reste.substr(0, reste.find('"'));
      const auto barre = chemin.find('/');
      if (barre == std::string::npos || chemin.substr(0, barre) == dossier) continue;
      vues.emplace(chemin.substr(0, barre), fs::relative(entree.path(), racine).string());
    }
  }
  return vues;
}

TEST(Couches, ChaqueDossierNInclutQueCeQueSaRangeeNomme) {
  const auto table = tableDesCouches();
  ASSERT_TRUE(table.contains("host") && table.contains("bureau")) << "README: table introuvable";
  for (const auto& [dossier, rangee] : table) {
    if (rangee.tout || !fs::is_directory(racine / dossier)) continue;
    for (const auto& [inclus, fichier] : inclusions(dossier)) {
      EXPECT_TRUE(rangee.dossiers.contains(inclus))
          << fichier << " inclut " << inclus << "/, que la rangée de " << dossier
          << "/ ne nomme pas";
    }
  }
}

// Layers that may include one another both ways would be one layer in two folders.
TEST(Couches, AucunCycleEntreDossiers) {
  const auto table = tableDesCouches();
  std::map<std::string, int> etat;  // 1: on the path being walked, 2: done
  std::vector<std::string> chemin;
  std::function<void(const std::string&)> visiter = [&](const std::string& d) {
    etat[d] = 1;
    chemin.push_back(d);
    if (const auto r = table.find(d); r != table.end() && !r->second.tout) {
      for (const auto& suivant : r->second.dossiers) {
        if (etat[suivant] == 1) {
          std::string cycle;
          for (const auto& c : chemin) cycle += c + "/ → ";
          ADD_FAILURE() << "cycle : " << cycle << suivant << "/";
        } else if (etat[suivant] == 0) {
          visiter(suivant);
        }
      }
    }
    chemin.pop_back();
    etat[d] = 2;
  };
  for (const auto& [dossier, rangee] : table) {
    if (etat[dossier] == 0) visiter(dossier);
  }
}

}  // namespace
