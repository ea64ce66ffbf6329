// A spacer takes all the room its stack offers along the stack's axis, at least its minimum
// length, and none across it; outside a stack, it does so on both axes.

#include <algorithm>

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

// The platform's minimum length where a spacer gives none.
constexpr double defaultMinimum = 8;

}  // namespace

Plan planSpacer(const host::node::Spacer& spacer, const Environment& environment,
                Proposal proposal) {
  const double minimum = spacer.minLength.value_or(defaultMinimum);
  const auto fill = [&](std::optional<double> offered) {
    return offered ? std::max(*offered, minimum) : minimum;
  };
  Plan plan;
  if (environment.stack == Axis::horizontal) {
    plan.size = {fill(proposal.width), 0};
  } else if (environment.stack == Axis::vertical) {
    plan.size = {0, fill(proposal.height)};
  } else {
    plan.size = {fill(proposal.width), fill(proposal.height)};
  }
  return plan;
}

}  // namespace toolkit
