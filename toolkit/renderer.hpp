#pragma once

// The road from a view to pixels, in one value: a view's tree read back from its JSON, laid out
// in its widget, turned into drawing commands, hit-tested, and drawn as PNG, SVG or on a Cairo
// context. The fonts are loaded once and texts measured once across every picture of a run.
// Every failure throws `RenderFailure` with its French sentence. One thread at a time, like the
// `Fonts` it owns.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "host/element.hpp"
#include "host/environment.hpp"
#include "host/url.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/fonts.hpp"
#include "toolkit/laid_out.hpp"
#include "toolkit/measure_cache.hpp"
#include "toolkit/pango_measurer.hpp"

typedef struct _cairo cairo_t;

namespace toolkit {

// Why a view could not be read, laid out or drawn: one French sentence, any outside text in it
// already made printable.
struct RenderFailure {
  std::string sentence;
};

// A view as read back and laid out.
struct LaidOutView {
  host::Element element;
  WidgetLayout widget;
};

class Renderer {
 public:
  // Loads the toolkit's fonts from `folders`.
  explicit Renderer(const FontFolders& folders);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A view's JSON read back and laid out. Taken as the hosts parse it, members in name order,
  // so that a refusal names the same member whatever order the extension wrote them in.
  LaidOutView layout(const nlohmann::json& view, host::WidgetFamily family) const;
  // A tree already read back, laid out in its widget.
  WidgetLayout layout(const host::Element& view, host::WidgetFamily family) const;

  // What drawing the widget takes, in its own points.
  Commands commands(const WidgetLayout& widget, const DrawOptions& options) const;
  // The URL a tap at `point` opens (widget points, inside the widget), if any.
  std::optional<host::URL> urlAt(const WidgetLayout& widget, host::WidgetFamily family,
                                 Point point) const;

  // The picture's file bytes: PNG at `scale` pixels per point, or SVG in points whose title
  // says `title`.
  std::string png(const WidgetLayout& widget, const DrawOptions& options, int scale) const;
  std::string svg(const WidgetLayout& widget, const DrawOptions& options,
                  std::string_view title) const;

  // Replays commands on a Cairo context whose user space is in widget points, as a window's
  // drawing area gives it (its device scale is the screen's).
  void replay(const Commands& commands, cairo_t* cairo) const;

 private:
  std::optional<Fonts> fonts_;
  PangoMeasurer measurer_;
  MeasureCache cache_;
};

}  // namespace toolkit
