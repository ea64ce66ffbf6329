#pragma once

// Drawing commands replayed with Cairo and Pango: one loop, one case per command, nothing
// measured, wrapped or resolved here (commands.hpp). PNG and SVG differ only in their surface.
//  - Text is set as plain text on a Pango layout without a width, in the toolkit's fonts, so it
//    is shaped exactly as it was measured; bytes that are not UTF-8 are shown as U+FFFD.
//  - A symbol's glyph is centred in its square.
//  - A mask layer (push group) is drawn with each element replacing what is under it; its pop
//    paints the tint through the layer. Cairo's SVG surface cannot replace, so a tinted picture's
//    layers are embedded in the SVG as images.
//  - A stroke that would have more than 20000 dashes is drawn solid.
// Like the `Fonts` it draws with, one thread at a time.

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/commands.hpp"
#include "toolkit/fonts.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/png.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace toolkit {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const;
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
struct CairoDestroy {
  void operator()(cairo_t* cairo) const;
};
using Cairo = std::unique_ptr<cairo_t, CairoDestroy>;

// Replays `commands` on `cairo` in its current user space, where one unit is a widget point.
void replay(const Commands& commands, cairo_t* cairo, const Fonts& fonts);

// The scales a picture may be drawn at: pixels per point.
inline constexpr int minimumScale = 1;
inline constexpr int maximumScale = 3;

// How many pixels `points` take at `scale`, as pictures are sized.
int pixelLength(double points, int scale);

// A transparent image surface of `size` points at `scale` pixels per point, commands drawn on
// it; none if Cairo failed on the way.
Surface renderSurface(const Commands& commands, Size size, int scale, const Fonts& fonts);

// The picture as a PNG file's bytes.
std::string png(const Commands& commands, Size size, int scale, const Fonts& fonts);

// The picture as an SVG document in points, its `<title>` (escaped) saying what it shows.
std::string svg(const Commands& commands, Size size, const Fonts& fonts, std::string_view title);

}  // namespace toolkit
