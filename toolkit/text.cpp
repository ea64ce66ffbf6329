// Text: measured at the proposal with the style its modifiers give it; shrunk towards its minimum
// scale factor before it is truncated (LayoutPass::text).

#include "toolkit/layout_pass.hpp"

namespace toolkit {

Plan planText(const host::Element& text, const Environment& environment, Proposal proposal,
              LayoutPass& pass) {
  const TextStyle style{environment.font, environment.kerning, environment.lineLimit,
                        environment.alignment};
  auto shown = pass.text(text, style, environment.minimumScaleFactor, proposal);
  const auto size = shown.size;
  return {size, {}, std::move(shown)};
}

}  // namespace toolkit
