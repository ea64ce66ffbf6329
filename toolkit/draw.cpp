#include "toolkit/draw.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "toolkit/mask_strength.hpp"
#include "toolkit/shapes.hpp"
#include "toolkit/symbols.hpp"

namespace toolkit {
namespace {

namespace node = host::node;
using Mode = host::WidgetRenderingMode;

constexpr Rgba hex(unsigned rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
}

// What only paints, inherited down the tree. The font's default is layout's, so that a text
// is drawn in the face it was measured in.
struct Paint {
  host::Color foreground = host::Color::primary;
  double opacity = 1;
  bool accent = false;
  host::Font font = defaultFont;
  double kerning = 0;
  // In a mask: the full-colour colour under the element (the container background, or the fill
  // of a background it sits on), opaque, and what the masks hold under it.
  Rgba ground;
  double under = 0;          // the mask alpha of the background fill under it
  bool underAccent = false;  // the group of that fill
  bool cut = false;          // that fill is drawn whole: what is on it is cut out of it
};

// What a leaf is to legibility: a text needs 4.5:1, a mark (shape, symbol) 3:1.
enum class Role { text, mark };

// Which leaves one walk draws, and whether as colours or as mask alphas.
struct Walk {
  enum class Leaves { all, defaultGroup, accentGroup };
  Leaves leaves = Leaves::all;
  bool mask = false;
  Tinting tints;

  // Vibrant has one group: every leaf is in the default one.
  bool groupOf(const Paint& paint) const { return leaves != Leaves::all && paint.accent; }
  bool draws(bool accent) const {
    return leaves == Leaves::all || (leaves == Leaves::accentGroup) == accent;
  }
  const Rgba& tint(bool accent) const { return accent ? tints.accentTint : tints.defaultTint; }
};

// A tinted rendering's floors over the bare backdrop and its faint fills' ceilings, per group
// (default, accent); they depend on the mode alone, so they are worked out once.
struct Floors {
  double text[2] = {1, 1};
  double mark[2] = {1, 1};
  double mostUnder[2][2] = {{0, 0}, {0, 0}};  // [the fill's group][its content's group]
};

Floors floorsFor(const Tinting& tints) {
  Floors floors;
  const auto tint = [&](bool accent) { return accent ? tints.accentTint : tints.defaultTint; };
  for (const bool accent : {false, true}) {
    floors.text[accent] = leastAlpha(tint(accent), tints.backdrop, tints.backdrop, textContrast);
    floors.mark[accent] = leastAlpha(tint(accent), tints.backdrop, tints.backdrop, markContrast);
    for (const bool on : {false, true}) {
      floors.mostUnder[accent][on] = mostBackgroundAlpha(tint(accent), tint(on), tints.backdrop);
    }
  }
  return floors;
}

const Floors& floorsOf(Mode mode) {
  static const Floors accented = floorsFor(tinting(Mode::accented));
  static const Floors vibrant = floorsFor(tinting(Mode::vibrant));
  return mode == Mode::vibrant ? vibrant : accented;
}

// A mask alpha, as the colour a mask layer is drawn in.
Rgba maskAlpha(double alpha) {
  return {1, 1, 1, std::clamp(alpha, 0.0, 1.0)};
}

class Painter {
 public:
  Painter(const DrawOptions& options, const Walk& walk, Commands& out)
      : options_(options), walk_(walk), out_(out), floors_(floorsOf(options.renderingMode)) {}

  void draw(const LaidOut& laidOut, Paint paint) {
    const auto& kind = laidOut.node;
    const auto& children = laidOut.children;
    if (const auto* style = std::get_if<node::ForegroundStyle>(&kind)) {
      paint.foreground = style->style;
    } else if (const auto* opacity = std::get_if<node::Opacity>(&kind)) {
      paint.opacity *= std::clamp(opacity->opacity, 0.0, 1.0);
    } else if (const auto* accent = std::get_if<node::WidgetAccentable>(&kind)) {
      paint.accent = accent->accentable;
    } else if (const auto* font = std::get_if<node::Font>(&kind)) {
      paint.font = font->font;
    } else if (const auto* kerning = std::get_if<node::Kerning>(&kind)) {
      paint.kerning = kerning->kerning;
    } else if (const auto* rotation = std::get_if<node::RotationEffect>(&kind)) {
      const Rect& f = laidOut.frame;
      out_.push_back(PushTransform{{f.x + f.width / 2, f.y + f.height / 2}, rotation->degrees});
      for (const auto& child : children) draw(child, paint);
      out_.push_back(PopTransform{});
      return;
    } else if (std::holds_alternative<node::Background>(kind) && children.size() == 2) {
      if (walk_.mask && !paint.cut) {
        if (const auto fill = fillOf(children[1])) {
          drawOnFill(children[0], children[1], *fill, paint);
          return;
        }
      }
      draw(children[1], paint);
      draw(children[0], paint);
      return;
    } else if (std::holds_alternative<node::ContainerBackground>(kind) && children.size() == 2) {
      // The tinted renderings remove the widget's background.
      if (options_.renderingMode == Mode::fullColor) draw(children[1], paint);
      draw(children[0], paint);
      return;
    } else if (std::holds_alternative<node::Text>(kind)) {
      drawText(laidOut, paint);
      return;
    } else if (const auto* image = std::get_if<node::Image>(&kind)) {
      drawSymbol(image->systemName, laidOut.frame, paint);
      return;
    } else if (const auto* shape = std::get_if<node::Shape>(&kind)) {
      drawShape(*shape, laidOut.frame, paint);
      return;
    } else if (const auto* color = std::get_if<node::ColorView>(&kind)) {
      if (const auto c = leafColor(color->color, paint, Role::mark)) {
        out_.push_back(FillPath{rectanglePath(laidOut.frame), *c});
      }
      return;
    }
    // An overlay's content is its last child: drawn last, over its element.
    for (const auto& child : children) draw(child, paint);
  }

 private:
  // A background that is a plain fill (a colour, a filled shape): its colour.
  static std::optional<host::Color> fillOf(const LaidOut& laidOut) {
    if (const auto* color = std::get_if<node::ColorView>(&laidOut.node)) return color->color;
    if (const auto* shape = std::get_if<node::Shape>(&laidOut.node)) {
      if (const auto* fill = std::get_if<node::Shape::Fill>(&shape->paint)) return fill->style;
    }
    return std::nullopt;
  }

  static Path pathOf(const LaidOut& laidOut) {
    if (const auto* shape = std::get_if<node::Shape>(&laidOut.node)) {
      return shapePath(*shape, laidOut.frame);
    }
    return rectanglePath(laidOut.frame);
  }

  // Whether a subtree draws a leaf in a group (accent or not), `accent` being the group above it.
  bool holds(const LaidOut& laidOut, bool accent, bool group) const {
    if (const auto* set = std::get_if<node::WidgetAccentable>(&laidOut.node)) {
      accent = set->accentable;
    }
    const bool leaf = std::holds_alternative<node::Text>(laidOut.node) ||
                      std::holds_alternative<node::Image>(laidOut.node) ||
                      std::holds_alternative<node::Shape>(laidOut.node) ||
                      std::holds_alternative<node::ColorView>(laidOut.node);
    if (leaf && (walk_.leaves != Walk::Leaves::all && accent) == group) return true;
    return std::any_of(laidOut.children.begin(), laidOut.children.end(),
                       [&](const LaidOut& child) { return holds(child, accent, group); });
  }

  Rgba withOpacity(const host::Color& color, const Paint& paint) const {
    auto c = resolved(color, options_.colorScheme);
    c.alpha = std::clamp(c.alpha, 0.0, 1.0) * paint.opacity;
    return c;
  }

  // In a mask, a fill behind content (a badge's capsule, a tile) is a solid shape when it stood
  // out enough: drawn whole, what is on it cut out of it, which keeps the most contrast the tint
  // has. Otherwise it stays faint, never so strong that a text of its tint on it falls under
  // 4.5:1, and what is on it is drawn over it.
  void drawOnFill(const LaidOut& content, const LaidOut& fillNode, const host::Color& fill,
                  Paint paint) {
    const auto c = withOpacity(fill, paint);
    const bool accent = walk_.groupOf(paint);
    const double e = c.alpha > 0 ? emphasis(c, paint.ground) : 0;
    Paint inside = paint;
    inside.ground = over(c, paint.ground);
    inside.underAccent = accent;
    double alpha = 0;
    if (e >= wholeEmphasis) {
      alpha = 1;
      inside.cut = true;
    } else if (e >= unseenEmphasis) {
      alpha = e;
      for (const bool on : {false, true}) {
        if (holds(content, paint.accent, on))
          alpha = std::min(alpha, floors_.mostUnder[accent][on]);
      }
    }
    inside.under = alpha;
    if (c.alpha > 0 && walk_.draws(accent)) {
      out_.push_back(FillPath{pathOf(fillNode), maskAlpha(alpha)});
    }
    draw(content, inside);
  }

  // A leaf's floor on a faint fill, of its group or cut out of the other's: it must stand out
  // from the fill. Remembered for the walk: a widget's tiles share their fill.
  double floorOnFill(bool accent, const Paint& paint, double ratio) {
    const FloorKey key{accent, paint.underAccent, paint.under, ratio};
    for (const auto& [known, floor] : floorsOnFills_) {
      if (known == key) return floor;
    }
    const auto& fillTint = walk_.tint(paint.underAccent);
    const auto fill =
        over({fillTint.red, fillTint.green, fillTint.blue, paint.under}, walk_.tints.backdrop);
    const double floor = leastAlpha(walk_.tint(accent), walk_.tints.backdrop, fill, ratio);
    floorsOnFills_.push_back({key, floor});
    return floor;
  }

  // The colour a leaf is drawn in by this walk; nothing when the walk leaves it out or when it
  // would not show.
  std::optional<Rgba> leafColor(const host::Color& color, const Paint& paint, Role role) {
    auto c = withOpacity(color, paint);
    if (!walk_.mask) {
      if (walk_.leaves == Walk::Leaves::defaultGroup && paint.accent) return std::nullopt;
      if (walk_.leaves == Walk::Leaves::accentGroup && !paint.accent) return std::nullopt;
      if (!(c.alpha > 0)) return std::nullopt;
      return c;
    }
    if (!(c.alpha > 0)) return std::nullopt;
    if (paint.cut) {
      // On a fill drawn whole, in the fill's layer whatever the leaf's group: what differs from
      // the fill is cut out of it, what matches it merges into it.
      if (!walk_.draws(paint.underAccent)) return std::nullopt;
      return maskAlpha(emphasis(c, paint.ground) < unseenEmphasis ? 1 : 0);
    }
    const bool accent = walk_.groupOf(paint);
    if (!walk_.draws(accent)) {
      // A leaf of the other group cuts its shape out of a faint fill of this one, so that it
      // shows against the backdrop in its own tint.
      if (paint.under > 0 && walk_.draws(paint.underAccent)) return maskAlpha(0);
      return std::nullopt;
    }
    // Kept even when it matches what it was drawn on: it then cuts its shape out of what is
    // under it.
    const double e = emphasis(c, paint.ground);
    if (e < unseenEmphasis) return maskAlpha(0);
    const double ratio = role == Role::text ? textContrast : markContrast;
    double floor = role == Role::text ? floors_.text[accent] : floors_.mark[accent];
    if (paint.under > 0) floor = floorOnFill(accent, paint, ratio);
    floor = std::min(floor, 1.0);
    return maskAlpha(floor + (1 - floor) * e);
  }

  void drawText(const LaidOut& laidOut, const Paint& paint) {
    if (!laidOut.text) return;
    const auto color = leafColor(paint.foreground, paint, Role::text);
    if (!color) return;
    auto font = paint.font;
    font.size = laidOut.text->fontSize;
    for (const auto& line : laidOut.text->lines) {
      if (line.text.empty()) continue;
      out_.push_back(TextRun{line.text,
                             font,
                             paint.kerning,
                             *color,
                             {laidOut.frame.x + line.x, laidOut.frame.y + line.baseline}});
    }
  }

  void drawSymbol(const std::string& name, const Rect& frame, const Paint& paint) {
    const auto color = leafColor(paint.foreground, paint, Role::mark);
    if (!color) return;
    if (const auto code = iconCodePoint(name)) {
      out_.push_back(Symbol{*code, frame.width, *color, frame.origin()});
      return;
    }
    // An unknown symbol: a faint rounded square of its size, never a crash nor nothing.
    const double side = std::min(frame.width, frame.height);
    const double line = side / 12;
    const double inset = side * 0.1 + line / 2;
    auto faint = *color;
    faint.alpha /= 2;
    host::StrokeStyle style;
    style.lineWidth = line;
    out_.push_back(StrokePath{
        roundedRectanglePath(
            {frame.x + inset, frame.y + inset, frame.width - 2 * inset, frame.height - 2 * inset},
            side * 0.2, host::RoundedCornerStyle::continuous),
        faint, style});
  }

  void drawShape(const node::Shape& shape, const Rect& frame, const Paint& paint) {
    if (const auto* stroke = std::get_if<node::Shape::Stroke>(&shape.paint)) {
      if (const auto c = leafColor(stroke->style, paint, Role::mark)) {
        out_.push_back(StrokePath{shapePath(shape, frame), *c, stroke->strokeStyle});
      }
      return;
    }
    const auto* fill = std::get_if<node::Shape::Fill>(&shape.paint);
    if (const auto c = leafColor(fill ? fill->style : paint.foreground, paint, Role::mark)) {
      out_.push_back(FillPath{shapePath(shape, frame), *c});
    }
  }

  const DrawOptions& options_;
  Walk walk_;
  Commands& out_;
  const Floors& floors_;
  struct FloorKey {
    bool accent, fillAccent;
    double fill, ratio;
    friend bool operator==(const FloorKey&, const FloorKey&) = default;
  };
  std::vector<std::pair<FloorKey, double>> floorsOnFills_;
};

// The colour of the widget's container background when it is a plain colour (or a filled
// shape): what a tinted rendering's masks measure colours against.
std::optional<host::Color> containerColor(const LaidOut& laidOut) {
  if (std::holds_alternative<node::ContainerBackground>(laidOut.node) &&
      laidOut.children.size() == 2) {
    const auto& content = laidOut.children[1].node;
    if (const auto* color = std::get_if<node::ColorView>(&content)) return color->color;
    if (const auto* shape = std::get_if<node::Shape>(&content)) {
      if (const auto* fill = std::get_if<node::Shape::Fill>(&shape->paint)) return fill->style;
    }
    return std::nullopt;
  }
  for (const auto& child : laidOut.children) {
    if (const auto found = containerColor(child)) return found;
  }
  return std::nullopt;
}

bool closes(const Command& push, const Command& pop) {
  return (std::holds_alternative<PushTransform>(push) &&
          std::holds_alternative<PopTransform>(pop)) ||
         (std::holds_alternative<PushClip>(push) && std::holds_alternative<PopClip>(pop)) ||
         (std::holds_alternative<PushGroup>(push) && std::holds_alternative<PopGroup>(pop));
}

// A push whose pop follows it at once draws nothing: both are dropped, so that a walk that
// leaves a subtree out leaves no trace of it.
Commands withoutEmptyPairs(Commands commands) {
  Commands kept;
  kept.reserve(commands.size());
  for (auto& command : commands) {
    if (!kept.empty() && closes(kept.back(), command)) {
      kept.pop_back();
    } else {
      kept.push_back(std::move(command));
    }
  }
  return kept;
}

}  // namespace

Rgba primaryColor(host::ColorScheme scheme) {
  return scheme == host::ColorScheme::dark ? hex(0xF5F5F7) : hex(0x1C1C1F);
}

Tinting tinting(host::WidgetRenderingMode mode) {
  if (mode == Mode::vibrant) return {hex(0x646464), hex(0xFFFFFF), hex(0xFFFFFF)};
  return {hex(0x212B3D), hex(0xFFFFFF), hex(0x78BAFF)};
}

Rgba resolved(const host::Color& color, host::ColorScheme scheme) {
  if (!color.primaryColor) return {color.red, color.green, color.blue, color.alpha};
  auto primary = primaryColor(scheme);
  primary.alpha *= color.alpha;
  return primary;
}

Commands buildCommands(const WidgetLayout& widget, const DrawOptions& options) {
  Commands out;
  const Rect whole{0, 0, widget.size.width, widget.size.height};
  const auto shape =
      roundedRectanglePath(whole, options.widgetCornerRadius, host::RoundedCornerStyle::continuous);
  if (options.renderingMode == Mode::fullColor) {
    out.push_back(PushClip{shape});
    Painter(options, Walk{}, out).draw(widget.root, {});
    out.push_back(PopClip{});
    return withoutEmptyPairs(std::move(out));
  }

  const auto tints = tinting(options.renderingMode);
  const bool dark = options.colorScheme == host::ColorScheme::dark;
  const auto background = containerColor(widget.root);
  // What the masks measure against: the container background, over the appearance's own.
  const auto plain = dark ? hex(0x000000) : hex(0xFFFFFF);
  Paint start;
  start.ground = background ? over(resolved(*background, options.colorScheme), plain) : plain;
  const auto group = [&](Walk::Leaves leaves, const Rgba& tint) {
    out.push_back(PushGroup{});
    Painter(options, Walk{leaves, true, tints}, out).draw(widget.root, start);
    out.push_back(PopGroup{tint});
  };
  out.push_back(FillPath{shape, tints.backdrop});
  out.push_back(PushClip{shape});
  if (options.renderingMode == Mode::vibrant) {
    group(Walk::Leaves::all, tints.defaultTint);
  } else {
    group(Walk::Leaves::defaultGroup, tints.defaultTint);
    group(Walk::Leaves::accentGroup, tints.accentTint);
  }
  out.push_back(PopClip{});
  return withoutEmptyPairs(std::move(out));
}

}  // namespace toolkit
