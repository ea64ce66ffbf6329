#pragma once

// A list that holds at most so many entries, the newest last: adding past the bound takes the
// oldest out and gives it back, for its owner to let go of what it held.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace bureau {

template <typename T>
std::optional<T> ajouterBorne(std::vector<T>& liste, T nouveau, std::size_t auPlus) {
  std::optional<T> oublie;
  if (auPlus == 0) return nouveau;
  if (liste.size() >= auPlus) {
    oublie = std::move(liste.front());
    liste.erase(liste.begin(),
                liste.begin() + static_cast<std::ptrdiff_t>(liste.size() - auPlus + 1));
  }
  liste.push_back(std::move(nouveau));
  return oublie;
}

}  // namespace bureau
