#include "toolkit/pango_measurer.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/pango_text.hpp"

namespace toolkit {

namespace {

struct AttrListUnref {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
struct IterFree {
  void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};
using Layout = std::unique_ptr<PangoLayout, GObjectUnref>;
using Attributes = std::unique_ptr<PangoAttrList, AttrListUnref>;

const std::string ellipsis = "…";

double points(int units) {
  return static_cast<double>(units) / PANGO_SCALE;
}

// One line of a Pango layout, its geometry from the layout's top.
struct SetLine {
  int start = 0;  // bytes into the layout's text
  int length = 0;
  bool paragraphStart = false;
  bool ellipsized = false;
  std::string text;  // as shown
  double top = 0;
  double height = 0;
  double baseline = 0;
  double width = 0;
};

// What a line shows, from its runs in logical order: an ellipsis run stands for the text it
// replaces, which is not shown.
std::pair<std::string, bool> shownText(const PangoLayoutLine& line, std::string_view text) {
  struct Run {
    int offset;
    int length;
    bool ellipsis;
  };
  std::vector<Run> runs;
  for (const GSList* node = line.runs; node != nullptr; node = node->next) {
    const auto* run = static_cast<const PangoGlyphItem*>(node->data);
    runs.push_back({run->item->offset, run->item->length,
                    (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) != 0});
  }
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.offset < b.offset; });
  std::string shown;
  bool ellipsized = false;
  for (const auto& run : runs) {
    if (run.ellipsis) {
      shown += ellipsis;
      ellipsized = true;
    } else {
      shown +=
          text.substr(static_cast<std::size_t>(run.offset), static_cast<std::size_t>(run.length));
    }
  }
  return {shown, ellipsized};
}

std::vector<SetLine> linesOf(PangoLayout* layout, std::string_view text) {
  std::vector<SetLine> lines;
  const std::unique_ptr<PangoLayoutIter, IterFree> iter{pango_layout_get_iter(layout)};
  do {
    const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
    auto [shown, ellipsized] = shownText(*line, text);
    lines.push_back({line->start_index, line->length, line->is_paragraph_start != 0, ellipsized,
                     std::move(shown), points(logical.y), points(logical.height),
                     points(pango_layout_iter_get_baseline(iter.get())), points(logical.width)});
  } while (pango_layout_iter_next_line(iter.get()));

  // A wrap swallows the white space before it (Pango gives it no width): it is not shown.
  int count = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &count);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    auto& line = lines[i];
    if (lines[i + 1].paragraphStart || line.ellipsized) continue;
    const char* begin = text.data() + line.start;
    const char* end = begin + line.length;
    auto character = g_utf8_pointer_to_offset(text.data(), end);
    while (end > begin && character > 0 && character <= count &&
           attributes[character - 1].is_white) {
      end = g_utf8_prev_char(end);
      --character;
    }
    line.text.assign(begin, end);
  }
  return lines;
}

// How strings of one request are set: wrapped at its width, cut to one ellipsized line, or whole.
enum class Setting { wrapped, oneLine, unwrapped };

struct Setter {
  PangoContext* context;
  const PangoFontDescription* font;
  PangoAttrList* attributes;
  int width;  // -1 for none

  Layout set(std::string_view string, Setting setting) const {
    Layout layout{pango_layout_new(context)};
    pango_layout_set_auto_dir(layout.get(), FALSE);
    pango_layout_set_font_description(layout.get(), font);
    pango_layout_set_attributes(layout.get(), attributes);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout.get(), setting == Setting::unwrapped ? -1 : width);
    if (setting == Setting::oneLine) {
      pango_layout_set_height(layout.get(), -1);
      pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_text(layout.get(), string.data(), static_cast<int>(string.size()));
    return layout;
  }
};

// The last line kept, `lines[kept - 1]`, set again on its own with its paragraph's rest: Pango
// ellipsizes it when the paragraph goes on; when the next paragraph is left out, "…" follows it.
SetLine lastLineKept(const Setter& setter, const std::string& text,
                     const std::vector<SetLine>& lines, std::size_t kept) {
  const auto& last = lines[kept - 1];
  std::size_t next = kept;
  while (next < lines.size() && !lines[next].paragraphStart) ++next;
  const auto start = static_cast<std::size_t>(last.start);
  const auto own = text.substr(start, static_cast<std::size_t>(last.length)) + ellipsis;
  const bool goesOn = next > kept;
  std::string rest = own;
  if (goesOn) {
    const auto& end = lines[next - 1];
    rest = text.substr(start, static_cast<std::size_t>(end.start + end.length) - start);
  }
  auto alone = setter.set(rest, Setting::oneLine);
  if (goesOn && !pango_layout_is_ellipsized(alone.get())) {
    rest = own;
    alone = setter.set(rest, Setting::oneLine);
  }
  auto shown = linesOf(alone.get(), rest).front();
  if (shown.ellipsized) {
    // Measured again as the text it shows: Pango pads the ellipsis out to the wrap width.
    const auto natural = setter.set(shown.text, Setting::unwrapped);
    auto measured = linesOf(natural.get(), shown.text).front();
    measured.text = std::move(shown.text);
    shown = std::move(measured);
  }
  shown.top += last.top;
  shown.baseline += last.top;
  return shown;
}

}  // namespace

PangoMeasurer::PangoMeasurer(const Fonts& fonts) : context_(fonts.context()) {}

TextLayout PangoMeasurer::measure(const TextRequest& request) const {
  const auto& style = request.style;
  TextLayout result;
  result.fontSize = style.font.size;
  if (!(style.font.size > 0) || !std::isfinite(style.font.size)) return result;

  const std::string text = wellFormed(request.string);
  const double kerning = letterSpacing(style.font, style.kerning);
  const auto font = Fonts::description(style.font);
  const Attributes attributes{pango_attr_list_new()};
  // Pango hyphenates a word it breaks; the toolkit breaks words bare.
  pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE));
  if (kerning != 0) {
    pango_attr_list_insert(attributes.get(), pango_attr_letter_spacing_new(units(kerning)));
  }
  // Pango fits a line with one letter spacing after its last character, as the box has it.
  int width = -1;
  if (request.proposal.width && std::isfinite(*request.proposal.width)) {
    width = std::max(0, units(*request.proposal.width));
  }

  const Setter setter{context_.get(), font.get(), attributes.get(), width};
  const auto whole = setter.set(text, Setting::wrapped);
  auto lines = linesOf(whole.get(), text);

  std::size_t kept = lines.size();
  if (style.lineLimit) {
    kept = std::min(kept, static_cast<std::size_t>(std::max(1, *style.lineLimit)));
  }
  if (request.proposal.height && std::isfinite(*request.proposal.height)) {
    std::size_t fit = 0;
    while (fit < lines.size() && lines[fit].top + lines[fit].height <= *request.proposal.height) {
      ++fit;
    }
    kept = std::min(kept, std::max<std::size_t>(1, fit));
  }

  if (kept < lines.size()) {
    result.truncated = true;
    auto last = lastLineKept(setter, text, lines, kept);
    lines.resize(kept - 1);
    lines.push_back(std::move(last));
  }

  // The kerning Pango applies, to 1/1024 point, so that a box's width is the one Pango fitted.
  const double trailing = points(units(kerning));
  double widest = 0;
  for (auto& line : lines) {
    if (!line.text.empty()) line.width += trailing;
    widest = std::max(widest, line.width);
  }
  for (const auto& line : lines) {
    double x = 0;
    if (style.alignment == host::TextAlignment::center) x = (widest - line.width) / 2;
    if (style.alignment == host::TextAlignment::trailing) x = widest - line.width;
    result.lines.push_back({line.text, x, line.baseline, line.width});
  }
  result.size = {widest, lines.back().top + lines.back().height};
  return result;
}

}  // namespace toolkit
