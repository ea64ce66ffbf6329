// Drawing as commands, for a few real views laid out on fixed metrics: what is drawn, in which
// colour, in which order, and how the tinted renderings group it.

#include <gtest/gtest.h>

#include <functional>

#include "model/date.hpp"
#include "tests/toolkit/mesureur_fixe.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/shapes.hpp"
#include "toolkit/xml_text.hpp"
#include "views/crm/etat_releve.hpp"
#include "views/crm/tuile_espace.hpp"
#include "views/crm/vue_message.hpp"
#include "views/space/tampon.hpp"

namespace toolkit {
namespace {

using namespace host;
using test::MesureurFixe;

constexpr Rgba hex(unsigned rgb, double alpha = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// An element laid out at (10, 20) in a widget of 200 × 100 points without margins.
WidgetLayout seul(const Element& element) {
  const MesureurFixe mesureur;
  return {{200, 100}, 0, layout(element, {}, {10, 20}, mesureur)};
}

const Path formeDuWidget =
    roundedRectanglePath({0, 0, 200, 100}, 20, RoundedCornerStyle::continuous);

// The first laid-out node of a kind, in pre-order.
template <class Genre>
const LaidOut& premier(const LaidOut& noeud) {
  std::function<const LaidOut*(const LaidOut&)> chercher = [&](const LaidOut& n) -> const LaidOut* {
    if (std::holds_alternative<Genre>(n.node)) return &n;
    for (const auto& enfant : n.children) {
      if (const auto* trouve = chercher(enfant)) return trouve;
    }
    return nullptr;
  };
  const auto* trouve = chercher(noeud);
  if (!trouve) throw std::logic_error("absent");
  return *trouve;
}

TEST(Dessin, LeTamponTourneDeMoins4DegresAutourDeSonCentre) {
  const auto widget = seul(crm::Tampon{14}.body());
  const auto& cadre = widget.root.frame;
  const auto& texte = premier<node::Text>(widget.root);
  const auto& contour = std::get<node::Shape>(premier<node::Shape>(widget.root).node);
  const auto& trait = std::get<node::Shape::Stroke>(contour.paint).strokeStyle;
  const double taille = texte.text->fontSize;
  const auto orange = hex(0xF05A1A);
  const Commands attendu{
      PushClip{formeDuWidget},
      PushTransform{{cadre.x + cadre.width / 2, cadre.y + cadre.height / 2}, -4},
      TextRun{"CRM",
              Font::system(taille, Font::Weight::black),
              0,
              orange,
              {texte.frame.x, texte.frame.y + taille}},
      StrokePath{roundedRectanglePath(cadre, contour.cornerRadius, RoundedCornerStyle::continuous),
                 orange, trait},
      PopTransform{},
      PopClip{},
  };
  // The same in both appearances: its colours are its own.
  for (const auto mode : {ColorScheme::light, ColorScheme::dark}) {
    EXPECT_EQ(buildCommands(widget, {.colorScheme = mode}), attendu);
  }
  EXPECT_NEAR(texte.frame.x - cadre.x, 3.5, 1e-9);
  EXPECT_NEAR(taille, 8.68, 1e-9);
  EXPECT_NEAR(cadre.height, 14, 1e-9);
  EXPECT_NEAR(contour.cornerRadius, 3.08, 1e-9);
  EXPECT_NEAR(trait.lineWidth, 1.4, 1e-9);
}

TEST(Dessin, LeBadgeHorsLigneEstUneCapsuleCremeSousUnTexteBrun) {
  const auto widget = seul(crm::EtatReleve::badge(true, false, std::nullopt, crm::Palette{}));
  const auto& capsule = premier<node::Shape>(widget.root);
  const auto& texte = premier<node::Text>(widget.root);
  const Commands attendu{
      PushClip{formeDuWidget},
      FillPath{capsulePath(capsule.frame), hex(0xFEF3C7)},
      TextRun{"Hors ligne",
              Font::system(10, Font::Weight::bold),
              0,
              hex(0x92400E),
              {texte.frame.x, texte.frame.y + 10}},
      PopClip{},
  };
  EXPECT_EQ(buildCommands(widget, {.colorScheme = ColorScheme::dark}), attendu);
  // Padded by 6 and 2, the capsule behind the text.
  EXPECT_EQ(capsule.frame, (Rect{texte.frame.x - 6, texte.frame.y - 2, texte.frame.width + 12,
                                 texte.frame.height + 4}));
}

TEST(Dessin, UneTuileHorsLigneEstDessineeA70PourCent) {
  auto instantane = crm::Instantane::exemple();
  instantane.misAJourLe = "2026-12-16T08:00:00Z";
  const auto releve = crm::lireDate(instantane.misAJourLe).value();
  const crm::EntreeCRM horsLigne{releve + std::chrono::hours{2}, instantane, false};
  const auto& espace = instantane.espaces->at(0);
  const auto widget = seul(crm::TuileEspace{espace, horsLigne, crm::Palette{}, true}.body());
  const auto commandes = buildCommands(widget, {});
  ASSERT_GE(commandes.size(), 4u);
  // The tile's fill first, behind its content, then the colour mark, the name, the number…
  const auto& fond = std::get<FillPath>(commandes[1]);
  const auto& tuile = premier<node::Background>(widget.root).children.at(1);
  EXPECT_EQ(fond.path, roundedRectanglePath(tuile.frame, 12, RoundedCornerStyle::continuous));
  const auto pale = resolved(crm::Palette{espace}.fondTuile(), ColorScheme::light);
  EXPECT_EQ(fond.color, (Rgba{pale.red, pale.green, pale.blue, 0.7}));
  const auto& marque = std::get<FillPath>(commandes[2]);
  EXPECT_DOUBLE_EQ(marque.color.alpha, 0.7);
  const auto& nom = std::get<TextRun>(commandes[3]);
  EXPECT_EQ(nom.text, espace.libelle);
  // …every one of them at 70 %, the number in the muted grey of offline data.
  for (const auto& commande : commandes) {
    SCOPED_TRACE(describe(commande));
    if (const auto* texte = std::get_if<TextRun>(&commande)) {
      EXPECT_DOUBLE_EQ(texte->color.alpha, 0.7);
    }
  }
  const auto nombre = std::find_if(commandes.begin(), commandes.end(), [](const Command& c) {
    const auto* texte = std::get_if<TextRun>(&c);
    return texte && texte->font.size == 20;
  });
  ASSERT_NE(nombre, commandes.end());
  EXPECT_EQ(std::get<TextRun>(*nombre).color, hex(0x5B6862, 0.7));
}

// The kinds of commands in order, for comparing structures.
std::vector<std::string> genres(const Commands& commandes) {
  static const char* const noms[] = {"fill",        "stroke",     "text",      "symbol",
                                     "push rotate", "pop rotate", "push clip", "pop clip",
                                     "push group",  "pop group"};
  static_assert(std::size(noms) == std::variant_size_v<Command>);
  std::vector<std::string> lignes;
  for (const auto& commande : commandes) lignes.push_back(noms[commande.index()]);
  return lignes;
}

TEST(Dessin, LeMessageEnCouleurPuisTeinte) {
  const auto message = crm::VueMessage{"checkmark.circle", "Titre", "Texte", crm::Palette{},
                                       WidgetFamily::systemSmall}
                           .body();
  const auto widget = seul(message);
  const auto& icone = premier<node::Image>(widget.root);

  const auto couleur = buildCommands(widget, {});
  ASSERT_EQ(couleur.size(), 5u);
  EXPECT_EQ(couleur[1],
            (Command{Symbol{U'\uE92D', 1.2 * 22, hex(0x0B7A4B), icone.frame.origin()}}));
  EXPECT_EQ(std::get<TextRun>(couleur[2]).text, "Titre");
  EXPECT_EQ(std::get<TextRun>(couleur[3]).text, "Texte");

  // Accented: the backdrop, the default group (the texts) in white, then the accent group (the
  // icon) in the accent tint; the same in vibrant, in one white group.
  const auto accentue = buildCommands(widget, {.renderingMode = WidgetRenderingMode::accented});
  const auto teintes = tinting(WidgetRenderingMode::accented);
  EXPECT_EQ(genres(accentue), (std::vector<std::string>{"fill", "push clip", "push group", "text",
                                                        "text", "pop group", "push group", "symbol",
                                                        "pop group", "pop clip"}));
  EXPECT_EQ(std::get<FillPath>(accentue[0]), (FillPath{formeDuWidget, teintes.backdrop}));
  EXPECT_EQ(std::get<PopGroup>(accentue[5]).tint, teintes.defaultTint);
  EXPECT_EQ(std::get<PopGroup>(accentue[8]).tint, teintes.accentTint);
  EXPECT_NE(teintes.defaultTint, teintes.accentTint);
  const auto vibrant = buildCommands(widget, {.renderingMode = WidgetRenderingMode::vibrant});
  EXPECT_EQ(genres(vibrant), (std::vector<std::string>{"fill", "push clip", "push group", "symbol",
                                                       "text", "text", "pop group", "pop clip"}));
}

// In a mask, what stands out from the container background counts: by contrast or by colour
// (a red counts fully whatever its lightness), from the floor that keeps a text at 4.5:1 over
// the backdrop up to 1; what matches the background vanishes, and colour never remains. Vibrant's
// floor is 0.81 (white over #646464), accented's 0.49 (white over #212B3D).
TEST(Dessin, DansUnMasqueCompteCeQuiSeDetacheDuFond) {
  const auto surFond = [](Color couleur, Color fond, ColorScheme mode, WidgetRenderingMode rendu) {
    const auto vue = Text("a").foregroundStyle(couleur).containerBackground(
        ContainerBackgroundPlacement::widget, Alignment::center, Element(fond));
    const MesureurFixe mesureur;
    const auto widget = layoutWidget(vue, WidgetFamily::systemSmall, mesureur);
    const auto commandes = buildCommands(widget, {.colorScheme = mode, .renderingMode = rendu});
    for (const auto& commande : commandes) {
      if (const auto* texte = std::get_if<TextRun>(&commande)) return texte->color;
    }
    return Rgba{0, 0, 0, 0};
  };
  const Color noir(0, 0, 0), blanc = Color::white, gris(0.5, 0.5, 0.5);
  const Color rouge(crm::Hex{"#B42318"}), creme(crm::Hex{"#FEF3C7"});
  constexpr auto vibrant = WidgetRenderingMode::vibrant, accentue = WidgetRenderingMode::accented;
  struct Cas {
    const char* nom;
    Color couleur, fond;
    ColorScheme mode;
    WidgetRenderingMode rendu;
    double alpha;
  };
  const Cas cas[] = {
      {"noir sur blanc", noir, blanc, ColorScheme::light, vibrant, 1},
      {"blanc sur noir", blanc, noir, ColorScheme::dark, vibrant, 1},
      {"blanc sur blanc", blanc, blanc, ColorScheme::light, vibrant, 0},
      // 3.98:1, an emphasis of ln 3.98 / ln 7 = 0.710 above the floor.
      {"gris moyen sur blanc", gris, blanc, ColorScheme::light, vibrant, 0.94486},
      {"gris moyen sur blanc, accentué", gris, blanc, ColorScheme::light, accentue, 0.85069},
      {"noir à moitié sur blanc", noir.opacity(0.5), blanc, ColorScheme::light, vibrant, 0.94486},
      {"rouge sur blanc", rouge, blanc, ColorScheme::light, vibrant, 1},
      {"rouge sur noir, accentué", rouge, noir, ColorScheme::dark, accentue, 1},
      // 1.09:1 and hardly a colour: just above the floor, as any text that shows at all.
      {"crème sur blanc", creme, blanc, ColorScheme::light, vibrant, 0.82356},
      {"crème sur blanc, accentué", creme, blanc, ColorScheme::light, accentue, 0.52226},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto couleur = surFond(c.couleur, c.fond, c.mode, c.rendu);
    EXPECT_NEAR(couleur.alpha, c.alpha, 1e-4);
    if (couleur.alpha > 0) {
      EXPECT_EQ(couleur, (Rgba{1, 1, 1, couleur.alpha}));
    }
  }
}

// A text the colour of the background still cuts its shape out of the badge under it.
TEST(Dessin, UnTexteCouleurDuFondDecoupeLeBadge) {
  const auto vue = Text("a")
                       .foregroundStyle(Color::white)
                       .padding(4)
                       .background(Capsule(RoundedCornerStyle::continuous).fill(Color(0, 0, 0)))
                       .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                                            Element(Color::white));
  const MesureurFixe mesureur;
  const auto widget = layoutWidget(vue, WidgetFamily::systemSmall, mesureur);
  const auto commandes = buildCommands(widget, {.renderingMode = WidgetRenderingMode::vibrant});
  EXPECT_EQ(genres(commandes), (std::vector<std::string>{"fill", "push clip", "push group", "fill",
                                                         "text", "pop group", "pop clip"}));
  EXPECT_EQ(std::get<FillPath>(commandes[3]).color, (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(std::get<TextRun>(commandes[4]).color, (Rgba{1, 1, 1, 0}));
}

// Opacity multiplies down to each leaf, into its colour's own alpha; an overlay comes after its
// element, a background before.
TEST(Dessin, LOpaciteSeMultiplieEtLaSurcoucheVientApres) {
  const auto vue = Text("a")
                       .foregroundStyle(Color(0, 0, 0, 0.5))
                       .opacity(0.5)
                       .overlay(Circle().fill(Color(1, 0, 0)))
                       .background(Color(0, 0, 1))
                       .opacity(0.5);
  const auto commandes = buildCommands(seul(vue), {});
  ASSERT_EQ(genres(commandes),
            (std::vector<std::string>{"push clip", "fill", "text", "fill", "pop clip"}));
  EXPECT_EQ(std::get<FillPath>(commandes[1]).color, (Rgba{0, 0, 1, 0.5}));
  EXPECT_EQ(std::get<TextRun>(commandes[2]).color, (Rgba{0, 0, 0, 0.125}));
  EXPECT_EQ(std::get<FillPath>(commandes[3]).color, (Rgba{1, 0, 0, 0.5}));
}

// Outlines, with the numbers of the curvature-continuous corner.
TEST(Dessin, LesFormes) {
  const auto point = [](const Path& p, std::size_t i, std::size_t k) { return p.at(i).points[k]; };
  const auto proche = [](Point a, Point b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
  };
  // r = 10 in 100 × 50: the corner begins 15.28665 from it, its first curve ends at
  // (0.631494 r, 0.074911 r) from it.
  const auto continu = roundedRectanglePath({0, 0, 100, 50}, 10, RoundedCornerStyle::continuous);
  EXPECT_TRUE(proche(point(continu, 0, 0), {15.28665, 0}));
  EXPECT_TRUE(proche(point(continu, 1, 0), {100 - 15.28665, 0}));
  EXPECT_TRUE(proche(point(continu, 2, 2), {100 - 6.31494, 0.74911}));
  EXPECT_TRUE(proche(point(continu, 4, 2), {100, 15.28665}));
  EXPECT_EQ(continu.size(), 18u);  // a move, 4 × (a line and 3 curves), a close
  // Too large a radius is clamped so that corners never overlap: 50 / 3.05733.
  const auto borne = roundedRectanglePath({0, 0, 100, 50}, 40, RoundedCornerStyle::continuous);
  EXPECT_NEAR(point(borne, 0, 0).x, 25, 1e-4);
  // A capsule's ends are half circles, a circle is centred: no straight part between arcs.
  const auto capsule = capsulePath({0, 0, 100, 40});
  EXPECT_TRUE(proche(point(capsule, 0, 0), {20, 0}));
  EXPECT_TRUE(proche(point(capsule, 2, 2), {100, 20}));
  const auto cercle = circlePath({0, 0, 100, 40});
  EXPECT_TRUE(proche(point(cercle, 0, 0), {50, 0}));
  EXPECT_EQ(cercle.size(), 6u);  // a move, four quarter circles, a close
  EXPECT_TRUE(proche(point(cercle, 1, 2), {70, 20}));
  // No radius: four corners.
  EXPECT_EQ(roundedRectanglePath({0, 0, 10, 10}, 0, RoundedCornerStyle::continuous).size(), 5u);
}

TEST(Dessin, LeTexteEchappePourXml) {
  const std::pair<std::string, std::string> cas[] = {
      {"<b> & \"x\" 'y'", "&lt;b&gt; &amp; &quot;x&quot; &#39;y&#39;"},
      {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
      {std::string("a\0b\x1b", 4), "a\uFFFDb\uFFFD"},
      {"\xff\xc3", "\uFFFD\uFFFD"},
      {"\uFFFE\uFFFF\uFFFD", "\uFFFD\uFFFD\uFFFD"},
      {"été 🔥", "été 🔥"},
  };
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(xmlEscaped(texte), attendu) << texte;
}

}  // namespace
}  // namespace toolkit
