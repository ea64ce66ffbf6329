/*
 * Draws a command list in order on a Cairo context and turns the result into PNG or SVG bytes.
 * Both png, through renderSurface, and svg hand their context to replay, which sends strokes to
 * stroke and text and symbols to one shared Typesetter. Pushes save the Cairo state and pops
 * restore it, so an unpaired command would disturb all that follows. Each paint sets its own
 * colour first, and a stroke restores the settings it changes. Cairo's errors stick to the context
 * or surface, so they are checked once, after the replay.
 */
#include "toolkit/cairo_backend.hpp"

#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "toolkit/pango_text.hpp"
#include "toolkit/xml_text.hpp"

namespace toolkit {
namespace {

struct PatternDestroy {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDestroy>;
using Layout = std::unique_ptr<PangoLayout, GObjectUnref>;

// Leaves the outline as the current path for the caller to fill, stroke or clip. The path is not
// part of what cairo_save keeps, so it is cleared first; otherwise the point left by an earlier
// text would remain in it.
void trace(cairo_t* cairo, const Path& path) {
  cairo_new_path(cairo);
  for (const auto& segment : path) {
    const auto& p = segment.points;
    switch (segment.kind) {
      case Segment::Kind::move:
        cairo_move_to(cairo, p[0].x, p[0].y);
        break;
      case Segment::Kind::line:
        cairo_line_to(cairo, p[0].x, p[0].y);
        break;
      case Segment::Kind::cubic:
        cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case Segment::Kind::close:
        cairo_close_path(cairo);
        break;
    }
  }
}

void source(cairo_t* cairo, const Rgba& c) {
  cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha);
}

cairo_line_cap_t cap(host::StrokeStyle::LineCap lineCap) {
  switch (lineCap) {
    case host::StrokeStyle::LineCap::round:
      return CAIRO_LINE_CAP_ROUND;
    case host::StrokeStyle::LineCap::square:
      return CAIRO_LINE_CAP_SQUARE;
    // Butt breaks out to the return below, which also gives a result for a value outside the enum.
    case host::StrokeStyle::LineCap::butt:
      break;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t join(host::StrokeStyle::LineJoin lineJoin) {
  switch (lineJoin) {
    case host::StrokeStyle::LineJoin::round:
      return CAIRO_LINE_JOIN_ROUND;
    case host::StrokeStyle::LineJoin::bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    case host::StrokeStyle::LineJoin::miter:
      break;
  }
  return CAIRO_LINE_JOIN_MITER;
}

// An upper bound of a path's length: its segments' control polygons.
double lengthAtMost(const Path& path) {
  double length = 0;
  Point at, start;
  const auto to = [&](Point p) {
    length += std::hypot(p.x - at.x, p.y - at.y);
    at = p;
  };
  for (const auto& segment : path) {
    switch (segment.kind) {
      case Segment::Kind::move:
        at = start = segment.points[0];
        break;
      case Segment::Kind::line:
        to(segment.points[0]);
        break;
      case Segment::Kind::cubic:
        // A cubic is never longer than the lines joining its start, controls and end: from (0,0)
        // through (0,3) and (4,3) to (4,0) it counts 3 + 4 + 3 = 10.
        for (const auto& p : segment.points) to(p);
        break;
      case Segment::Kind::close:
        to(start);
        break;
    }
  }
  return length;
}

// Cairo cuts every dash along the whole path, seen or not: past this many, a stroke is drawn
// solid, as no one could tell its dashes apart anyway, rather than take minutes.
constexpr double mostDashes = 20000;

void stroke(cairo_t* cairo, const StrokePath& command) {
  const auto& style = command.style;
  // Written as a negated comparison so that a NaN width is refused along with zero and negative
  // ones.
  if (!(style.lineWidth > 0) || !std::isfinite(style.lineWidth)) return;
  cairo_save(cairo);
  trace(cairo, command.path);
  source(cairo, command.color);
  cairo_set_line_width(cairo, style.lineWidth);
  cairo_set_line_cap(cairo, cap(style.lineCap));
  cairo_set_line_join(cairo, join(style.lineJoin));
  cairo_set_miter_limit(cairo, std::max(1.0, style.miterLimit));
  // Cairo puts itself in an error state for a pattern with a negative or no positive length;
  // the toolkit draws those as a solid line.
  const bool dashed =
      std::all_of(style.dash.begin(), style.dash.end(),
                  [](double d) { return d >= 0 && std::isfinite(d); }) &&
      std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; }) &&
      lengthAtMost(command.path) <=
          mostDashes * std::accumulate(style.dash.begin(), style.dash.end(), 0.0);
  // With a dash of {2, 3} the pattern is 5 points long, so paths counted at up to 20000 × 5 =
  // 100000 points are dashed. An empty pattern has no positive length and stays solid.
  if (dashed) {
    cairo_set_dash(cairo, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
  }
  cairo_stroke(cairo);
  cairo_restore(cairo);
}

// One text layout, reused for every run and symbol of a replay.
class Typesetter {
 public:
  explicit Typesetter(const Fonts& fonts)
      : context_(fonts.context()), layout_(pango_layout_new(context_.get())) {}

  void text(cairo_t* cairo, const TextRun& run) {
    set(run.text, Fonts::description(run.font).get(), letterSpacing(run.font, run.letterSpacing));
    // Pango counts in units of 1/1024 point and places a layout by its top, whereas a run's origin
    // is on the baseline. With the origin at y = 20 and a baseline of 12288 units, or 12 points,
    // the layout starts at y = 8.
    const double baseline = pango_layout_get_baseline(layout_.get()) / double(PANGO_SCALE);
    source(cairo, run.color);
    cairo_move_to(cairo, run.origin.x, run.origin.y - baseline);
    pango_cairo_show_layout(cairo, layout_.get());
  }

  void symbol(cairo_t* cairo, const Symbol& symbol) {
    // Zeroed because g_unichar_to_utf8 writes no terminator; it needs at most 6 bytes, so a zero
    // always follows them.
    gchar utf8[8] = {};
    g_unichar_to_utf8(static_cast<gunichar>(symbol.codePoint), utf8);
    set(utf8, Fonts::symbolDescription(symbol.size).get(), 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    source(cairo, symbol.color);
    // Half the space left over goes on each side: a glyph 20 points wide in a square of 24 starts
    // 2 points in. A glyph larger than its square gets a negative offset and remains centred.
    cairo_move_to(cairo, symbol.origin.x + (symbol.size - logical.width / double(PANGO_SCALE)) / 2,
                  symbol.origin.y + (symbol.size - logical.height / double(PANGO_SCALE)) / 2);
    pango_cairo_show_layout(cairo, layout_.get());
  }

 private:
  void set(std::string_view text, const PangoFontDescription* font, double letterSpacing) {
    const auto shown = wellFormed(text);
    pango_layout_set_font_description(layout_.get(), font);
    // A new list is set even without spacing, since the shared layout would otherwise keep the
    // letter spacing of the previous run. The layout takes its own reference, so this one may be
    // released here.
    std::unique_ptr<PangoAttrList, AttrListUnref> attributes{pango_attr_list_new()};
    if (letterSpacing != 0) {
      pango_attr_list_insert(attributes.get(), pango_attr_letter_spacing_new(units(letterSpacing)));
    }
    pango_layout_set_attributes(layout_.get(), attributes.get());
    pango_layout_set_text(layout_.get(), shown.data(), static_cast<int>(shown.size()));
  }

  // Must stay declared before layout_, which is created from it: members are initialised in
  // declaration order.
  LayoutContext context_;
  Layout layout_;
};

// Cairo's stream callback: closure is the string to extend, and the document may arrive in many
// pieces.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void SurfaceDestroy::operator()(cairo_surface_t* surface) const {
  cairo_surface_destroy(surface);
}

void CairoDestroy::operator()(cairo_t* cairo) const {
  cairo_destroy(cairo);
}

void replay(const Commands& commands, cairo_t* cairo, const Fonts& fonts) {
  Typesetter typesetter(fonts);
  for (const auto& command : commands) {
    // A kind added to Command needs its own branch here: one without would compile and draw
    // nothing.
    std::visit(
        [&](const auto& c) {
          using Kind = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<Kind, FillPath>) {
            trace(cairo, c.path);
            source(cairo, c.color);
            cairo_fill(cairo);
          } else if constexpr (std::is_same_v<Kind, StrokePath>) {
            stroke(cairo, c);
          } else if constexpr (std::is_same_v<Kind, TextRun>) {
            typesetter.text(cairo, c);
          } else if constexpr (std::is_same_v<Kind, Symbol>) {
            typesetter.symbol(cairo, c);
          } else if constexpr (std::is_same_v<Kind, PushTransform>) {
            cairo_save(cairo);
            // The last call acts first on a point: move the centre to the origin, turn, move back.
            // About (10,10) by 90 degrees, (20,10) becomes (10,0), then (0,10), then (10,20),
            // which is clockwise as y points down.
            cairo_translate(cairo, c.center.x, c.center.y);
            cairo_rotate(cairo, c.degrees * std::numbers::pi / 180);
            cairo_translate(cairo, -c.center.x, -c.center.y);
          } else if constexpr (std::is_same_v<Kind, PushClip>) {
            // Clipping can only narrow the current region, so the saved state is the way back to
            // the wider one.
            cairo_save(cairo);
            trace(cairo, c.path);
            cairo_clip(cairo);
          } else if constexpr (std::is_same_v<Kind, PopTransform> ||
                               std::is_same_v<Kind, PopClip>) {
            cairo_restore(cairo);
          } else if constexpr (std::is_same_v<Kind, PushGroup>) {
            cairo_push_group(cairo);
            // Set inside the group, whose own saved state returns at the pop, so the operator does
            // not leak out. An alpha of 0.5 drawn over 0.2 leaves 0.5 here, where ordinary
            // painting would give 0.6.
            cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
          } else if constexpr (std::is_same_v<Kind, PopGroup>) {
            const Pattern layer{cairo_pop_group(cairo)};
            // Set after the pop, which would otherwise bring back the source from before the push.
            source(cairo, c.tint);
            cairo_mask(cairo, layer.get());
          }
        },
        command);
  }
}

int pixelLength(double points, int scale) {
  scale = std::clamp(scale, minimumScale, maximumScale);
  // Rounded up so that a partial pixel at the edge is kept: 155.5 points at scale 3 are 466.5
  // pixels, hence 467. The clamps limit a side to 4096 × 3 = 12288 pixels.
  return static_cast<int>(std::ceil(std::clamp(points, 0.0, 4096.0) * scale));
}

Surface renderSurface(const Commands& commands, Size size, int scale, const Fonts& fonts) {
  // Clamped here too, because cairo_scale must use the same scale as pixelLength: a request for 5
  // would otherwise be sized at 3 but drawn at 5.
  scale = std::clamp(scale, minimumScale, maximumScale);
  Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelLength(size.width, scale),
                                             pixelLength(size.height, scale))};
  const Cairo cairo{cairo_create(surface.get())};
  cairo_scale(cairo.get(), scale, scale);
  replay(commands, cairo.get(), fonts);
  // A context that failed on the way (memory for a layer) drew only part of the picture.
  if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) return {};
  // Cairo may hold back drawing; the flush completes it before anyone reads the pixels directly.
  cairo_surface_flush(surface.get());
  return surface;
}

std::string png(const Commands& commands, Size size, int scale, const Fonts& fonts) {
  const auto surface = renderSurface(commands, size, scale, fonts);
  return encodePng(surface.get());
}

std::string svg(const Commands& commands, Size size, const Fonts& fonts, std::string_view title) {
  std::string document;
  {
    const Surface surface{
        cairo_svg_surface_create_for_stream(append, &document, size.width, size.height)};
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
    const Cairo cairo{cairo_create(surface.get())};
    replay(commands, cairo.get(), fonts);
    // Finishing makes Cairo write out the rest of the document through append, so the statuses and
    // the text are only conclusive after it.
    cairo_surface_finish(surface.get());
    if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      return {};
    }
  }
  // What the picture shows, for whoever cannot see it: the first thing inside the root element.
  const auto root = document.find("<svg");
  // Searching from the root tag skips the end of the XML declaration before it.
  const auto inside = root == std::string::npos ? root : document.find('>', root);
  if (inside == std::string::npos) return {};
  document.insert(inside + 1, "\n<title>" + xmlEscaped(title) + "</title>");
  return document;
}

}  // namespace toolkit
