// Backgrounds, overlays and the widget's container background: the decorated element chooses its
// size, and the content is proposed exactly that size (the whole widget, for a container
// background), aligned in it and free to overflow. Paint order is the drawing's business.

#include "toolkit/layout_pass.hpp"

namespace toolkit {
namespace {

Plan decorate(host::Alignment alignment, const host::Element& content, const host::Element& element,
              const Environment& environment, Proposal proposal, LayoutPass& pass,
              std::optional<Rect> area) {
  Plan plan;
  if (!element.children().empty()) {
    plan.size = pass.sizeOf(element.children().front(), environment, proposal);
    plan.children.push_back({&element.children().front(), environment, proposal, {}, false});
  }
  // The content is no stack's member, wherever the decorated element is.
  Environment contentEnvironment = environment;
  contentEnvironment.stack.reset();
  const Size space = area ? area->size() : plan.size;
  const auto offered = Proposal::of(space);
  const auto size = pass.sizeOf(content, contentEnvironment, offered);
  plan.children.push_back(
      {&content, contentEnvironment, offered, aligned(space, size, alignment), area.has_value()});
  return plan;
}

}  // namespace

Plan planDecoration(host::Alignment alignment, const host::Element& content,
                    const host::Element& element, const Environment& environment, Proposal proposal,
                    LayoutPass& pass) {
  return decorate(alignment, content, element, environment, proposal, pass, std::nullopt);
}

Plan planContainerBackground(const host::node::ContainerBackground& background,
                             const host::Element& element, const Environment& environment,
                             Proposal proposal, LayoutPass& pass) {
  Plan plan;
  if (background.content.empty()) {
    if (!element.children().empty()) {
      plan.size = pass.sizeOf(element.children().front(), environment, proposal);
      plan.children.push_back({&element.children().front(), environment, proposal, {}, false});
    }
    return plan;
  }
  return decorate(background.alignment, background.content.front(), element, environment, proposal,
                  pass, pass.widget());
}

}  // namespace toolkit
