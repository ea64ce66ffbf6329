#pragma once

// Laid-out trees compared box by box: every node's frame in pre-order, the first difference named
// by its path (child indices from the root) and its kind.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "host/element_json.hpp"
#include "toolkit/laid_out.hpp"
#include "toolkit/laid_out_json.hpp"

namespace toolkit::test {

struct Boite {
  std::string chemin;
  std::string genre;
  Rect cadre;
};

inline void aplatir(const LaidOut& noeud, const std::string& chemin, std::vector<Boite>& boites) {
  boites.push_back({chemin, toJson(noeud).at("kind").get<std::string>(), noeud.frame});
  for (std::size_t i = 0; i < noeud.children.size(); ++i) {
    aplatir(noeud.children[i], chemin + "/" + std::to_string(i), boites);
  }
}

inline std::vector<Boite> boites(const LaidOut& racine) {
  std::vector<Boite> liste;
  aplatir(racine, "", liste);
  return liste;
}

inline std::string texte(const Rect& r) {
  std::ostringstream os;
  os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
  return os.str();
}

// Every box of `obtenu` against `attendus`, in pre-order, to `tolerance`.
inline void memesCadres(const LaidOut& obtenu, const std::vector<Rect>& attendus,
                        double tolerance = 1e-9) {
  const auto liste = boites(obtenu);
  ASSERT_EQ(liste.size(), attendus.size()) << toJson(obtenu).dump(1);
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const auto& a = attendus[i];
    const auto& o = liste[i].cadre;
    const bool egal = std::fabs(a.x - o.x) <= tolerance && std::fabs(a.y - o.y) <= tolerance &&
                      std::fabs(a.width - o.width) <= tolerance &&
                      std::fabs(a.height - o.height) <= tolerance;
    ASSERT_TRUE(egal) << "boîte " << i << " « " << liste[i].genre << " » en « " << liste[i].chemin
                      << " » : " << texte(o) << " au lieu de " << texte(a);
  }
}

}  // namespace toolkit::test
