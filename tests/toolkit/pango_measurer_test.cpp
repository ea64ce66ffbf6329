/*
 * Checks the Pango measurer on loaded fonts: line boxes, wrapping, truncation, kerning, weights,
 * alignment and malformed UTF-8. Glyph widths belong to the fonts, so the expectations are mostly
 * ranges, orderings or relations between two measurements rather than fixed widths. Each test
 * measures through the fixture's mesure(), and the wrapping and truncation tests measure each
 * resulting line again on its own to confirm its reported width.
 */
#include "toolkit/pango_measurer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/polices.hpp"

namespace toolkit {
namespace {

using namespace test;
using Weight = host::Font::Weight;
using Design = host::Font::Design;

bool finitParPointsDeSuspension(const std::string& texte) {
  return texte.ends_with("…");
}

class MesurePango : public testing::Test {
 protected:
  // With the default proposal neither width nor height is constrained, so lines break only at
  // newlines.
  TextLayout mesure(std::string_view texte, TextStyle style, Proposal proposition = {}) const {
    return mesureur_.measure({texte, style, proposition});
  }
  // A line is as wide as its text set alone, which is how it is drawn.
  double largeurSeule(const std::string& texte, TextStyle style) const {
    // The style is a copy, so lifting the limit here leaves the caller's intact.
    style.lineLimit.reset();
    return mesure(texte, style).size.width;
  }

 private:
  // Must stay declared before the measurer: members are initialised in declaration order, and the
  // measurer is built from these fonts.
  Fonts polices_ = charger();
  PangoMeasurer mesureur_{polices_};
};

TEST_F(MesurePango, UneLigneALaTailleDeSaPolice) {
  struct Cas {
    const char* nom;
    host::Font font;
    double largeurMin, largeurMax;
    double hauteurMin, hauteurMax;  // of the line, in font sizes
  };
  for (const auto& cas : std::vector<Cas>{
           {"Inter gras", host::Font::system(12, Weight::bold), 70, 100, 1.1, 1.35},
           {"Inter", host::Font::system(12), 70, 100, 1.1, 1.35},
           {"Nunito", host::Font::system(12, Weight::bold, Design::rounded), 70, 100, 1.2, 1.45},
       }) {
    SCOPED_TRACE(cas.nom);
    const auto mise = mesure("Vue d'ensemble", style(cas.font));
    ASSERT_EQ(mise.lines.size(), 1u);
    EXPECT_EQ(mise.lines[0].text, "Vue d'ensemble");
    EXPECT_FALSE(mise.truncated);
    EXPECT_EQ(mise.fontSize, 12);
    EXPECT_GT(mise.size.width, cas.largeurMin);
    EXPECT_LT(mise.size.width, cas.largeurMax);
    EXPECT_EQ(mise.lines[0].width, mise.size.width);
    EXPECT_GE(mise.size.height, cas.hauteurMin * 12);
    EXPECT_LE(mise.size.height, cas.hauteurMax * 12);
    // The baseline is measured down from the top of the box, so it falls in the lower 30%, with
    // space left below for descenders.
    EXPECT_GT(mise.lines[0].baseline, 0.7 * mise.size.height);
    EXPECT_LT(mise.lines[0].baseline, mise.size.height);
  }
}

TEST_F(MesurePango, UneLargeurFiniePlieAuxMotsEtCoupeLesMotsTropLongs) {
  struct Cas {
    const char* nom;
    std::string texte;
    double largeur;
    double crenage;
    // A wrap between words swallows the space, while a cut inside a word removes nothing, hence
    // the empty joint for the long word.
    const char* joint;  // what the wraps took away
  };
  for (const auto& cas : std::vector<Cas>{
           {"paragraphe", paragraphe, 100, 0, " "},
           {"paragraphe crénelé", paragraphe, 100, 1.5, " "},
           {"mot trop long", "Anticonstitutionnellement", 50, 0, ""},
       }) {
    SCOPED_TRACE(cas.nom);
    const auto forme = style(host::Font::system(12), cas.crenage);
    const auto mise = mesure(cas.texte, forme, {cas.largeur, std::nullopt});
    EXPECT_FALSE(mise.truncated);
    ASSERT_GE(mise.lines.size(), 3u) << decrit(mise);
    std::string joints;
    double plusLarge = 0;
    for (std::size_t i = 0; i < mise.lines.size(); ++i) {
      const auto& ligne = mise.lines[i];
      // Putting the joints back between lines must rebuild the input exactly, which shows that no
      // character was lost, doubled or moved.
      joints += (i == 0 ? "" : cas.joint) + ligne.text;
      EXPECT_LE(ligne.width, cas.largeur) << ligne.text;
      EXPECT_DOUBLE_EQ(ligne.width, largeurSeule(ligne.text, forme)) << ligne.text;
      EXPECT_EQ(ligne.x, 0);
      if (i > 0) {
        // Baselines are evenly spaced by the average line height, so the total height holds no
        // extra gap between lines.
        EXPECT_NEAR(ligne.baseline - mise.lines[i - 1].baseline,
                    mise.size.height / static_cast<double>(mise.lines.size()), 1e-9);
      }
      plusLarge = std::max(plusLarge, ligne.width);
    }
    EXPECT_EQ(joints, cas.texte);
    // The box hugs the widest line instead of filling the offered width.
    EXPECT_EQ(mise.size.width, plusLarge);
  }
}

// The layout reuses a text's unwrapped answer for any width at least as wide: measuring at that
// exact width must give it again, kerning or not.
TEST_F(MesurePango, ALaLargeurIdealeLeTexteNePliePas) {
  // Zero, fractional and negative kerning are all tried, as a rounding difference between the two
  // measurements could push the last word onto a second line.
  for (const double crenage : {0.0, 0.3, 1.5, -0.4}) {
    SCOPED_TRACE(crenage);
    const auto ideal = mesure(paragraphe, style(host::Font::system(13), crenage));
    ASSERT_EQ(ideal.lines.size(), 1u);
    // Compares the whole layout, not just its size. The ideal height is offered as well, so a line
    // exactly that tall must not be truncated.
    EXPECT_EQ(mesure(paragraphe, style(host::Font::system(13), crenage),
                     {ideal.size.width, ideal.size.height}),
              ideal);
    // Half a point less must wrap; otherwise the ideal width would be larger than the text needs.
    EXPECT_GT(mesure(paragraphe, style(host::Font::system(13), crenage),
                     {ideal.size.width - 0.5, std::nullopt})
                  .lines.size(),
              1u);
  }
}

TEST_F(MesurePango, CeQuiNeTientPasSeTermineParDesPointsDeSuspension) {
  struct Cas {
    const char* nom;
    std::string texte;
    std::optional<int> limite;
    Proposal proposition;
    std::size_t lignes;
    bool tronque;
    std::optional<std::string> derniere;  // the last line's text, when known exactly
  };
  const auto largeur = [](double l) { return Proposal{l, std::nullopt}; };
  // One unconstrained line gives the unit for the height cases and for the final height check.
  const double hauteurDeLigne = mesure("x", style(host::Font::system(12))).size.height;
  // Truncation can come from the line limit, the height or an omitted paragraph. "Titre" fits by
  // itself yet becomes "Titre…" at a limit of 1, because the next paragraph is dropped; a limit of
  // 3 on two lines cuts nothing. Two and a half line heights keep two lines, and a height of zero
  // still keeps one.
  for (const auto& cas : std::vector<Cas>{
           {"une ligne, étroite", paragraphe, 1, largeur(60), 1, true, std::nullopt},
           {"deux lignes", paragraphe, 2, largeur(100), 2, true, std::nullopt},
           {"hauteur de deux lignes et demie",
            paragraphe,
            std::nullopt,
            {100.0, 2.5 * hauteurDeLigne},
            2,
            true,
            std::nullopt},
           {"hauteur nulle : une ligne",
            paragraphe,
            std::nullopt,
            {100.0, 0.0},
            1,
            true,
            std::nullopt},
           {"paragraphe suivant omis", "Titre\nSous-titre", 1, {}, 1, true, "Titre…"},
           {"paragraphe suivant omis, largeur", "Titre\nSous-titre plus long", 1, largeur(200), 1,
            true, "Titre…"},
           {"plus de place que de lignes", "Titre\nSous-titre", 3, largeur(200), 2, false,
            "Sous-titre"},
       }) {
    SCOPED_TRACE(cas.nom);
    const auto forme = style(host::Font::system(12), 0, cas.limite);
    const auto mise = mesure(cas.texte, forme, cas.proposition);
    ASSERT_EQ(mise.lines.size(), cas.lignes) << decrit(mise);
    EXPECT_EQ(mise.truncated, cas.tronque);
    const auto& derniere = mise.lines.back();
    if (cas.derniere) {
      EXPECT_EQ(derniere.text, *cas.derniere);
    }
    // Checked both ways: a cut text ends with the mark, and a complete one does not.
    EXPECT_EQ(finitParPointsDeSuspension(derniere.text), cas.tronque) << derniere.text;
    // What is shown is the start of the string, in order, up to the "…".
    std::string montre;
    for (const auto& ligne : mise.lines) {
      // Compares addresses, not text, so an earlier line with the same words as the last would
      // still be checked.
      if (&ligne != &derniere) {
        EXPECT_FALSE(finitParPointsDeSuspension(ligne.text));
      }
      EXPECT_DOUBLE_EQ(ligne.width, largeurSeule(ligne.text, forme)) << ligne.text;
      montre += ligne.text;
    }
    // resize() works in bytes and "…" takes three in UTF-8, so the length comes from the literal.
    if (cas.tronque) montre.resize(montre.size() - std::string("…").size());
    std::string texte = cas.texte;
    // Wraps and cuts may swallow spaces and newlines, so both strings lose them before the prefix
    // comparison.
    for (auto* chaine : {&texte, &montre}) {
      std::erase_if(*chaine, [](char c) { return c == ' ' || c == '\n'; });
    }
    EXPECT_TRUE(texte.starts_with(montre)) << montre;
    if (cas.proposition.width) {
      EXPECT_LE(mise.size.width, *cas.proposition.width);
    }
    // Only the lines shown count, even when more height was offered.
    EXPECT_DOUBLE_EQ(mise.size.height, static_cast<double>(cas.lignes) * hauteurDeLigne);
  }
}

TEST_F(MesurePango, LeCrenageSAjouteApresChaqueCaractere) {
  const std::string texte = "Vue d'ensemble";  // 14 characters
  const auto sans = mesure(texte, style(host::Font::system(12)));
  for (const double crenage : {2.0, 0.25, -0.5}) {
    SCOPED_TRACE(crenage);
    const auto avec = mesure(texte, style(host::Font::system(12), crenage));
    // The last character gets its kerning too: 14 characters at 2.0 add 28, not 26, and at -0.5
    // they take away 7.
    EXPECT_NEAR(avec.size.width - sans.size.width, 14 * crenage, 1e-3);
    EXPECT_EQ(avec.lines[0].width, avec.size.width);
    EXPECT_EQ(avec.size.height, sans.size.height);
  }
}

TEST_F(MesurePango, UneGraissePlusForteEstPlusLarge) {
  for (const auto dessin : {Design::standard, Design::rounded}) {
    // Restarts for each design, since widths are compared only between weights of the same design.
    double precedente = 0;
    for (const auto graisse :
         {Weight::regular, Weight::semibold, Weight::bold, Weight::heavy, Weight::black}) {
      const double largeur =
          mesure("Chiffre d'affaires", style(host::Font::system(12, graisse, dessin))).size.width;
      EXPECT_GT(largeur, precedente) << static_cast<int>(graisse);
      precedente = largeur;
    }
  }
}

TEST_F(MesurePango, LesLignesSAlignentDansLaBoiteDeLaPlusLarge) {
  const auto x = [&](host::TextAlignment alignement) {
    const auto mise =
        mesure("un\ndeux trois", style(host::Font::system(12), 0, std::nullopt, alignement),
               {300.0, std::nullopt});
    // The box is as wide as the second line, not the 300 offered, so the first line's slack is
    // measured against that line.
    EXPECT_EQ(mise.size.width, mise.lines[1].width);
    return std::pair{mise.lines[0].x, mise.size.width - mise.lines[0].width};
  };
  const auto [gauche, ecart] = x(host::TextAlignment::leading);
  EXPECT_EQ(gauche, 0);
  // Without real slack the three alignments would give the same x and the checks below would prove
  // nothing.
  EXPECT_GT(ecart, 10);
  // With a slack of 40, centring puts the line at 20 and trailing at 40.
  EXPECT_EQ(x(host::TextAlignment::center).first, ecart / 2);
  EXPECT_EQ(x(host::TextAlignment::trailing).first, ecart);
}

TEST_F(MesurePango, LesOctetsQuiNeSontPasDeLUtf8SontRemplaces) {
  // The literal is split so that "b" is not read as another hex digit of \xFF, and the length of 7
  // is explicit because the embedded NUL would otherwise end the string.
  const auto mise = mesure(std::string_view("a\xFF"
                                            "b\0c\xE2\x80",
                                            7),
                           style(host::Font::system(12)));
  ASSERT_EQ(mise.lines.size(), 1u);
  // Each bad byte gets its own replacement character, so the unfinished two-byte sequence at the
  // end gives two; the NUL is replaced as well.
  EXPECT_EQ(mise.lines[0].text, "a\uFFFDb\uFFFDc\uFFFD\uFFFD");
  EXPECT_GT(mise.size.width, 0);

  // The empty string and empty lines still take a line's height.
  const auto vide = mesure("", style(host::Font::system(12)));
  const auto deuxVides = mesure("\n", style(host::Font::system(12)));
  ASSERT_EQ(vide.lines.size(), 1u);
  ASSERT_EQ(deuxVides.lines.size(), 2u);
  EXPECT_EQ(vide.size.width, 0);
  EXPECT_GT(vide.size.height, 12);
  // A lone newline separates two empty lines, each as tall as the empty string's.
  EXPECT_EQ(deuxVides.size.height, 2 * vide.size.height);
}
}  // namespace
}  // namespace toolkit
