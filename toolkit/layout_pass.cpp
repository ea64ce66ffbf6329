/*
 * Lays out a tree by mutual recursion: `plan` picks the planner for an element's kind, the planner
 * asks the pass for its children's sizes through `sizeOf`, and `place` turns the finished plan
 * into nodes with absolute frames. Sizes and measured texts are remembered for one pass under the
 * element's address, so the tree must stay alive and unchanged meanwhile. The key leaves the
 * environment out: an element must be asked with the same environment throughout a pass.
 */
#include "toolkit/layout_pass.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolkit/layout.hpp"
#include "toolkit/symbols.hpp"

namespace toolkit {
namespace {

using host::Element;
namespace node = host::node;

// The node as the laid-out tree keeps it: a decoration's content is laid out as a child instead.
Element::Node withoutContent(Element::Node n) {
  std::visit(
      [](auto& kind) {
        // Only the kinds with a `content` member compile this call; the node was taken by value,
        // so the input tree keeps its content.
        if constexpr (requires { kind.content; }) kind.content.clear();
      },
      n);
  return n;
}

// The environment of an element's children, once the element's own modifier applies.
Environment inherited(const Element& element, Environment environment) {
  // Changes a copy, so a modifier reaches its descendants and not its siblings. The innermost one
  // wins, being applied last on the way down: a text in a font of 20 inside a font of 12 gets 20.
  // A new modifier of this sort needs a branch only here, since `plan` passes unlisted kinds
  // through.
  std::visit(
      [&](const auto& n) {
        using Kind = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<Kind, node::Font>) {
          environment.font = n.font;
        } else if constexpr (std::is_same_v<Kind, node::Kerning>) {
          environment.kerning = n.kerning;
        } else if constexpr (std::is_same_v<Kind, node::LineLimit>) {
          environment.lineLimit = n.limit;
        } else if constexpr (std::is_same_v<Kind, node::MinimumScaleFactor>) {
          environment.minimumScaleFactor = n.factor;
        } else if constexpr (std::is_same_v<Kind, node::MultilineTextAlignment>) {
          environment.alignment = n.alignment;
        }
      },
      element.node());
  return environment;
}

// `splice` and `place` must both decide by this test, or the flat plan and the rebuilt tree no
// longer match.
bool isSplice(const Element& element) {
  return element.as<node::Group>() || element.as<node::ForEach>();
}

// Depth first, in the tree's order, through any nesting: A, Group(B, C), D gives A, B, C, D, and
// an empty group gives nothing. The pointers lead into the tree itself.
void splice(const Element& container, std::vector<const Element*>& into) {
  for (const auto& child : container.children()) {
    if (isSplice(child)) {
      splice(child, into);
    } else {
      into.push_back(&child);
    }
  }
}

// A modifier without effect on layout: its child takes the whole proposal and its place.
Plan passThrough(const Element& element, const Environment& environment, Proposal proposal,
                 LayoutPass& pass) {
  // A modifier without a child takes no room and places nothing.
  if (element.children().empty()) return {};
  const auto& child = element.children().front();
  const auto childEnvironment = inherited(element, environment);
  return {pass.sizeOf(child, childEnvironment, proposal),
          {{&child, childEnvironment, proposal, {}, false}},
          std::nullopt};
}

// The smallest rectangle around frames that are already absolute: children spanning x 10 to 30 and
// 40 to 60 give x 10 and width 50. It starts from the first child, not from zero, which would
// stretch it to the widget's corner. Without children, it is an empty rectangle at `origin`.
Rect bounds(const std::vector<LaidOut>& children, Point origin) {
  if (children.empty()) return {origin.x, origin.y, 0, 0};
  double left = children.front().frame.x, top = children.front().frame.y;
  double right = left + children.front().frame.width;
  double bottom = top + children.front().frame.height;
  for (const auto& child : children) {
    left = std::min(left, child.frame.x);
    top = std::min(top, child.frame.y);
    right = std::max(right, child.frame.x + child.frame.width);
    bottom = std::max(bottom, child.frame.y + child.frame.height);
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::vector<const Element*> members(const Element& container) {
  std::vector<const Element*> list;
  splice(container, list);
  return list;
}

// A child larger than its space gets a negative offset unless it is leading, and so overflows: 30
// centred in 10 starts at -10, with 10 beyond each side.
double aligned(double space, double child, host::HorizontalAlignment alignment) {
  switch (alignment) {
    case host::HorizontalAlignment::leading:
      return 0;
    case host::HorizontalAlignment::center:
      return (space - child) / 2;
    case host::HorizontalAlignment::trailing:
      return space - child;
  }
  return 0;
}

double aligned(double space, double child, host::VerticalAlignment alignment) {
  switch (alignment) {
    case host::VerticalAlignment::top:
      return 0;
    case host::VerticalAlignment::center:
      return (space - child) / 2;
    case host::VerticalAlignment::bottom:
      return space - child;
  }
  return 0;
}

Point aligned(Size space, Size child, host::Alignment alignment) {
  return {aligned(space.width, child.width, alignment.horizontal),
          aligned(space.height, child.height, alignment.vertical)};
}

Size LayoutPass::sizeOf(const Element& element, const Environment& environment, Proposal proposal) {
  if (!cache_) return plan(element, environment, proposal).size;
  // The last part of the key is a font size, which only the remembered texts need; it stays 0 for
  // sizes.
  const Key key{&element, proposal, 0};
  if (const auto found = sizes_.find(key); found != sizes_.end()) return found->second;
  const auto size = plan(element, environment, proposal).size;
  sizes_.emplace(key, size);
  return size;
}

// Plans the element afresh, since `sizeOf` keeps the size alone. The proposal and environment must
// be those its parent sized it with, or the frame would differ from the room planned for it.
LaidOut LayoutPass::place(const Element& element, const Environment& environment, Proposal proposal,
                          Point origin) {
  auto planned = plan(element, environment, proposal);
  LaidOut laidOut{withoutContent(element.node()),
                  {origin.x, origin.y, planned.size.width, planned.size.height},
                  std::move(planned.text),
                  {}};
  laidOut.children.reserve(planned.children.size());
  const auto at = [&](const Placement& p) {
    // Offsets count from the element's own corner, or from the widget's when the placement says
    // so. A pass without a widget uses the element's corner for both.
    const Point base = p.fromWidget && widget_ ? widget_->origin() : origin;
    return Point{base.x + p.offset.x, base.y + p.offset.y};
  };
  // A stack or a grid planned its members flat; groups get their nodes back here, framing the
  // members they spliced, in the order splicing visited them.
  if (element.as<node::HStack>() || element.as<node::VStack>() || element.as<node::LazyVGrid>() ||
      isSplice(element)) {
    // One counter for every level of the recursion, because the plan is one flat list: in A,
    // Group(B, C), D the members take entries 0 to 3. The planner must give one placement per
    // member, in the order of `members`; with fewer, `at` throws.
    std::size_t next = 0;
    const auto rebuild = [&](const auto& self, const Element& container) -> std::vector<LaidOut> {
      std::vector<LaidOut> children;
      for (const auto& child : container.children()) {
        if (isSplice(child)) {
          auto spliced = self(self, child);
          // The members are placed first, as the group's frame is derived from theirs; a group
          // without members gets an empty frame at the container's corner.
          const auto frame = bounds(spliced, origin);
          children.push_back({child.node(), frame, std::nullopt, std::move(spliced)});
        } else {
          const auto& p = planned.children.at(next++);
          children.push_back(place(*p.element, p.environment, p.proposal, at(p)));
        }
      }
      return children;
    };
    laidOut.children = rebuild(rebuild, element);
    return laidOut;
  }
  for (const auto& p : planned.children) {
    laidOut.children.push_back(place(*p.element, p.environment, p.proposal, at(p)));
  }
  return laidOut;
}

Plan LayoutPass::plan(const Element& element, const Environment& environment, Proposal proposal) {
  return std::visit(
      [&](const auto& n) -> Plan {
        using Kind = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<Kind, node::HStack>) {
          return planStack(element, Axis::horizontal, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::VStack>) {
          return planStack(element, Axis::vertical, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::LazyVGrid>) {
          return planGrid(n, element, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::Group> ||
                             std::is_same_v<Kind, node::ForEach>) {
          // Outside a stack, members are stacked in a column, as a view's body does.
          return planStack(element, Axis::vertical, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::Spacer>) {
          return planSpacer(n, environment, proposal);
        } else if constexpr (std::is_same_v<Kind, node::Text>) {
          return planText(element, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::Image>) {
          return planImage(environment);
        } else if constexpr (std::is_same_v<Kind, node::Shape> ||
                             std::is_same_v<Kind, node::ColorView>) {
          return planShape(proposal);
        } else if constexpr (std::is_same_v<Kind, node::Frame>) {
          return planFrame(n, element, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::FlexibleFrame>) {
          return planFlexibleFrame(n.frame, element, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::Padding>) {
          return planPadding(n.insets, element, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::FixedSize>) {
          return planFixedSize(n, element, environment, proposal, *this);
        } else if constexpr (std::is_same_v<Kind, node::Background> ||
                             std::is_same_v<Kind, node::Overlay>) {
          // Also keeps `front` below from being called on an empty list.
          if (n.content.empty()) return passThrough(element, environment, proposal, *this);
          return planDecoration(n.alignment, n.content.front(), element, environment, proposal,
                                *this);
        } else if constexpr (std::is_same_v<Kind, node::ContainerBackground>) {
          return planContainerBackground(n, element, environment, proposal, *this);
        } else {
          // Kinds without a branch above end here, and only their first child is laid out: a new
          // container kind would still compile, so it needs its own branch.
          return passThrough(element, environment, proposal, *this);
        }
      },
      element.node());
}

TextLayout LayoutPass::text(const Element& element, const TextStyle& style,
                            double minimumScaleFactor, Proposal proposal) {
  auto full = measure(element, style, proposal);
  if (minimumScaleFactor >= 1 || !full.truncated) return full;
  // Shrink before truncating: the largest scale in [factor, 1] at which nothing is left out,
  // to a 1/256 of the size; truncated at the factor when even that is too large.
  auto scaled = [&](double scale) {
    // Only the font's size shrinks; the kerning and the line limit stay as they were.
    auto smaller = style;
    smaller.font.size = style.font.size * scale;
    return measure(element, smaller, proposal);
  };
  auto smallest = scaled(minimumScaleFactor);
  if (smallest.truncated) return smallest;
  // The text fits at `fits`, is truncated at `tooLarge`, and `best` is the layout at `fits`; each
  // turn halves the gap and keeps this true. From a factor of 0.5, seven turns bring the gap to
  // 1/256, so nine measurements are made in all, counting those at full size and at the factor.
  double fits = minimumScaleFactor, tooLarge = 1;
  auto best = std::move(smallest);
  while (tooLarge - fits > 1.0 / 256) {
    const double middle = (fits + tooLarge) / 2;
    auto tried = scaled(middle);
    if (tried.truncated) {
      tooLarge = middle;
    } else {
      fits = middle;
      best = std::move(tried);
    }
  }
  return best;
}

// The element must be a text: the pointer is used unchecked.
TextLayout LayoutPass::measure(const Element& element, const TextStyle& style, Proposal proposal) {
  const auto* text = element.as<node::Text>();
  // One line at most and one at least: no height changes the answer.
  if (style.lineLimit && *style.lineLimit <= 1) proposal.height.reset();
  const auto ask = [&](Proposal p) {
    const auto shown = shownAtMost(text->string, style, p);
    // Wrapping a text costs up to the square of its length (long words broken at a narrow
    // width), setting it on one line only its length: the pass has a budget no view comes near.
    const auto length = static_cast<double>(shown.size());
    const bool wraps = p.width && std::isfinite(*p.width);
    // Charged before measuring, so a request past the budget is never run, and counted in bytes
    // after the cut: 1,000 bytes cost 1,000 on one line and 1,000,000 when wrapped. Remembered
    // answers cost nothing.
    spent_ += wraps ? length * length : length;
    if (spent_ > measuringBudget) throw TooCostly{};
    auto layout = measurer_.measure({shown, style, p});
    // The measurer saw only the shortened string and cannot tell that something is missing.
    if (shown.size() < text->string.size()) layout.truncated = true;
    return layout;
  };
  if (!cache_) return ask(proposal);
  const auto remembered = [&](Proposal p) -> const TextLayout& {
    // The font size is part of the key because `text` tries the same element at several scales.
    const Key key{&element, p, style.font.size};
    auto found = texts_.find(key);
    if (found == texts_.end()) found = texts_.emplace(key, ask(p)).first;
    return found->second;
  };
  // Room for the whole unwrapped text gives the ideal answer, unless a limit bites: measured once.
  const auto& ideal = remembered({});
  // An ideal of 120 × 15 answers a proposal of 200 × 40 as it is, while a width of 80 goes on to
  // wrapping. A single line is kept however little height is offered.
  const bool wide = !proposal.width || *proposal.width >= ideal.size.width;
  const bool tall =
      !proposal.height || *proposal.height >= ideal.size.height || ideal.lines.size() <= 1;
  if (wide && tall && !ideal.truncated) return ideal;
  // Likewise, lines already wrapped at a width serve any height that holds them all.
  if (proposal.height) {
    const auto wrapped = texts_.find({&element, {proposal.width, std::nullopt}, style.font.size});
    if (wrapped != texts_.end() && !wrapped->second.truncated &&
        (wrapped->second.size.height <= *proposal.height || wrapped->second.lines.size() <= 1)) {
      return wrapped->second;
    }
  }
  return remembered(proposal);
}

std::string_view shownAtMost(std::string_view string, const TextStyle& style, Proposal proposal) {
  const double size = style.font.size;
  // Written as a negation so that a NaN size returns here too, before the divisions below.
  if (!(size > 0)) return string;
  // No character advances more than 1.5 × the size: past a million points, nothing is seen.
  double characters = std::floor(1e6 / (1.5 * size + std::fabs(style.kerning)));
  std::optional<double> lines;
  if (style.lineLimit) lines = *style.lineLimit;
  if (proposal.height && std::isfinite(*proposal.height)) {
    // Counts a line as one font size tall and adds one for the remainder: a height of 35 at size
    // 10 gives 4 lines.
    const double held = std::floor(*proposal.height / size) + 1;
    lines = lines ? std::min(*lines, held) : held;
  }
  const double advance = 0.1 * size + style.kerning;
  if (lines && advance > 0 && proposal.width && std::isfinite(*proposal.width)) {
    characters = std::min(characters, *lines * (std::floor(*proposal.width / advance) + 3));
  }
  // A string has at least as many bytes as characters, so this return cuts nothing; it also keeps
  // the number converted below under the string's length.
  if (characters >= static_cast<double>(string.size())) return string;
  // Cut before the first character past that many, counted as UTF-8 characters, not bytes.
  auto left = static_cast<std::size_t>(characters);
  for (std::size_t i = 0; i < string.size(); ++i) {
    // True only on a character's first byte, so a cut cannot split one. With 2 left in "aéb", the
    // "a" and the "é" use them up, the second byte of "é" is skipped, and the cut falls before
    // "b".
    if ((static_cast<unsigned char>(string[i]) & 0xC0) != 0x80 && left-- == 0) {
      return string.substr(0, i);
    }
  }
  return string;
}

// A square set by the font size alone: the proposal plays no part, so a symbol may overflow a
// smaller space.
Plan planImage(const Environment& environment) {
  const double side = symbolSide(environment.font.size);
  return {{side, side}, {}, std::nullopt};
}

LaidOut layout(const Element& element, Proposal proposal, Point origin,
               const TextMeasurer& measurer, LayoutOptions options) {
  // A new pass for each call, so nothing is remembered from one tree to the next.
  LayoutPass pass(measurer, std::nullopt, options.cache);
  return pass.place(element, {}, proposal, origin);
}

WidgetLayout layoutWidget(const Element& view, host::WidgetFamily family,
                          const TextMeasurer& measurer, const WidgetMetrics& metrics,
                          LayoutOptions options) {
  const auto size = metrics.size(family);
  LayoutPass pass(measurer, Rect{0, 0, size.width, size.height}, options.cache);
  // Margins wider than the widget leave a proposal of 0, not a negative one: 20 less twice 16
  // gives 0.
  const Proposal content{std::max(0.0, size.width - 2 * metrics.margin),
                         std::max(0.0, size.height - 2 * metrics.margin)};
  // The size comes first because the centred origin depends on it; `place` then repeats the same
  // proposal and environment. A view of 100 × 50 in a widget of 150 × 150 starts at (25, 50), and
  // one larger than the widget starts at negative coordinates.
  const auto chosen = pass.sizeOf(view, {}, content);
  const Point origin{(size.width - chosen.width) / 2, (size.height - chosen.height) / 2};
  return {size, metrics.margin, pass.place(view, {}, content, origin)};
}

}  // namespace toolkit
