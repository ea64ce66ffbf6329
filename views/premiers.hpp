#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace crm {

// The first `combien` elements, all of them when there are fewer: how many of a list a widget
// has room for.
template <class T>
std::vector<T> premiers(const std::vector<T>& tous, std::size_t combien) {
  return {tous.begin(), tous.begin() + static_cast<std::ptrdiff_t>(std::min(combien, tous.size()))};
}

}  // namespace crm
