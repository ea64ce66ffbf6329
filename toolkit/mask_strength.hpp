#pragma once

// How strongly an element shows in a tinted rendering's mask (docs/dessin.md, "Rendering
// modes"): by how much it stood out in full colour, never below what keeps it legible.
//
// An element's emphasis is measured against what it was drawn on in full colour: its contrast
// ratio, or its difference in hue and saturation, whichever says more, so that a red figure
// counts fully whatever its lightness. Its mask alpha then runs from the least alpha at which its
// tint reaches the contrast it needs against what is under it in the mask (4.5:1 for a text,
// 3:1 for a mark) up to 1, by that emphasis.

#include "toolkit/commands.hpp"

namespace toolkit {

// The contrast a text and a mark need against what is under them (WCAG 2: text, non-text).
inline constexpr double textContrast = 4.5;
inline constexpr double markContrast = 3;

// Below this emphasis an element does not show in full colour either (under 1.1:1, no colour to
// speak of): in a mask it is a hole, cutting its shape out of what is under it.
inline constexpr double unseenEmphasis = 0.05;
// From this emphasis on, a fill behind other elements is a solid shape: drawn whole, what is on
// it cut out of it.
inline constexpr double wholeEmphasis = 0.5;

// WCAG 2 contrast ratio of two colours taken as opaque, from 1 to 21.
double contrastRatio(const Rgba& a, const Rgba& b);

// `top` over an opaque `under` by its alpha, blended on sRGB components as the back-end blends.
Rgba over(const Rgba& top, const Rgba& under);

// How much `color` (with its alpha) stands out from the opaque `ground` it is drawn on, 0 to 1:
// its contrast ratio counts fully from 7:1 (ln r / ln 7), its distance in CIE a*b* from 20 and
// fully from 60; the larger of the two.
double emphasis(const Rgba& color, const Rgba& ground);

// The least alpha at which `tint` over `backdrop` is lighter than the opaque `ground` under it by
// `ratio`: an element's floor in its layer. Above 1 when no alpha reaches it.
double leastAlpha(const Rgba& tint, const Rgba& backdrop, const Rgba& ground, double ratio);

// The most alpha a fill of `fillTint` may have in a layer over `backdrop` for an element of
// `tint` at full alpha on it to reach 4.5:1.
double mostBackgroundAlpha(const Rgba& fillTint, const Rgba& tint, const Rgba& backdrop);

}  // namespace toolkit
