#pragma once

// What measuring and drawing hand Pango alike, so that text is shaped the same both times.

#include <string>
#include <string_view>

namespace toolkit {

// Pango warns about and then refuses text that is not UTF-8: each byte that does not start a
// well-formed character becomes U+FFFD, as does NUL, which would end the text early.
std::string wellFormed(std::string_view text);

// Points as Pango units (1/1024 point). Beyond a quarter of the int range Pango's own sums could
// overflow, so lengths are capped there; NaN is 0.
int units(double points);

}  // namespace toolkit
