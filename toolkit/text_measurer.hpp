#pragma once

// How layout asks what a text looks like at a width, without knowing how it is measured: the
// host program injects real fonts (`PangoMeasurer`), tests a fake with fixed metrics.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/element.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/proposal.hpp"

namespace toolkit {

// The font of a text no modifier gives one to.
inline const host::Font defaultFont = host::Font::system(13);

// A text's style, as inherited from the modifiers above it; the font is the one to measure at
// (any scaling already applied to its size), a weight absent meaning regular.
struct TextStyle {
  host::Font font;
  double kerning = 0;  // points added after every character, the last one included
  std::optional<int> lineLimit;
  host::TextAlignment alignment = host::TextAlignment::leading;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRequest {
  std::string_view string;
  TextStyle style;
  Proposal proposal;
};

// One line as shown: its text (ending in "…" when truncated there), where it starts within the
// text's box, its baseline from the box's top, and its advance width.
struct TextLine {
  std::string text;
  double x = 0;
  double baseline = 0;
  double width = 0;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};

// What is shown: the lines, the box they fill (the widest line by the lines' height), the font
// size they are set at, and whether anything of the string was left out.
struct TextLayout {
  Size size;
  double fontSize = 0;
  bool truncated = false;
  std::vector<TextLine> lines;
  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

// The contract every measurer keeps:
//  - an absent or infinite proposed width sets each line of the string (split at "\n") whole;
//  - a finite width wraps at word boundaries to fit it (a word wider than it is broken), and the
//    box is as wide as the widest line, often narrower than proposed;
//  - at most `lineLimit` lines, and no more than fit in a finite proposed height (one at least);
//    when lines are left out, the last one shown ends in "…" and `truncated` is set;
//  - lines are aligned within the box by `alignment`.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual TextLayout measure(const TextRequest& request) const = 0;
};

}  // namespace toolkit
