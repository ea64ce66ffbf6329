#pragma once

// Drawing as data: a laid-out widget becomes a flat list of commands in paint order, which each
// output format only replays (cairo_backend.hpp). Coordinates are widget points, origin at the
// widget's top-left, y down. Colours are final: appearance, foreground style, opacity and
// rendering mode are already applied, so a back-end never resolves one. Push and pop commands
// come in pairs, properly nested.

#include <array>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "host/element.hpp"
#include "toolkit/geometry.hpp"

namespace toolkit {

// sRGB components and an alpha, each from 0 to 1, not premultiplied.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A piece of an outline: a move or a line to `points[0]`, a cubic curve through the controls
// `points[0]` and `points[1]` to `points[2]`, or a close back to the last move.
struct Segment {
  enum class Kind { move, line, cubic, close };
  Kind kind = Kind::move;
  std::array<Point, 3> points{};
  friend bool operator==(const Segment&, const Segment&) = default;
};
using Path = std::vector<Segment>;

struct FillPath {
  Path path;
  Rgba color;
  friend bool operator==(const FillPath&, const FillPath&) = default;
};

// The stroke straddles the path; an all-zero dash pattern is a solid line.
struct StrokePath {
  Path path;
  Rgba color;
  host::StrokeStyle style;
  friend bool operator==(const StrokePath&, const StrokePath&) = default;
};

// One line of text as layout set it: plain text (never markup), in `font` at its final size,
// `letterSpacing` points after every character, its baseline starting at `origin`.
struct TextRun {
  std::string text;
  host::Font font;
  double letterSpacing = 0;
  Rgba color;
  Point origin;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// An icon font's glyph filling the square of side `size` whose top-left corner is `origin`.
struct Symbol {
  char32_t codePoint = 0;
  double size = 0;
  Rgba color;
  Point origin;
  friend bool operator==(const Symbol&, const Symbol&) = default;
};

// What is drawn until the matching pop is turned `degrees` (clockwise on screen) about `center`.
struct PushTransform {
  Point center;
  double degrees = 0;
  friend bool operator==(const PushTransform&, const PushTransform&) = default;
};
struct PopTransform {
  friend bool operator==(const PopTransform&, const PopTransform&) = default;
};

// What is drawn until the matching pop shows only inside `path`.
struct PushClip {
  Path path;
  friend bool operator==(const PushClip&, const PushClip&) = default;
};
struct PopClip {
  friend bool operator==(const PopClip&, const PopClip&) = default;
};

// A mask layer, for the tinted renderings: inside it each drawing replaces what is under it
// rather than covering it, so a strong text cuts through a faint badge; the matching pop paints
// `tint` through the layer's alpha.
struct PushGroup {
  friend bool operator==(const PushGroup&, const PushGroup&) = default;
};
struct PopGroup {
  Rgba tint;
  friend bool operator==(const PopGroup&, const PopGroup&) = default;
};

using Command = std::variant<FillPath, StrokePath, TextRun, Symbol, PushTransform, PopTransform,
                             PushClip, PopClip, PushGroup, PopGroup>;
using Commands = std::vector<Command>;

// One line per command, as tests show a list that differs: `fill #FEF3C7@1 M(…) C(…) … Z`.
std::string describe(const Command& command);
std::ostream& operator<<(std::ostream& out, const Command& command);
std::ostream& operator<<(std::ostream& out, const Segment& segment);
std::ostream& operator<<(std::ostream& out, const Rgba& color);

}  // namespace toolkit
