#pragma once

// The toolkit's own fonts, so that nothing the user installs or configures changes a layout.
//
// `Fonts::load` builds a fontconfig configuration from scratch, never from the user's files
// (FONTCONFIG_FILE, FONTCONFIG_PATH, ~/.config/fontconfig) and never with the user's font folders:
//  - "Inter": the static Inter files of fonts-inter, weights 400/600/700/800/900 ("Inter Display"
//    stays out);
//  - "Nunito": the rounded design, from the folder the host names (the program's installation
//    brings it: Debian lacks its heavy weights), as plain TrueType: Pango ignores .woff files. Its
//    files name some weights as families of their own ("Nunito ExtraBold"), so a scan rule gives
//    them all the one family "Nunito";
//  - "Material Icons" (fonts-material-design-icons-iconfont), for symbols;
//  - /usr/share/fonts only as a fallback for characters those lack, read through the system's
//    cache in /var/cache/fontconfig: folders without an up-to-date cache there are left out rather
//    than scanned, so nothing is ever written, and fonts there claiming one of the families above
//    are left out too.
// Weights map as regular 400, semibold 600, bold 700, heavy 800, black 900; sizes are absolute,
// in points (one point is one unit of the contexts made here).
//
// A `Fonts` and everything made from it (contexts, measurers, drawing) are used by one thread at a
// time: Pango's font map caches fonts without locking.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/element.hpp"

// The libraries' own opaque types, so that this header needs none of their headers.
typedef struct _FcConfig FcConfig;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;

namespace toolkit {

struct GObjectUnref {
  void operator()(void* object) const;
};
struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const;
};
struct FcConfigRelease {
  void operator()(FcConfig* config) const;
};

using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;
using LayoutContext = std::unique_ptr<PangoContext, GObjectUnref>;

// Where the font files are read from; `standard(nunito)` is where the Debian packages put them,
// with the rounded font in the folder given.
struct FontFolders {
  std::string inter;
  std::string nunito;
  std::string icons;
  std::string system;       // the fallback fonts
  std::string systemCache;  // fontconfig's cache of `system`, only read

  static FontFolders standard(std::string nunito);

  // The one French sentence naming the toolkit's font files that are missing; empty when none.
  std::string missing() const;
};

// The font a character is drawn with, after any fallback; when no font has the character, the
// first font asked for, drawing a placeholder.
struct FontFace {
  std::string family;
  int weight = 0;  // 400 regular … 900 black
  std::string file;
  bool hasCharacter = false;
};

struct LoadedFonts;

class Fonts {
 public:
  static constexpr std::string_view standardFamily = "Inter";
  static constexpr std::string_view roundedFamily = "Nunito";
  static constexpr std::string_view symbolFamily = "Material Icons";

  // The fonts, or the one French sentence saying which file is missing or unreadable.
  static LoadedFonts load(const FontFolders& folders);

  // A Pango font map (Cairo, FreeType) over the toolkit's configuration only.
  PangoFontMap* fontMap() const { return map_.get(); }

  // A context for laying text out: 72 units per inch, so a point is a unit; metrics neither
  // hinted nor rounded, so widths do not depend on a pixel grid; French, left to right.
  LayoutContext context() const;

  // The family of the font's design, its weight and its size as an absolute size in points.
  static FontDescription description(const host::Font& font);
  // The icon font at an em of `size` points.
  static FontDescription symbolDescription(double size);

  // What Pango draws `character` with under `description`.
  FontFace faceFor(const PangoFontDescription& description, char32_t character) const;

 private:
  Fonts(std::unique_ptr<FcConfig, FcConfigRelease> config,
        std::unique_ptr<PangoFontMap, GObjectUnref> map);

  std::unique_ptr<FcConfig, FcConfigRelease> config_;
  std::unique_ptr<PangoFontMap, GObjectUnref> map_;
};

struct LoadedFonts {
  std::optional<Fonts> fonts;
  std::string error;  // empty when loaded
};

}  // namespace toolkit
