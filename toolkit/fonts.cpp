#include "toolkit/fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "host/printable.hpp"
#include "toolkit/xml_text.hpp"

namespace toolkit {

void GObjectUnref::operator()(void* object) const {
  g_object_unref(object);
}

void FontDescriptionFree::operator()(PangoFontDescription* description) const {
  pango_font_description_free(description);
}

void FcConfigRelease::operator()(FcConfig* config) const {
  FcConfigDestroy(config);
}

namespace {

constexpr std::array<int, 5> weights{400, 600, 700, 800, 900};

// What the user can do about a font of the installation missing or unreadable.
constexpr const char* reinstall =
    " ; réinstallez widgets-crm, ou reconstruisez-le depuis ses sources.";

const FcChar8* fc(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

std::vector<std::string> interFiles(const FontFolders& folders) {
  std::vector<std::string> files;
  for (const char* name : {"Regular", "SemiBold", "Bold", "ExtraBold", "Black"}) {
    files.push_back(folders.inter + "/Inter-" + name + ".otf");
  }
  return files;
}

std::vector<std::string> nunitoFiles(const FontFolders& folders) {
  std::vector<std::string> files;
  for (const char* subset : {"latin", "latin-ext"}) {
    for (const int weight : weights) {
      files.push_back(folders.nunito + "/nunito-" + subset + "-" + std::to_string(weight) +
                      "-normal.ttf");
    }
  }
  return files;
}

bool parse(FcConfig* config, const std::string& body) {
  const std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n" + body + "</fontconfig>\n";
  return FcConfigParseAndLoadFromMemory(config, fc(xml), FcTrue) == FcTrue;
}

// The system font folder and its subfolders whose cache is missing or stale: fontconfig would
// scan those and write their cache, so they are left out instead. The whole tree when the top
// folder has no cache.
std::vector<std::string> foldersWithoutCache(FcConfig* config, const std::string& top) {
  std::vector<std::string> stale;
  std::vector<std::string> pending{top};
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    FcCache* cache = FcDirCacheLoad(fc(folder), config, nullptr);
    if (cache == nullptr) {
      stale.push_back(folder);
      continue;
    }
    for (int i = 0; i < FcCacheNumSubdir(cache); ++i) {
      pending.emplace_back(reinterpret_cast<const char*>(FcCacheSubdir(cache, i)));
    }
    FcDirCacheUnload(cache);
  }
  return stale;
}

std::string missingSentence(const std::vector<std::string>& missing) {
  std::string list = "« " + host::printable(missing.front()) + " »";
  if (missing.size() == 2) list += " et 1 autre";
  if (missing.size() > 2) list += " et " + std::to_string(missing.size() - 1) + " autres";
  return "Les polices de la boîte à outils manquent : " + list + reinstall;
}

int pangoWeight(std::optional<host::Font::Weight> weight) {
  using Weight = host::Font::Weight;
  switch (weight.value_or(Weight::regular)) {
    case Weight::regular:
      return PANGO_WEIGHT_NORMAL;
    case Weight::semibold:
      return PANGO_WEIGHT_SEMIBOLD;
    case Weight::bold:
      return PANGO_WEIGHT_BOLD;
    case Weight::heavy:
      return PANGO_WEIGHT_ULTRABOLD;
    case Weight::black:
      return PANGO_WEIGHT_HEAVY;
  }
  return PANGO_WEIGHT_NORMAL;
}

// Pango sizes are ints of 1/1024 point: a size that is not a positive number becomes 0 (nothing
// drawn), and one too large for an int is capped rather than overflowed.
int pangoSize(double points) {
  if (!(points > 0)) return 0;
  constexpr double largest = std::numeric_limits<int>::max() / 4;
  return static_cast<int>(std::lround(std::min(points * PANGO_SCALE, largest)));
}

FontDescription describe(std::string_view family, int weight, double size) {
  FontDescription description{pango_font_description_new()};
  pango_font_description_set_family(description.get(), std::string(family).c_str());
  pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(weight));
  pango_font_description_set_style(description.get(), PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description.get(), pangoSize(size));
  return description;
}

// Every file the toolkit's own families are read from.
std::vector<std::string> toolkitFiles(const FontFolders& folders) {
  auto files = interFiles(folders);
  const auto nunito = nunitoFiles(folders);
  files.insert(files.end(), nunito.begin(), nunito.end());
  files.push_back(folders.icons + "/MaterialIcons-Regular.ttf");
  return files;
}

// The configuration's rules for the toolkit's families, and for fonts made of bitmaps.
std::string familyRules(const FontFolders& folders) {
  // The per-weight family names of the Nunito files become the one family "Nunito"; fonts of
  // the system folder that claim the toolkit's families are left out, so ours are the only ones.
  std::string rules = "<cachedir>" + xmlEscaped(folders.systemCache) + "</cachedir>\n";
  rules += "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>" +
           xmlEscaped(folders.nunito + "/") +
           "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" +
           std::string(Fonts::roundedFamily) +
           "</string></edit></match>\n<selectfont><rejectfont>\n";
  for (const auto family : {Fonts::standardFamily, std::string_view("Inter Display"),
                            Fonts::roundedFamily, Fonts::symbolFamily}) {
    rules += "<pattern><patelt name=\"family\"><string>" + std::string(family) +
             "</string></patelt></pattern>\n";
  }
  rules += "</rejectfont></selectfont>\n";
  // Fonts made of bitmaps at fixed sizes (the colour emoji) are scaled to the size asked for, as
  // the system's configuration does; without it they come at their strike's size, ten times too
  // large.
  rules +=
      "<match target=\"font\"><test name=\"outline\" compare=\"eq\"><bool>false</bool></test>"
      "<edit name=\"pixelsizefixupfactor\" mode=\"assign\"><divide>"
      "<name target=\"pattern\">pixelsize</name><name target=\"font\">pixelsize</name>"
      "</divide></edit></match>\n"
      "<match target=\"font\"><test name=\"outline\" compare=\"eq\"><bool>false</bool></test>"
      "<test name=\"pixelsizefixupfactor\" compare=\"not_eq\">"
      "<double>1.0</double></test>"
      "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix>"
      "<name>pixelsizefixupfactor</name><double>0</double><double>0</double>"
      "<name>pixelsizefixupfactor</name></matrix></times></edit>"
      "<edit name=\"size\" mode=\"assign\"><divide><name>size</name>"
      "<name>pixelsizefixupfactor</name></divide></edit></match>\n";
  return rules;
}

// The system's folder as a fallback, read through its cache only; false if refused.
bool addFallback(FcConfig* config, const FontFolders& folders) {
  const auto stale = foldersWithoutCache(config, folders.system);
  if (std::find(stale.begin(), stale.end(), folders.system) == stale.end()) {
    std::string fallback = "<dir>" + xmlEscaped(folders.system) + "</dir>\n";
    if (!stale.empty()) {
      fallback += "<selectfont><rejectfont>\n";
      for (const auto& folder : stale) fallback += "<glob>" + xmlEscaped(folder) + "</glob>\n";
      fallback += "</rejectfont></selectfont>\n";
    }
    return parse(config, fallback);
  }
  return true;
}

// A Pango font map over `config` alone; none if Pango refused.
std::unique_ptr<PangoFontMap, GObjectUnref> fontMapOver(FcConfig* config) {
  std::unique_ptr<PangoFontMap, GObjectUnref> map{
      pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)};
  if (!map) return map;
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), config);
  // Pango takes a reference to the configuration and never gives it back (it leaks every font
  // pattern with it); handing it none as the map goes lets Pango release its own.
  g_object_weak_ref(
      G_OBJECT(map.get()),
      [](gpointer, GObject* object) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(object), nullptr);
      },
      nullptr);
  return map;
}

}  // namespace

FontFolders FontFolders::standard(std::string nunito) {
  return {"/usr/share/fonts/opentype/inter", std::move(nunito),
          "/usr/share/fonts/truetype/material-design-icons-iconfont", "/usr/share/fonts",
          "/var/cache/fontconfig"};
}

std::string FontFolders::missing() const {
  std::vector<std::string> absent;
  for (const auto& file : toolkitFiles(*this)) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) absent.push_back(file);
  }
  return absent.empty() ? std::string() : missingSentence(absent);
}

Fonts::Fonts(std::unique_ptr<FcConfig, FcConfigRelease> config,
             std::unique_ptr<PangoFontMap, GObjectUnref> map)
    : config_(std::move(config)), map_(std::move(map)) {}

LoadedFonts Fonts::load(const FontFolders& folders) {
  if (auto missing = folders.missing(); !missing.empty()) return {std::nullopt, std::move(missing)};
  const auto files = toolkitFiles(folders);

  const std::string refused =
      "La configuration des polices de la boîte à outils n’a pas pu être créée.";
  std::unique_ptr<FcConfig, FcConfigRelease> config{FcConfigCreate()};
  if (!config) return {std::nullopt, refused};
  // FcConfigCreate takes FONTCONFIG_SYSROOT from the environment.
  FcConfigSetSysRoot(config.get(), nullptr);
  if (!parse(config.get(), familyRules(folders)) || !addFallback(config.get(), folders) ||
      FcConfigBuildFonts(config.get()) != FcTrue) {
    return {std::nullopt, refused};
  }
  for (const auto& file : files) {
    if (FcConfigAppFontAddFile(config.get(), fc(file)) != FcTrue) {
      return {std::nullopt,
              "Le fichier de police « " + host::printable(file) + " » est illisible" + reinstall};
    }
  }

  // Pango's font map loads fontconfig's default configuration in a thread of its own, which
  // reads the user's settings and scans, and caches, the user's fonts: made the process's
  // current one first, ours leaves it nothing to load.
  if (FcConfigSetCurrent(config.get()) != FcTrue) return {std::nullopt, refused};
  auto map = fontMapOver(config.get());
  if (!map) return {std::nullopt, refused};
  return {Fonts(std::move(config), std::move(map)), {}};
}

LayoutContext Fonts::context() const {
  LayoutContext context{pango_font_map_create_context(map_.get())};
  pango_cairo_context_set_resolution(context.get(), 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context.get(), FALSE);
  pango_context_set_language(context.get(), pango_language_from_string("fr"));
  pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
  return context;
}

FontDescription Fonts::description(const host::Font& font) {
  const bool rounded = font.design == host::Font::Design::rounded;
  return describe(rounded ? roundedFamily : standardFamily, pangoWeight(font.weight), font.size);
}

FontDescription Fonts::symbolDescription(double size) {
  return describe(symbolFamily, PANGO_WEIGHT_NORMAL, size);
}

FontFace Fonts::faceFor(const PangoFontDescription& description, char32_t character) const {
  const auto context = this->context();
  std::unique_ptr<PangoFontset, GObjectUnref> fontset{pango_font_map_load_fontset(
      map_.get(), context.get(), &description, pango_context_get_language(context.get()))};
  if (!fontset) return {};
  std::unique_ptr<PangoFont, GObjectUnref> font{
      pango_fontset_get_font(fontset.get(), static_cast<guint>(character))};
  if (!font) return {};
  const FontDescription described{pango_font_describe(font.get())};
  FontFace face;
  if (const char* family = pango_font_description_get_family(described.get())) face.family = family;
  face.weight = static_cast<int>(pango_font_description_get_weight(described.get()));
  face.hasCharacter = pango_font_has_char(font.get(), static_cast<gunichar>(character)) != FALSE;
  FcChar8* file = nullptr;
  if (FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(font.get())), FC_FILE, 0, &file) ==
      FcResultMatch) {
    face.file = reinterpret_cast<const char*>(file);
  }
  return face;
}

}  // namespace toolkit

// Under LeakSanitizer: Pango 1.50 and fontconfig keep font patterns and sets for the process's
// life, and the toolkit's configuration stays the process's current one; those are not leaks of
// ours, and saying so on the error output would mix with the host's own messages.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// Under ThreadSanitizer: Pango hands work to its fontconfig thread, which sorts font sets and
// drops the fonts it no longer needs, with glib's own locks, built on bare futexes the sanitizer
// cannot see; so glib's lock words, and every font object handed over (fontconfig's patterns,
// Pango's fonts, HarfBuzz's and FreeType's faces, freed through GObject), look raced. The
// toolkit's own use of fonts stays on one thread.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpangoft2-1.0.so\nrace:libpango-1.0.so\nrace:libfontconfig.so\n"
         "race:libglib-2.0.so\nrace:libgobject-2.0.so\nrace:libharfbuzz.so\n"
         "race:libfreetype.so\n";
}
