#pragma once

// A laid-out widget turned into drawing commands (commands.hpp), without laying anything out
// again: what layout decided (frames, the lines of each text, their font sizes) is drawn as it is.
//
// What only paints is resolved here, down the tree: the foreground style (the innermost wins,
// `Color.primary` by default), opacity (multiplied down to each leaf), the font and kerning of
// texts, the accent group, rotations (about the element's centre, frames unchanged). Paint
// order: a background's content before its element, an overlay's after. Everything is clipped
// to the widget's shape, a rounded rectangle with continuous corners.
//
// Rendering modes:
//  - fullColor: colours as the tree gives them, over the container background;
//  - accented: the container background is left out and the widget's shape filled with the
//    backdrop; the default group, then the accent group (`widgetAccentable`), are each drawn as
//    a mask and painted with their tint;
//  - vibrant: likewise over a grey backdrop, every element in one white mask.
// In a mask, an element counts by what full colour emphasised in it (its contrast or its colour
// against what it was drawn on), from the floor that keeps a text at 4.5:1 and a mark at 3:1
// against what is under it up to full strength (mask_strength.hpp). A fill behind content that
// stood out is drawn whole with its content cut out of it; a fainter one stays faint enough for
// its content to read. What did not show fades, and no colour remains.

#include "host/environment.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/laid_out.hpp"

namespace toolkit {

struct DrawOptions {
  host::ColorScheme colorScheme = host::ColorScheme::light;
  host::WidgetRenderingMode renderingMode = host::WidgetRenderingMode::fullColor;
  double widgetCornerRadius = 20;  // the widget's own shape, continuous corners
};

// The host's `Color.primary`: near-black in the light appearance, near-white in the dark one.
Rgba primaryColor(host::ColorScheme scheme);

// What a tinted rendering draws over and with; in full colour, nothing of it is used.
struct Tinting {
  Rgba backdrop;
  Rgba defaultTint;
  Rgba accentTint;
};
Tinting tinting(host::WidgetRenderingMode mode);

// A toolkit colour with the host's primary colour resolved.
Rgba resolved(const host::Color& color, host::ColorScheme scheme);

Commands buildCommands(const WidgetLayout& widget, const DrawOptions& options);

}  // namespace toolkit
