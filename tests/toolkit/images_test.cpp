// Pictures as people see them, with the toolkit's own fonts: one golden per widget (medium and
// light, the figure in small), compared with a small tolerance; and what the tinted renderings
// leave of a widget. `WCRM_REECRIRE=1` rewrites the goldens (docs/dessin.md).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/fuseau.hpp"
#include "tests/toolkit/vue_exemple.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/pango_measurer.hpp"
#include "toolkit/shapes.hpp"

namespace toolkit {
namespace {

using namespace host;
namespace fs = std::filesystem;

struct Dessin {
  Pixels pixels;
  std::string png;
};

// The example's view drawn at 2 pixels per point, read back from its PNG bytes; times are read
// in UTC.
Dessin dessiner(const std::string& kind, WidgetFamily famille,
                ColorScheme apparence = ColorScheme::light,
                WidgetRenderingMode rendu = WidgetRenderingMode::fullColor) {
  const crm::test::Fuseau utc("UTC0");
  const auto polices = Fonts::load(FontFolders::standard(WCRM_POLICES));
  if (!polices.fonts) throw std::runtime_error(polices.error);
  const PangoMeasurer mesureur(*polices.fonts);
  const auto widget =
      layoutWidget(test::vueExemple(kind, famille, apparence, rendu), famille, mesureur);
  auto octets = png(buildCommands(widget, {apparence, rendu}), widget.size, 2, *polices.fonts);
  return {readPng(octets), std::move(octets)};
}

std::string lire(const fs::path& fichier) {
  std::ifstream entree(fichier, std::ios::binary);
  std::ostringstream octets;
  octets << entree.rdbuf();
  return octets.str();
}

void ecrire(const fs::path& fichier, const std::string& octets) {
  std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
  sortie << octets;
  ASSERT_TRUE(sortie.good()) << fichier;
}

// A channel further than this from the golden's marks a pixel as different; more than a
// thousandth of the pixels different fails. Font rasterising varies that little between builds
// of the same libraries; a moved element or a changed colour is far beyond it.
constexpr int ecartToleree = 16;
constexpr double partToleree = 0.001;

TEST(Images, ChaqueWidgetCommeSaReference) {
  const std::pair<const char*, WidgetFamily> widgets[] = {
      {"CRMEspace", WidgetFamily::systemMedium},  {"CRMProgramme", WidgetFamily::systemMedium},
      {"CRMEspaces", WidgetFamily::systemMedium}, {"CRMChiffre", WidgetFamily::systemSmall},
      {"CRMAlertes", WidgetFamily::systemMedium},
  };
  const bool reecrire = std::getenv("WCRM_REECRIRE") != nullptr;
  for (const auto& [kind, famille] : widgets) {
    SCOPED_TRACE(kind);
    const auto obtenu = dessiner(kind, famille);
    const fs::path reference = fs::path(WCRM_REFERENCES) / (std::string(kind) + ".png");
    if (reecrire) {
      ecrire(reference, obtenu.png);
      continue;
    }
    const auto attendu = readPng(lire(reference));
    ASSERT_GT(attendu.width, 0) << reference << " manque ou n’est pas une image PNG.";
    ASSERT_EQ(obtenu.pixels.width, attendu.width);
    ASSERT_EQ(obtenu.pixels.height, attendu.height);

    // Where they differ, in red over the golden faded to grey.
    Pixels ecarts = attendu;
    std::size_t differents = 0;
    for (std::size_t i = 0; i < attendu.rgba.size(); i += 4) {
      int ecart = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        ecart =
            std::max(ecart, std::abs(int(obtenu.pixels.rgba[i + c]) - int(attendu.rgba[i + c])));
      }
      const bool different = ecart > ecartToleree;
      differents += different;
      const auto gris = static_cast<std::uint8_t>(
          255 - (255 - (attendu.rgba[i] + attendu.rgba[i + 1] + attendu.rgba[i + 2]) / 3) / 4);
      const std::uint8_t pixel[4] = {different ? std::uint8_t(255) : gris,
                                     different ? std::uint8_t(0) : gris,
                                     different ? std::uint8_t(0) : gris, 255};
      std::copy(pixel, pixel + 4, ecarts.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const auto total = attendu.rgba.size() / 4;
    if (static_cast<double>(differents) > partToleree * static_cast<double>(total)) {
      const fs::path dossier = ::testing::TempDir();
      ecrire(dossier / (std::string(kind) + "-obtenu.png"), obtenu.png);
      ecrire(dossier / (std::string(kind) + "-ecarts.png"), png(ecarts));
      ADD_FAILURE() << differents << " pixels sur " << total << " diffèrent de " << reference
                    << " ; voyez " << (dossier / (std::string(kind) + "-obtenu.png")) << " et "
                    << (dossier / (std::string(kind) + "-ecarts.png")) << ".";
    }
  }
}

// A pixel's colour, from the top-left corner in pixels.
std::array<int, 4> pixel(const Pixels& image, int x, int y) {
  const auto* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(x)) *
                              4];
  return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> octets(const Rgba& c) {
  const auto octet = [](double v) { return int(std::lround(v * 255)); };
  return {octet(c.red), octet(c.green), octet(c.blue), octet(c.alpha)};
}

TEST(Images, LaFormeDuWidgetLeDecoupe) {
  const auto image = dessiner("CRMEspace", WidgetFamily::systemMedium).pixels;
  ASSERT_EQ(image.width, 728);
  EXPECT_EQ(pixel(image, 0, 0)[3], 0);
  EXPECT_EQ(pixel(image, image.width - 1, image.height - 1)[3], 0);
  // The container background edge to edge, in the margins too.
  EXPECT_EQ(pixel(image, 2, image.height / 2), (std::array{255, 255, 255, 255}));
}

TEST(Images, AccentueDeuxTeintesSansFondDeWidget) {
  for (const auto apparence : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(apparence == ColorScheme::light ? "clair" : "sombre");
    const auto image =
        dessiner("CRMEspace", WidgetFamily::systemMedium, apparence, WidgetRenderingMode::accented)
            .pixels;
    const auto teintes = tinting(WidgetRenderingMode::accented);
    // The widget's background is gone: the backdrop shows in the margins.
    EXPECT_EQ(pixel(image, 2, image.height / 2), octets(teintes.backdrop));
    // Pixels of the accent's tint (the colour marks, the numbers) and of the default's white.
    std::size_t accent = 0, blanc = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const auto p = pixel(image, x, y);
        accent +=
            std::abs(p[0] - 0x78) <= 8 && std::abs(p[1] - 0xBA) <= 8 && std::abs(p[2] - 0xFF) <= 8;
        blanc += p[0] >= 240 && p[1] >= 240 && p[2] >= 240;
      }
    }
    EXPECT_GT(accent, 200u);
    EXPECT_GT(blanc, 200u);
  }
}

TEST(Images, VibrantNeLaisseAucuneCouleur) {
  for (const auto apparence : {ColorScheme::light, ColorScheme::dark}) {
    for (const char* kind : {"CRMEspace", "CRMEspaces", "CRMAlertes"}) {
      SCOPED_TRACE(kind);
      const auto image =
          dessiner(kind, WidgetFamily::systemMedium, apparence, WidgetRenderingMode::vibrant)
              .pixels;
      std::size_t colores = 0, clairs = 0;
      for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        const auto [r, g, b] = std::array{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
        colores += std::max({r, g, b}) - std::min({r, g, b}) > 2;
        clairs += r > 200;
      }
      EXPECT_EQ(colores, 0u);
      EXPECT_GT(clairs, 500u);  // and something is drawn
    }
  }
}

// Hairline dashes round a huge frame, as a hostile tree may ask: Cairo would cut millions of
// dashes per stroke, for minutes; such a stroke is drawn solid.
TEST(Images, DesTiretsSansNombreSontTracesPleins) {
  const auto polices = Fonts::load(FontFolders::standard(WCRM_POLICES));
  ASSERT_TRUE(polices.fonts) << polices.error;
  StrokeStyle trait;
  trait.dash = {0.03, 0.03};
  Commands commandes;
  for (int i = 0; i < 16; ++i) {
    commandes.push_back(StrokePath{rectanglePath({-5e5, -5e5, 1e6, 1e6}), {0, 0, 0, 1}, trait});
  }
  trait.dash = {4, 4};
  commandes.push_back(StrokePath{rectanglePath({10, 10, 20, 20}), {0, 0, 0, 1}, trait});
  const auto image = readPng(png(commandes, {40, 40}, 1, *polices.fonts));
  ASSERT_EQ(image.width, 40);
  // The small square keeps its dashes: some of its edge is drawn, some not.
  int encre = 0;
  for (int x = 10; x < 30; ++x) encre += pixel(image, x, 10)[3] > 0;
  EXPECT_GT(encre, 0);
  EXPECT_LT(encre, 20);
}

}  // namespace
}  // namespace toolkit
