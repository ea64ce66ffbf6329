/*
 * Gives drawing commands a compact, one-line text form. The describe function picks the wording
 * for a command's kind and builds it from the helpers for numbers, points, colours and paths; the
 * stream operators reuse the same pieces, so a value reads alike wherever it is printed.
 */
#include "toolkit/commands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace toolkit {
namespace {

std::string number(double value) {
  std::ostringstream text;
  // Six significant digits, not six decimals: a third prints as 0.333333, 12 as 12 and 1234567 as
  // 1.23457e+06.
  text.precision(6);
  text << value;
  return text.str();
}

std::string point(Point p) {
  // Appended piece by piece: g++ 12 at -O3 takes `"(" + std::string` for an overlapping copy
  // (-Wrestrict), a false alarm that would break a release build with warnings as errors.
  std::string text = "(";
  text += number(p.x);
  text += ',';
  text += number(p.y);
  text += ')';
  return text;
}

std::string color(const Rgba& c) {
  const auto byte = [](double component) {
    return static_cast<unsigned>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
  };
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
  return std::string(text) + "@" + number(c.alpha);
}

// Every piece brings its own leading space, so callers add none before a path and an empty one
// adds nothing: a triangle reads " M(0,0) L(10,0) L(0,10) Z".
std::string path(const Path& segments) {
  std::string text;
  for (const auto& segment : segments) {
    switch (segment.kind) {
      case Segment::Kind::move:
        text += " M" + point(segment.points[0]);
        break;
      case Segment::Kind::line:
        text += " L" + point(segment.points[0]);
        break;
      case Segment::Kind::cubic:
        text +=
            " C" + point(segment.points[0]) + point(segment.points[1]) + point(segment.points[2]);
        break;
      case Segment::Kind::close:
        text += " Z";
        break;
    }
  }
  return text;
}

}  // namespace

std::string describe(const Command& command) {
  return std::visit(
      [](const auto& c) -> std::string {
        using Kind = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<Kind, FillPath>) {
          return "fill " + color(c.color) + path(c.path);
        } else if constexpr (std::is_same_v<Kind, StrokePath>) {
          // Of the style only the width is shown; cap, join and dash are left out.
          return "stroke " + color(c.color) + " width " + number(c.style.lineWidth) + path(c.path);
        } else if constexpr (std::is_same_v<Kind, TextRun>) {
          // Quoted as JSON would, so that a control character never reaches a terminal.
          std::string quoted;
          for (const char character : c.text) {
            const auto byte = static_cast<unsigned char>(character);
            if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
              char escape[8];
              std::snprintf(escape, sizeof escape, "\\u%04X", byte);
              quoted += escape;
            } else {
              quoted += static_cast<char>(byte);
            }
          }
          return "text \"" + quoted + "\" size " + number(c.font.size) + " " + color(c.color) +
                 " at " + point(c.origin);
        } else if constexpr (std::is_same_v<Kind, Symbol>) {
          char code[16];
          // At least four digits, more when needed: U+0041, but U+1F600.
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.codePoint));
          return std::string("symbol ") + code + " size " + number(c.size) + " " + color(c.color) +
                 " at " + point(c.origin);
        } else if constexpr (std::is_same_v<Kind, PushTransform>) {
          return "push rotate " + number(c.degrees) + " about " + point(c.center);
        } else if constexpr (std::is_same_v<Kind, PopTransform>) {
          return "pop rotate";
        } else if constexpr (std::is_same_v<Kind, PushClip>) {
          return "push clip" + path(c.path);
        } else if constexpr (std::is_same_v<Kind, PopClip>) {
          return "pop clip";
        } else if constexpr (std::is_same_v<Kind, PushGroup>) {
          return "push group";
        } else {
          // The remaining kind is PopGroup; a new kind that has no tint fails to compile here
          // until it gets a branch.
          return "pop group tint " + color(c.tint);
        }
      },
      command);
}

std::ostream& operator<<(std::ostream& out, const Command& command) {
  return out << describe(command);
}

// Wrapped as a path of one piece, so the output starts with that piece's leading space.
std::ostream& operator<<(std::ostream& out, const Segment& segment) {
  return out << path({segment});
}

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << color(c);
}

}  // namespace toolkit
