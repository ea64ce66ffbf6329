// A fixed frame: the child proposed the frame's sizes where given, the frame as large as given
// (else as its child), the child aligned inside and free to overflow.

#include "toolkit/layout_pass.hpp"

namespace toolkit {

Plan planFrame(const host::node::Frame& frame, const host::Element& element,
               const Environment& environment, Proposal proposal, LayoutPass& pass) {
  Plan plan;
  const Proposal offered{frame.width ? frame.width : proposal.width,
                         frame.height ? frame.height : proposal.height};
  Size child;
  if (!element.children().empty()) {
    child = pass.sizeOf(element.children().front(), environment, offered);
  }
  plan.size = {frame.width.value_or(child.width), frame.height.value_or(child.height)};
  if (!element.children().empty()) {
    plan.children.push_back({&element.children().front(), environment, offered,
                             aligned(plan.size, child, frame.alignment), false});
  }
  return plan;
}

}  // namespace toolkit
