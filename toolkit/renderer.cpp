/*
 * Runs a view through reading, layout, commands and output, delegating each stage to a free
 * function of the toolkit. The fonts, the measurer and the cache are built once and serve every
 * call. Failures reported below as empty results, error strings or `TooCostly` are turned into
 * `RenderFailure` here.
 */
#include "toolkit/renderer.hpp"

#include "host/element_reader.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/hit_test.hpp"
#include "toolkit/layout.hpp"

namespace toolkit {
namespace {

// Throws from the initializer list, so no renderer exists without its fonts.
Fonts load(const FontFolders& folders) {
  auto loaded = Fonts::load(folders);
  if (!loaded.fonts) throw RenderFailure{loaded.error};
  return std::move(*loaded.fonts);
}

constexpr const char* notDrawn = "L’image n’a pas pu être dessinée.";

}  // namespace

// Members are built in declaration order, which must stay fonts, measurer, cache: each is made
// from the one before.
Renderer::Renderer(const FontFolders& folders)
    : fonts_(load(folders)), measurer_(*fonts_), cache_(measurer_) {}

LaidOutView Renderer::layout(const nlohmann::json& view, host::WidgetFamily family) const {
  auto read = host::readElement(view);
  if (!read.element) throw RenderFailure{std::move(read.error)};
  // Layout reads the element, so it runs before the element is moved into the result.
  auto widget = layout(*read.element, family);
  return {std::move(*read.element), std::move(widget)};
}

WidgetLayout Renderer::layout(const host::Element& view, host::WidgetFamily family) const {
  try {
    return layoutWidget(view, family, cache_);
  } catch (const TooCostly&) {
    throw RenderFailure{"La vue demande trop de texte à mesurer : elle n’est pas disposée."};
  }
}

Commands Renderer::commands(const WidgetLayout& widget, const DrawOptions& options) const {
  return buildCommands(widget, options);
}

std::optional<host::URL> Renderer::urlAt(const WidgetLayout& widget, host::WidgetFamily family,
                                         Point point) const {
  // Qualified because the member of the same name would hide the free function.
  return toolkit::urlAt(widget, family, point);
}

std::string Renderer::png(const WidgetLayout& widget, const DrawOptions& options, int scale) const {
  auto bytes = toolkit::png(commands(widget, options), widget.size, scale, *fonts_);
  if (bytes.empty()) throw RenderFailure{notDrawn};
  return bytes;
}

std::string Renderer::svg(const WidgetLayout& widget, const DrawOptions& options,
                          std::string_view title) const {
  auto document = toolkit::svg(commands(widget, options), widget.size, *fonts_, title);
  if (document.empty()) throw RenderFailure{notDrawn};
  return document;
}

void Renderer::replay(const Commands& commands, cairo_t* cairo) const {
  toolkit::replay(commands, cairo, *fonts_);
}

}  // namespace toolkit
