#pragma once

// What measuring and drawing hand Pango alike, so that text is shaped the same both times.

#include <string>
#include <string_view>

#include "host/element.hpp"

namespace toolkit {

// Pango warns about and then refuses text that is not UTF-8: each byte that does not start a
// well-formed character becomes U+FFFD, as does NUL, which would end the text early.
std::string wellFormed(std::string_view text);

// Points as Pango units (1/1024 point). Beyond a quarter of the int range Pango's own sums could
// overflow, so lengths are capped there; NaN is 0.
int units(double points);

// The letter spacing a text is set with, in points after every character: its kerning plus the
// tracking of the toolkit's system font at its size. At its own spacing Inter set the offline
// badge in 85.7 points where 82.45 fit; at small sizes, where a badge or a caption has no room
// to spare, it is set tighter: -0.03 em up to 12 points, easing to none at 20 (docs/dessin.md).
double letterSpacing(const host::Font& font, double kerning);

}  // namespace toolkit
