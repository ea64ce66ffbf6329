// Padding: the child proposed what is left inside the insets, the padding as large as the child
// and the insets.

#include <algorithm>

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

std::optional<double> inside(std::optional<double> proposed, double insets) {
  if (!proposed) return std::nullopt;
  return std::max(0.0, *proposed - insets);
}

}  // namespace

Plan planPadding(const host::EdgeInsets& insets, const host::Element& element,
                 const Environment& environment, Proposal proposal, LayoutPass& pass) {
  const double horizontal = insets.leading + insets.trailing;
  const double vertical = insets.top + insets.bottom;
  const Proposal toChild{inside(proposal.width, horizontal), inside(proposal.height, vertical)};
  Plan plan;
  Size child;
  if (!element.children().empty()) {
    child = pass.sizeOf(element.children().front(), environment, toChild);
    plan.children.push_back(
        {&element.children().front(), environment, toChild, {insets.leading, insets.top}, false});
  }
  plan.size = {child.width + horizontal, child.height + vertical};
  return plan;
}

}  // namespace toolkit
