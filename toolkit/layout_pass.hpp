#pragma once

// Inside layout: one pass over one tree. Each rule has one plan function giving its size and
// where its children go, so measuring (the size) and placing (the positions) cannot drift.
// Rules ask children only through `LayoutPass::sizeOf`, which remembers each element's answer per
// proposal for the pass: the tree does not change during it and an element's inherited values
// are fixed by its ancestors, so (element, proposal) is a complete key.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/element.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/laid_out.hpp"
#include "toolkit/proposal.hpp"
#include "toolkit/text_measurer.hpp"

namespace toolkit {

enum class Axis { horizontal, vertical };

// What layout inherits from the modifiers above an element.
struct Environment {
  host::Font font = defaultFont;
  double kerning = 0;
  std::optional<int> lineLimit;
  double minimumScaleFactor = 1;
  host::TextAlignment alignment = host::TextAlignment::leading;
  std::optional<Axis> stack;  // the axis of the stack the element is a member of
};

// Where a child goes: proposed `proposal`, its top-left corner at `offset` from its parent's, or
// from the widget's when `fromWidget` (a container background).
struct Placement {
  const host::Element* element = nullptr;
  Environment environment;
  Proposal proposal;
  Point offset;
  bool fromWidget = false;
};

struct Plan {
  Size size;
  std::vector<Placement> children;
  std::optional<TextLayout> text;
};

class LayoutPass {
 public:
  LayoutPass(const TextMeasurer& measurer, std::optional<Rect> widget, bool cache)
      : measurer_(measurer), widget_(widget), cache_(cache) {
    // A widget's pass remembers a few hundred answers: room for them from the start.
    sizes_.reserve(1024);
  }

  Size sizeOf(const host::Element& element, const Environment& environment, Proposal proposal);
  LaidOut place(const host::Element& element, const Environment& environment, Proposal proposal,
                Point origin);
  // A text as shown at a proposal, remembered like sizes.
  TextLayout text(const host::Element& element, const TextStyle& style, double minimumScaleFactor,
                  Proposal proposal);

  const std::optional<Rect>& widget() const { return widget_; }

 private:
  Plan plan(const host::Element& element, const Environment& environment, Proposal proposal);
  TextLayout measure(const host::Element& element, const TextStyle& style, Proposal proposal);

  struct Key {
    const host::Element* element;
    Proposal proposal;
    double fontSize;  // texts only: each scale tried is measured apart
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      return std::hash<const void*>{}(k.element) ^ ProposalHash {}(k.proposal) * 7u ^
             hashLength(k.fontSize);
    }
  };

  const TextMeasurer& measurer_;
  std::optional<Rect> widget_;
  bool cache_;
  std::unordered_map<Key, Size, KeyHash> sizes_;
  std::unordered_map<Key, TextLayout, KeyHash> texts_;
  double spent_ = 0;  // on measuring, in units of `measuringBudget`
};

// What layout may spend measuring text in one pass: each text handed to the measurer costs the
// square of its length in bytes when wrapped at a width, its length when set on one line. One
// wrapped text of 2048 bytes with no limit on its lines takes it all; a view's texts, which
// always limit their lines or are short, never come near.
inline constexpr double measuringBudget = 2048.0 * 2048;

// The start of `string` beyond which nothing can be shown at `proposal`: a limited number of
// lines (the line limit, or what the proposed height holds at lines no shorter than the size),
// each holding no more characters than its width allows at a tenth of the size each, plus the
// kerning; and never more than a million points of text, which also keeps the measurer's own
// integers from overflowing.
std::string_view shownAtMost(std::string_view string, const TextStyle& style, Proposal proposal);

// The children of a stack or a grid, with groups and for-eaches spliced in, in order.
std::vector<const host::Element*> members(const host::Element& container);

// Where a child of size `child` goes inside `space` along one axis.
double aligned(double space, double child, host::HorizontalAlignment alignment);
double aligned(double space, double child, host::VerticalAlignment alignment);
// Where a child of size `child` goes inside `space` on both axes.
Point aligned(Size space, Size child, host::Alignment alignment);

// The rules, one file each.
Plan planStack(const host::Element& stack, Axis axis, const Environment& environment,
               Proposal proposal, LayoutPass& pass);
Plan planGrid(const host::node::LazyVGrid& grid, const host::Element& element,
              const Environment& environment, Proposal proposal, LayoutPass& pass);
Plan planSpacer(const host::node::Spacer& spacer, const Environment& environment,
                Proposal proposal);
Plan planText(const host::Element& text, const Environment& environment, Proposal proposal,
              LayoutPass& pass);
Plan planImage(const Environment& environment);
Plan planShape(Proposal proposal);
Plan planFrame(const host::node::Frame& frame, const host::Element& element,
               const Environment& environment, Proposal proposal, LayoutPass& pass);
Plan planFlexibleFrame(const host::FlexibleFrame& frame, const host::Element& element,
                       const Environment& environment, Proposal proposal, LayoutPass& pass);
Plan planPadding(const host::EdgeInsets& insets, const host::Element& element,
                 const Environment& environment, Proposal proposal, LayoutPass& pass);
Plan planFixedSize(const host::node::FixedSize& fixed, const host::Element& element,
                   const Environment& environment, Proposal proposal, LayoutPass& pass);
// A background or an overlay: `content` proposed exactly the element's size, aligned in it.
Plan planDecoration(host::Alignment alignment, const host::Element& content,
                    const host::Element& element, const Environment& environment, Proposal proposal,
                    LayoutPass& pass);
Plan planContainerBackground(const host::node::ContainerBackground& background,
                             const host::Element& element, const Environment& environment,
                             Proposal proposal, LayoutPass& pass);

}  // namespace toolkit
