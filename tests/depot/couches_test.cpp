// The repository's layers as the README's layout table draws them: each folder includes only the
// folders its row names, so the road from the snapshot to a pixel runs one way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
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

// The rows of the README's "Layout" table: folder → what it may include, as backquoted folders.
std::map<std::string, Rangee> tableDesCouches() {
  std::map<std::string, Rangee> table;
  std::istringstream readme(lire(racine / "README.md"));
  const std::regex rangee(R"(^\| `([a-z_]+)/` \|.*\| ([^|]*) \|$)");
  const std::regex dossier(R"(`([a-z_]+)/`)");
  bool dansLaTable = false;
  for (std::string ligne; std::getline(readme, ligne);) {
    if (ligne.starts_with("## ")) dansLaTable = ligne == "## Layout";
    std::smatch m;
    if (!dansLaTable || !std::regex_match(ligne, m, rangee)) continue;
    auto& r = table[m[1]];
    const std::string colonne = m[2];
    r.tout = colonne.find("everything") != std::string::npos;
    for (std::sregex_iterator i(colonne.begin(), colonne.end(), dossier), fin; i != fin; ++i) {
      r.dossiers.insert((*i)[1]);
    }
  }
  return table;
}

// Every folder a file of `dossier` includes with a quoted "folder/…" path.
std::map<std::string, std::string> inclusions(const std::string& dossier) {
  std::map<std::string, std::string> vues;  // included folder → one file that does it
  const std::regex inclusion(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  for (const auto& entree : fs::recursive_directory_iterator(racine / dossier)) {
    const auto extension = entree.path().extension();
    if (extension != ".hpp" && extension != ".cpp" && extension != ".h") continue;
    std::istringstream texte(lire(entree.path()));
    for (std::string ligne; std::getline(texte, ligne);) {
      std::smatch m;
      if (std::regex_search(ligne, m, inclusion) && m[1] != dossier) {
        vues.emplace(m[1], fs::relative(entree.path(), racine).string());
      }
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
