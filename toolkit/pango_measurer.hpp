#pragma once

// Text measured for real: Pango over the toolkit's own fonts (fonts.hpp), keeping the contract of
// `TextMeasurer` (text_measurer.hpp). Units are points, unhinted and unrounded.
//  - The string is set as plain text, never markup; bytes that are not UTF-8 (NUL included) are
//    shown as U+FFFD.
//  - A finite width wraps at word boundaries (Pango's WORD_CHAR), a word wider than the line
//    being broken without a hyphen. The kerning is Pango's letter spacing (to 1/1024 point),
//    which it puts between characters only but counts after the last one when fitting a line:
//    each line that has characters is one kerning wider than Pango's extents say.
//  - Pango limits lines per paragraph only, so the limit is applied here over the whole string:
//    the lines allowed (lineLimit, the proposed height, one at least) are kept, and the last one
//    kept is set again on its own: ellipsized at the end by Pango when its paragraph goes on,
//    followed by "…" (ellipsized if that does not fit) when the next paragraph is left out.
//  - A line's text is what it shows: Pango's ellipsis as "…", without the spaces a wrap swallows.
//    Its width is the advance of that text set alone, as it is drawn: Pango stretches the
//    ellipsis to fill the whole wrap width. Lines are aligned within the box of the widest, and
//    leading is always left (the toolkit's text runs left to right).
//  - A font size that is not a positive number shows nothing: no line, an empty box.
// One thread at a time, as for the `Fonts` it is made from; its context keeps the font map alive.

#include "toolkit/fonts.hpp"
#include "toolkit/text_measurer.hpp"

namespace toolkit {

class PangoMeasurer final : public TextMeasurer {
 public:
  explicit PangoMeasurer(const Fonts& fonts);
  TextLayout measure(const TextRequest& request) const override;

 private:
  LayoutContext context_;
};

}  // namespace toolkit
