/*
 * Keeps a whole view description as nested values that can be copied and compared, without
 * measuring or drawing anything. An Element pairs one alternative of a variant of parameter
 * structs with a vector of child elements. The free functions near the end make the views, and
 * modifier methods then move each result into a new outer node, so the last modifier called is the
 * root of the tree. Shapes pass through ShapeView first, where a fill, a stroke or a plain
 * conversion turns them into an Element. Parameters are stored as given, with no range check, and
 * readers get at them through `node()`, `as()` and `children()`.
 */
#pragma once

// The view toolkit: a view's body is a tree of elements, a plain value that says exactly what
// was asked. An element is a node (a view, or a modifier with its parameters) and its children.
// A modifier wraps the one element it modifies, in the order applied, so
// `Text("a").padding(8).background(...)` is background(padding(text)).

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/color.hpp"
#include "host/url.hpp"

namespace host {

// Stands for "no upper bound", as in a grid column's default maximum. Infinity equals itself, so
// structs holding it still compare equal, which a NaN would prevent.
inline constexpr double infinity = std::numeric_limits<double>::infinity();

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;

  // Only declared here, because Alignment is still incomplete inside its own body and cannot be
  // constructed there. The definitions below are `inline constexpr`, so several translation units
  // can include this header without clashing.
  static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing,
      bottomLeading, bottomTrailing;

  friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

inline constexpr Alignment Alignment::center{};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading,
                                              VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing,
                                               VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center,
                                             VerticalAlignment::bottom};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading,
                                                 VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing,
                                                  VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading,
                                                    VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing,
                                                     VerticalAlignment::bottom};

enum class TextAlignment { leading, center, trailing };
enum class RoundedCornerStyle { circular, continuous };
enum class ContainerBackgroundPlacement { widget };

// The system font at a size; weight and design stay absent when not given.
struct Font {
  enum class Weight { regular, semibold, bold, heavy, black };
  enum class Design { standard, rounded };

  double size = 17;
  // An absent weight is a different value from `Weight::regular`: two fonts that differ only in
  // this compare unequal. The same holds for an absent design and `Design::standard`.
  std::optional<Weight> weight;
  std::optional<Design> design;

  static Font system(double size, std::optional<Weight> weight = std::nullopt,
                     std::optional<Design> design = std::nullopt) {
    return {size, weight, design};
  }

  friend bool operator==(const Font&, const Font&) = default;
};

struct EdgeInsets {
  // Element::padding fills these four fields by position, so their order (top, leading, bottom,
  // trailing) must not change without changing it too.
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;

  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A bit mask: each single edge has its own bit, so horizontal is 2 | 8 = 10, vertical is 1 | 4 = 5
// and all is 15. An edge added later needs an unused power of two.
enum class Edges : unsigned {
  top = 1,
  leading = 2,
  bottom = 4,
  trailing = 8,
  horizontal = leading | trailing,
  vertical = top | bottom,
  all = horizontal | vertical,
};

struct StrokeStyle {
  enum class LineCap { butt, round, square };
  enum class LineJoin { miter, round, bevel };

  double lineWidth = 1;
  LineCap lineCap = LineCap::butt;
  LineJoin lineJoin = LineJoin::miter;
  double miterLimit = 10;
  std::vector<double> dash;
  double dashPhase = 0;

  friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

// A column of a lazy grid: flexible, at least `minimum` wide, `spacing` to the next column.
struct GridItem {
  double minimum = 10;
  double maximum = infinity;
  std::optional<double> spacing;

  static GridItem flexible(double minimum = 10, double maximum = infinity,
                           std::optional<double> spacing = std::nullopt) {
    return {minimum, maximum, spacing};
  }

  friend bool operator==(const GridItem&, const GridItem&) = default;
};

// The parameters of
// `frame(minWidth:idealWidth:maxWidth:minHeight:idealHeight:maxHeight:alignment:)`.
struct FlexibleFrame {
  // Every field has a default, so a caller can name just the bounds it wants: `{.maxWidth =
  // infinity}` leaves the other five absent and the alignment centred.
  std::optional<double> minWidth = std::nullopt;
  std::optional<double> idealWidth = std::nullopt;
  std::optional<double> maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt;
  std::optional<double> idealHeight = std::nullopt;
  std::optional<double> maxHeight = std::nullopt;
  Alignment alignment = Alignment::center;

  friend bool operator==(const FlexibleFrame&, const FlexibleFrame&) = default;
};

// Declared ahead because some nodes below hold a `std::vector<Element>`, while Element holds the
// nodes by value in its variant. A vector member may name an incomplete type as long as the type
// is completed before the vector is used; a plain or optional Element member would not compile
// there.
class Element;

// The kinds of element and their parameters.
namespace node {

struct VStack {
  HorizontalAlignment alignment = HorizontalAlignment::center;
  // Absent and 0 are distinct: absent records that no spacing was asked for, and the two compare
  // unequal.
  std::optional<double> spacing;
  friend bool operator==(const VStack&, const VStack&) = default;
};
struct HStack {
  VerticalAlignment alignment = VerticalAlignment::center;
  std::optional<double> spacing;
  friend bool operator==(const HStack&, const HStack&) = default;
};
struct LazyVGrid {
  std::vector<GridItem> columns;
  HorizontalAlignment alignment = HorizontalAlignment::center;
  std::optional<double> spacing;
  friend bool operator==(const LazyVGrid&, const LazyVGrid&) = default;
};
// One child per element of a collection, identified by position.
struct ForEach {
  // With no fields, two of these nodes are equal whatever they were built from; the difference
  // between two trees then lies in their children. A ForEach still never equals a Group, since
  // they are different alternatives of the variant.
  friend bool operator==(const ForEach&, const ForEach&) = default;
};
struct Group {
  friend bool operator==(const Group&, const Group&) = default;
};
struct Spacer {
  std::optional<double> minLength;
  friend bool operator==(const Spacer&, const Spacer&) = default;
};
// Shown exactly as written: never markup, never a format.
struct Text {
  std::string string;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Image {
  std::string systemName;
  friend bool operator==(const Image&, const Image&) = default;
};
struct Shape {
  enum class Kind { roundedRectangle, capsule, circle };
  struct Fill {
    Color style;
    friend bool operator==(const Fill&, const Fill&) = default;
  };
  struct Stroke {
    Color style;
    StrokeStyle strokeStyle;
    friend bool operator==(const Stroke&, const Stroke&) = default;
  };

  Kind kind = Kind::roundedRectangle;
  // Capsule() and Circle() set this to 0. It takes part in the comparison for every kind, so a
  // node built by hand with another radius would not equal theirs.
  double cornerRadius = 0;
  RoundedCornerStyle style = RoundedCornerStyle::circular;
  // Filled with the foreground style when neither filled nor stroked.
  std::variant<std::monostate, Fill, Stroke> paint;
  friend bool operator==(const Shape&, const Shape&) = default;
};
// A colour used as a view: it fills the space it is offered.
struct ColorView {
  Color color;
  friend bool operator==(const ColorView&, const ColorView&) = default;
};
// A tappable area, its child the label.
struct Link {
  URL destination;
  friend bool operator==(const Link&, const Link&) = default;
};

// Modifiers: each has exactly one child, the element it modifies.
struct Font {
  // The qualifier is needed: inside `node`, plain `Font` names this very struct.
  // `node::FlexibleFrame` qualifies its field for the same reason.
  host::Font font;
  friend bool operator==(const Font&, const Font&) = default;
};
struct Kerning {
  double kerning = 0;
  friend bool operator==(const Kerning&, const Kerning&) = default;
};
struct LineLimit {
  std::optional<int> limit;
  friend bool operator==(const LineLimit&, const LineLimit&) = default;
};
struct MinimumScaleFactor {
  double factor = 1;
  friend bool operator==(const MinimumScaleFactor&, const MinimumScaleFactor&) = default;
};
struct FixedSize {
  bool horizontal = true;
  bool vertical = true;
  friend bool operator==(const FixedSize&, const FixedSize&) = default;
};
struct MultilineTextAlignment {
  TextAlignment alignment = TextAlignment::leading;
  friend bool operator==(const MultilineTextAlignment&, const MultilineTextAlignment&) = default;
};
struct ForegroundStyle {
  Color style;
  friend bool operator==(const ForegroundStyle&, const ForegroundStyle&) = default;
};
struct Frame {
  std::optional<double> width;
  std::optional<double> height;
  Alignment alignment = Alignment::center;
  friend bool operator==(const Frame&, const Frame&) = default;
};
struct FlexibleFrame {
  host::FlexibleFrame frame;
  friend bool operator==(const FlexibleFrame&, const FlexibleFrame&) = default;
};
struct Padding {
  EdgeInsets insets;
  friend bool operator==(const Padding&, const Padding&) = default;
};
// Drawn behind the child, proposed the child's size; `content` holds the one element drawn.
struct Background {
  Alignment alignment = Alignment::center;
  // A vector because Element is incomplete at this point; `Element::background` puts exactly one
  // element in it. This element is not among the owner's `children()`, so code that walks a tree
  // must visit `content` as well, here and in Overlay and ContainerBackground.
  std::vector<Element> content;
  friend bool operator==(const Background&, const Background&) = default;
};
// Has the same fields as Background; only the type tells the two apart, so
// `as<node::Background>()` gives null on an overlay.
struct Overlay {
  Alignment alignment = Alignment::center;
  std::vector<Element> content;
  friend bool operator==(const Overlay&, const Overlay&) = default;
};
struct Opacity {
  double opacity = 1;
  friend bool operator==(const Opacity&, const Opacity&) = default;
};
// About the child's centre, in degrees; positive turns clockwise on screen.
struct RotationEffect {
  double degrees = 0;
  friend bool operator==(const RotationEffect&, const RotationEffect&) = default;
};
struct AccessibilityLabel {
  std::string label;
  friend bool operator==(const AccessibilityLabel&, const AccessibilityLabel&) = default;
};
// Opened by a tap outside any link; one per widget.
struct WidgetURL {
  std::optional<URL> url;
  friend bool operator==(const WidgetURL&, const WidgetURL&) = default;
};
// The widget's background, edge to edge.
struct ContainerBackground {
  ContainerBackgroundPlacement placement = ContainerBackgroundPlacement::widget;
  Alignment alignment = Alignment::center;
  std::vector<Element> content;
  friend bool operator==(const ContainerBackground&, const ContainerBackground&) = default;
};
// Puts the child in the accent group of a tinted rendering.
struct WidgetAccentable {
  bool accentable = true;
  friend bool operator==(const WidgetAccentable&, const WidgetAccentable&) = default;
};

}  // namespace node

class Element {
 public:
  using Node =
      std::variant<node::VStack, node::HStack, node::LazyVGrid, node::ForEach, node::Group,
                   node::Spacer, node::Text, node::Image, node::Shape, node::ColorView, node::Link,
                   node::Font, node::Kerning, node::LineLimit, node::MinimumScaleFactor,
                   node::FixedSize, node::MultilineTextAlignment, node::ForegroundStyle,
                   node::Frame, node::FlexibleFrame, node::Padding, node::Background, node::Overlay,
                   node::Opacity, node::RotationEffect, node::AccessibilityLabel, node::WidgetURL,
                   node::ContainerBackground, node::WidgetAccentable>;

  // Accepts any node with any children and checks neither. Code that calls it directly must itself
  // keep the rule that a modifier has exactly one child, which the modifier methods get from
  // `modified`.
  Element(Node node, std::vector<Element> children = {})
      : node_(std::move(node)), children_(std::move(children)) {}
  // A colour is a view too.
  Element(Color color) : node_(node::ColorView{color}) {}

  const Node& node() const { return node_; }
  // For a modifier, the single entry is the element it wraps; for a stack, grid, group or ForEach,
  // the entries are in the order they were given.
  const std::vector<Element>& children() const { return children_; }
  // Gives the parameters when the node is of this kind and null otherwise, so the result must be
  // tested before use. The pointer leads into this element and must not outlive it. A Kind that is
  // not an alternative of Node does not compile.
  template <class Kind>
  const Kind* as() const {
    return std::get_if<Kind>(&node_);
  }

  // Modifiers; each returns a new element that wraps this one.
  Element font(Font font) && { return std::move(*this).modified(node::Font{font}); }
  // Like the other modifiers, it can be called only on an rvalue, because it empties the element
  // it is called on. To modify a named element, write `std::move(e).kerning(1)` and stop using
  // `e`, or start from a copy.
  Element kerning(double kerning) && { return std::move(*this).modified(node::Kerning{kerning}); }
  // Passing an absent limit still adds a node, so the tree differs from one where no limit was
  // ever set.
  Element lineLimit(std::optional<int> limit) && {
    return std::move(*this).modified(node::LineLimit{limit});
  }
  Element minimumScaleFactor(double factor) && {
    return std::move(*this).modified(node::MinimumScaleFactor{factor});
  }
  Element fixedSize(bool horizontal = true, bool vertical = true) && {
    return std::move(*this).modified(node::FixedSize{horizontal, vertical});
  }
  Element multilineTextAlignment(TextAlignment alignment) && {
    return std::move(*this).modified(node::MultilineTextAlignment{alignment});
  }
  Element foregroundStyle(Color style) && {
    return std::move(*this).modified(node::ForegroundStyle{style});
  }
  Element frame(std::optional<double> width, std::optional<double> height,
                Alignment alignment = Alignment::center) && {
    return std::move(*this).modified(node::Frame{width, height, alignment});
  }
  Element frame(FlexibleFrame frame) && {
    return std::move(*this).modified(node::FlexibleFrame{frame});
  }
  // Goes through the edges overload, so `padding(8)` and `padding(Edges::all, 8)` build equal
  // trees. Successive paddings are not merged: `padding(4).padding(4)` is two nested nodes and
  // does not equal `padding(8)`.
  Element padding(double length) && { return std::move(*this).padding(Edges::all, length); }
  Element padding(Edges edges, double length) &&;
  Element padding(EdgeInsets insets) && { return std::move(*this).modified(node::Padding{insets}); }
  // The two elements end up in different places: `content` inside the node's parameters, the
  // element being modified as the only child.
  Element background(Element content, Alignment alignment = Alignment::center) && {
    return std::move(*this).modified(node::Background{alignment, {std::move(content)}});
  }
  Element overlay(Element content, Alignment alignment = Alignment::center) && {
    return std::move(*this).modified(node::Overlay{alignment, {std::move(content)}});
  }
  // Nested opacities stay separate nodes, unlike `Color::opacity`, which multiplies the alpha at
  // once.
  Element opacity(double opacity) && { return std::move(*this).modified(node::Opacity{opacity}); }
  Element rotationEffect(double degrees) && {
    return std::move(*this).modified(node::RotationEffect{degrees});
  }
  Element accessibilityLabel(std::string label) && {
    return std::move(*this).modified(node::AccessibilityLabel{std::move(label)});
  }
  // An absent URL still wraps the element in a WidgetURL node, so callers can pass an optional
  // without testing it.
  Element widgetURL(std::optional<URL> url) && {
    return std::move(*this).modified(node::WidgetURL{std::move(url)});
  }
  Element containerBackground(ContainerBackgroundPlacement placement, Alignment alignment,
                              Element content) && {
    return std::move(*this).modified(
        node::ContainerBackground{placement, alignment, {std::move(content)}});
  }
  Element widgetAccentable(bool accentable = true) && {
    return std::move(*this).modified(node::WidgetAccentable{accentable});
  }

  // Compares the kind of node, then its parameters, then the children in order, recursing to the
  // leaves. Numbers are compared exactly, and a NaN in any parameter makes a tree unequal even to
  // its own copy.
  friend bool operator==(const Element&, const Element&) = default;

 private:
  // The one step all modifiers end in. For `Text("a").padding(8)`, the Text element moves into
  // `subject`, and the result has a Padding node of 8 on each side with that Text as its only
  // child.
  Element modified(Node modifier) && {
    std::vector<Element> subject;
    // `push_back` moves the subtree. A braced list would copy it, since the elements of an
    // initializer_list are const, and a chain of modifiers would repeat that copy at each step.
    subject.push_back(std::move(*this));
    return Element(std::move(modifier), std::move(subject));
  }

  Node node_;
  std::vector<Element> children_;
};

// A shape, to be filled or stroked; drawn in the foreground style when used as it is.
class ShapeView {
 public:
  explicit ShapeView(node::Shape shape) : shape_(shape) {}

  // Works on a copy of the shape, so one ShapeView can be filled and stroked several times with
  // independent results. The result is an Element, which has no `fill` or `stroke`: a shape that
  // needs both takes two elements, one laid over the other.
  Element fill(Color style) const {
    auto shape = shape_;
    shape.paint = node::Shape::Fill{style};
    return Element(shape);
  }
  Element stroke(Color style, StrokeStyle strokeStyle) const {
    auto shape = shape_;
    shape.paint = node::Shape::Stroke{style, std::move(strokeStyle)};
    return Element(shape);
  }
  // The other stroke parameters keep their defaults: butt caps, miter joins with a limit of 10,
  // and no dashes.
  Element stroke(Color style, double lineWidth) const {
    StrokeStyle strokeStyle;
    strokeStyle.lineWidth = lineWidth;
    return stroke(style, std::move(strokeStyle));
  }
  // Implicit, so a bare shape can stand wherever an Element is expected, such as in a list of
  // children. ShapeView has no modifiers itself; a chain of them has to begin from `fill`,
  // `stroke` or this conversion.
  operator Element() const { return Element(shape_); }

 private:
  node::Shape shape_;
};

// The views, built as in the real toolkit.
inline Element VStack(HorizontalAlignment alignment, std::optional<double> spacing,
                      std::vector<Element> children) {
  return Element(node::VStack{alignment, spacing}, std::move(children));
}
inline Element HStack(VerticalAlignment alignment, std::optional<double> spacing,
                      std::vector<Element> children) {
  return Element(node::HStack{alignment, spacing}, std::move(children));
}
inline Element LazyVGrid(std::vector<GridItem> columns, HorizontalAlignment alignment,
                         std::optional<double> spacing, std::vector<Element> children) {
  return Element(node::LazyVGrid{std::move(columns), alignment, spacing}, std::move(children));
}
// One child per element of `collection`, made by `content(element)`.
template <class Collection, class Content>
Element ForEach(const Collection& collection, Content content) {
  std::vector<Element> children;
  // `content` runs here, once per element in iteration order, so the tree does not depend on
  // `collection` afterwards unless `content` stores references to it. An empty collection gives a
  // ForEach without children. The node is not flattened: a stack given a ForEach over three items
  // has one child, not three.
  for (const auto& element : collection) children.push_back(content(element));
  return Element(node::ForEach{}, std::move(children));
}
inline Element Group(std::vector<Element> children) {
  return Element(node::Group{}, std::move(children));
}
// Without an argument the minimum length is absent, which is not the same value as 0.
inline Element Spacer(std::optional<double> minLength = std::nullopt) {
  return Element(node::Spacer{minLength});
}
inline Element Text(std::string string) {
  return Element(node::Text{std::move(string)});
}
inline Element Image(std::string systemName) {
  return Element(node::Image{std::move(systemName)});
}
inline ShapeView RoundedRectangle(double cornerRadius, RoundedCornerStyle style) {
  // The last `{}` leaves `paint` at its first alternative, neither filled nor stroked, until
  // ShapeView sets it.
  return ShapeView({node::Shape::Kind::roundedRectangle, cornerRadius, style, {}});
}
inline ShapeView Capsule(RoundedCornerStyle style) {
  return ShapeView({node::Shape::Kind::capsule, 0, style, {}});
}
inline ShapeView Circle() {
  // The empty style is the enumerator with value 0, `circular`; reordering RoundedCornerStyle
  // would change what circles hold.
  return ShapeView({node::Shape::Kind::circle, 0, {}, {}});
}
inline Element Link(URL destination, Element label) {
  return Element(node::Link{std::move(destination)}, {std::move(label)});
}

// Edges not selected get 0 rather than being left out. With `Edges::horizontal` (10) and a length
// of 8, the tests 10 & 1 and 10 & 4 give 0 while 10 & 2 and 10 & 8 do not, so the insets are top
// 0, leading 8, bottom 0, trailing 8.
inline Element Element::padding(Edges edges, double length) && {
  const auto has = [edges](Edges edge) {
    // The casts are required: a scoped enumeration has no built-in `&`.
    return (static_cast<unsigned>(edges) & static_cast<unsigned>(edge)) != 0;
  };
  return std::move(*this).padding(
      EdgeInsets{has(Edges::top) ? length : 0, has(Edges::leading) ? length : 0,
                 has(Edges::bottom) ? length : 0, has(Edges::trailing) ? length : 0});
}

// A view builds its element tree from its fields and its environment.
template <class V>
concept View = requires(const V& view) {
  { view.body() } -> std::same_as<Element>;
};

}  // namespace host
