// fixedSize: on the fixed axes the child is asked for its ideal size, whatever is offered.

#include "toolkit/layout_pass.hpp"

namespace toolkit {

Plan planFixedSize(const host::node::FixedSize& fixed, const host::Element& element,
                   const Environment& environment, Proposal proposal, LayoutPass& pass) {
  Plan plan;
  if (element.children().empty()) return plan;
  const Proposal toChild{fixed.horizontal ? std::nullopt : proposal.width,
                         fixed.vertical ? std::nullopt : proposal.height};
  plan.size = pass.sizeOf(element.children().front(), environment, toChild);
  plan.children.push_back({&element.children().front(), environment, toChild, {}, false});
  return plan;
}

}  // namespace toolkit
