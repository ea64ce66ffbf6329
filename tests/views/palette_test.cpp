/*
 * Checks the colours that the widgets draw with, and the small stamp that carries the CRM letters,
 * against fixed expected values. The first test builds one palette per row of a table from an
 * example space, a colour scheme and a rendering mode, then compares it with the row. The second
 * builds the stamp without rendering a whole widget, and searches the resulting tree for its text,
 * outline and label.
 */
#include "views/space/palette.hpp"

#include <gtest/gtest.h>

#include "host/tree_search.hpp"
#include "views/space/tampon.hpp"

namespace crm {
namespace {

using host::Color;
using host::ColorScheme;
using host::WidgetRenderingMode;

TEST(Palette, SelonL_ApparenceEtLeRendu) {
  const auto& espace = EspaceWidget::exemple();
  struct Cas {
    ColorScheme mode;
    WidgetRenderingMode rendu;
    bool sombre, teinte;
    const char* encre;
    Color fondTuile;
  };
  const Cas cas[] = {
      {ColorScheme::light, WidgetRenderingMode::fullColor, false, false, "#08372A",
       Color(Hex{"#F3F6F1"})},
      {ColorScheme::dark, WidgetRenderingMode::fullColor, true, false, "#E7F5EC",
       Color(Hex{"#2A3530"})},
      {ColorScheme::light, WidgetRenderingMode::accented, false, true, "#08372A",
       Color::primary.opacity(0.08)},
      {ColorScheme::dark, WidgetRenderingMode::accented, true, true, "#E7F5EC",
       Color::primary.opacity(0.08)},
      {ColorScheme::light, WidgetRenderingMode::vibrant, false, true, "#08372A",
       Color::primary.opacity(0.08)},
  };
  for (const auto& c : cas) {
    const auto p = Palette::de(espace, c.mode, c.rendu);
    const auto nom =
        std::to_string(static_cast<int>(c.mode)) + "/" + std::to_string(static_cast<int>(c.rendu));
    EXPECT_EQ(p.sombre, c.sombre) << nom;
    EXPECT_EQ(p.teinte, c.teinte) << nom;
    EXPECT_EQ(p.encre(), Color(Hex{c.encre})) << nom;
    EXPECT_EQ(p.fondTuile(), c.fondTuile) << nom;
    // These three are not in the table because no scheme or rendering mode changes them: all five
    // rows expect the same red, grey and accent.
    EXPECT_EQ(p.rouge, Color(Hex{"#B42318"})) << nom;
    EXPECT_EQ(p.gris, Color(Hex{"#5B6862"})) << nom;
    EXPECT_EQ(p.accent(), Color(Hex{"#0B7A4B"})) << nom;
  }
  // An ink that is not a hex colour must not break the drawing: with "bleu" the expected ink is
  // #0B7A4B, the accent checked above, instead of #08372A.
  auto malFormee = espace;
  malFormee.fonce = "bleu";
  EXPECT_EQ(Palette::de(malFormee, ColorScheme::light, WidgetRenderingMode::fullColor).encre(),
            Color(Hex{"#0B7A4B"}));
}

TEST(Tampon, ToutSuitLaHauteur) {
  const auto tampon = Tampon{14}.body();
  const auto crm = host::findText(tampon, "CRM").at(0);
  // The expected sizes are shares of the height 14: 8.68 is 0.62 of it, the side insets 3.5 are
  // 0.25, the corner radius 3.08 is 0.22 and the line width 1.4 is 0.1. A new height needs all of
  // them recomputed.
  EXPECT_DOUBLE_EQ(crm.font()->size, 8.68);
  EXPECT_EQ(crm.font()->weight, host::Font::Weight::black);
  EXPECT_EQ(crm.foreground(), Color(Hex{"#F05A1A"}));
  EXPECT_EQ(crm.nearest<host::node::Padding>()->insets, (host::EdgeInsets{0, 3.5, 0, 3.5}));
  EXPECT_EQ(crm.nearest<host::node::Frame>()->height, 14);
  EXPECT_EQ(crm.nearest<host::node::Frame>()->width, std::nullopt);
  EXPECT_EQ(crm.nearest<host::node::RotationEffect>()->degrees, -4);

  const auto contour = host::findAll<host::node::Shape>(tampon).at(0);
  const auto* forme = contour.element().as<host::node::Shape>();
  EXPECT_DOUBLE_EQ(forme->cornerRadius, 3.08);
  EXPECT_EQ(forme->style, host::RoundedCornerStyle::continuous);
  const auto& trait = std::get<host::node::Shape::Stroke>(forme->paint);
  EXPECT_DOUBLE_EQ(trait.strokeStyle.lineWidth, 1.4);
  EXPECT_EQ(trait.style, Color(Hex{"#F05A1A"}));

  // Assistive technologies read the name, not the letters.
  EXPECT_EQ(host::findLabel(tampon, "CRM Korvane").size(), 1u);
  EXPECT_EQ(host::findLabel(tampon, "CRM Korvane")[0]
                .element()
                .children()
                .at(0)
                .as<host::node::RotationEffect>()
                ->degrees,
            -4);
}

}  // namespace
}  // namespace crm
