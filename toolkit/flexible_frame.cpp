// A flexible frame, axis by axis: the proposal (or the ideal where none) clamped to the limits
// goes to the child; the frame then takes the child's size brought within [minimum, proposal] and
// [proposal, maximum], so `maxWidth: infinity` fills whatever it is offered.

#include <algorithm>

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

struct Limits {
  std::optional<double> minimum, ideal, maximum;
};

std::optional<double> offered(std::optional<double> proposed, const Limits& limits) {
  auto length = proposed ? proposed : limits.ideal;
  if (length && limits.maximum) length = std::min(*length, *limits.maximum);
  if (length && limits.minimum) length = std::max(*length, *limits.minimum);
  return length;
}

double chosen(std::optional<double> proposed, double child, const Limits& limits) {
  if (!proposed && limits.ideal && !limits.minimum && !limits.maximum) return *limits.ideal;
  const double room = proposed ? *proposed : limits.ideal.value_or(child);
  double length = child;
  if (limits.minimum) length = std::max(*limits.minimum, std::min(length, room));
  if (limits.maximum) length = std::min(*limits.maximum, std::max(length, room));
  return length;
}

}  // namespace

Plan planFlexibleFrame(const host::FlexibleFrame& frame, const host::Element& element,
                       const Environment& environment, Proposal proposal, LayoutPass& pass) {
  const Limits horizontal{frame.minWidth, frame.idealWidth, frame.maxWidth};
  const Limits vertical{frame.minHeight, frame.idealHeight, frame.maxHeight};
  const Proposal toChild{offered(proposal.width, horizontal), offered(proposal.height, vertical)};
  Size child;
  if (!element.children().empty()) {
    child = pass.sizeOf(element.children().front(), environment, toChild);
  }
  Plan plan;
  plan.size = {chosen(proposal.width, child.width, horizontal),
               chosen(proposal.height, child.height, vertical)};
  if (!element.children().empty()) {
    plan.children.push_back({&element.children().front(), environment, toChild,
                             aligned(plan.size, child, frame.alignment), false});
  }
  return plan;
}

}  // namespace toolkit
