// Shapes and colours fill whatever they are offered; asked for an ideal size, they take 10 points.

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

constexpr double idealLength = 10;

}  // namespace

Plan planShape(Proposal proposal) {
  return {{proposal.width.value_or(idealLength), proposal.height.value_or(idealLength)},
          {},
          std::nullopt};
}

}  // namespace toolkit
