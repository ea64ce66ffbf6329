#include "bureau/liste_bornee.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace bureau {
namespace {

// The newest always goes in last; past the bound the oldest comes out, the others keep their order.
TEST(ListeBornee, LePlusAncienSortAuDelaDeLaBorne) {
  struct Cas {
    const char* nom;
    std::vector<int> avant;
    std::size_t auPlus;
    std::vector<int> apres;
    std::optional<int> oublie;
  };
  const Cas cas[] = {
      {"vide", {}, 3, {9}, std::nullopt},
      {"sous la borne", {1, 2}, 3, {1, 2, 9}, std::nullopt},
      {"à la borne", {1, 2, 3}, 3, {2, 3, 9}, 1},
      {"borne d’un", {1}, 1, {9}, 1},
      {"borne nulle : rien n’est gardé", {}, 0, {}, 9},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    auto liste = c.avant;
    EXPECT_EQ(ajouterBorne(liste, 9, c.auPlus), c.oublie);
    EXPECT_EQ(liste, c.apres);
  }
}

}  // namespace
}  // namespace bureau
