#include "toolkit/draw.hpp"

#include <algorithm>
#include <cmath>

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
};

// CIE lightness L*, from 0 (black) to 1 (white), of a colour's sRGB components.
double lightness(const Rgba& c) {
  const auto linear = [](double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double y = 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
  const double l = y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : 24389.0 / 27 * y;
  return l / 100;
}

// Which leaves one walk draws, and whether as colours or as mask alphas.
struct Walk {
  enum class Leaves { all, defaultGroup, accentGroup };
  Leaves leaves = Leaves::all;
  bool mask = false;
  double reference = 1;  // the container background's lightness
  double gain = 1;       // how fast standing out reaches full strength
};

class Painter {
 public:
  Painter(const DrawOptions& options, const Walk& walk, Commands& out)
      : options_(options), walk_(walk), out_(out) {}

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
      if (const auto c = leafColor(color->color, paint)) {
        out_.push_back(FillPath{rectanglePath(laidOut.frame), *c});
      }
      return;
    }
    // An overlay's content is its last child: drawn last, over its element.
    for (const auto& child : children) draw(child, paint);
  }

 private:
  // The colour a leaf is drawn in by this walk; nothing when the walk leaves it out or when it
  // would not show.
  std::optional<Rgba> leafColor(const host::Color& color, const Paint& paint) const {
    if (walk_.leaves == Walk::Leaves::defaultGroup && paint.accent) return std::nullopt;
    if (walk_.leaves == Walk::Leaves::accentGroup && !paint.accent) return std::nullopt;
    auto c = resolved(color, options_.colorScheme);
    c.alpha = std::clamp(c.alpha, 0.0, 1.0) * paint.opacity;
    if (!(c.alpha > 0)) return std::nullopt;
    if (walk_.mask) {
      // Kept even when it matches the background: it then cuts its shape out of what is under
      // it, as white text does out of a dark badge.
      const double far = std::max(walk_.reference, 1 - walk_.reference);
      const double standsOut = std::fabs(lightness(c) - walk_.reference) / far;
      c = {1, 1, 1, c.alpha * std::min(1.0, standsOut * walk_.gain)};
    }
    return c;
  }

  void drawText(const LaidOut& laidOut, const Paint& paint) {
    if (!laidOut.text) return;
    const auto color = leafColor(paint.foreground, paint);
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
    const auto color = leafColor(paint.foreground, paint);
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
      if (const auto c = leafColor(stroke->style, paint)) {
        out_.push_back(StrokePath{shapePath(shape, frame), *c, stroke->strokeStyle});
      }
      return;
    }
    const auto* fill = std::get_if<node::Shape::Fill>(&shape.paint);
    if (const auto c = leafColor(fill ? fill->style : paint.foreground, paint)) {
      out_.push_back(FillPath{shapePath(shape, frame), *c});
    }
  }

  const DrawOptions& options_;
  Walk walk_;
  Commands& out_;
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
  const double reference = lightness(background ? resolved(*background, options.colorScheme)
                                                : (dark ? hex(0x000000) : hex(0xFFFFFF)));
  // Accented keeps what stands out by half the range or more at full strength, as a template
  // image keeps its alpha; vibrant lets lightness grade every element.
  const double gain = options.renderingMode == Mode::accented ? 2 : 1;
  const auto group = [&](Walk::Leaves leaves, const Rgba& tint) {
    out.push_back(PushGroup{});
    Painter(options, Walk{leaves, true, reference, gain}, out).draw(widget.root, {});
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
