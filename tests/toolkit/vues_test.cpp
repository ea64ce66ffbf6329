// The real views laid out, on fixed metrics: the constants of the views as geometry, the
// content inside its margins, and what a tap at a point opens.

#include <gtest/gtest.h>

#include <functional>

#include "host/element_reader.hpp"
#include "host/tree_search.hpp"
#include "host/widget_bundle.hpp"
#include "model/date.hpp"
#include "model/lecture.hpp"
#include "tests/toolkit/disposition.hpp"
#include "tests/toolkit/mesureur_fixe.hpp"
#include "tests/toolkit/vue_exemple.hpp"
#include "timeline/json_entrees.hpp"
#include "toolkit/hit_test.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/links.hpp"
#include "views/crm/vue_programme.hpp"
#include "views/space/palette.hpp"
#include "views/space/tampon.hpp"
#include "views/space/vue_chiffre.hpp"
#include "views/space/vue_widget.hpp"
#include "widgets/widgets_crm.hpp"

namespace toolkit {
namespace {

using namespace host;
using test::MesureurFixe;

// A widget's placeholder view, as the host receives it from the extension and reads it back.
Element vue(const std::string& kind, WidgetFamily famille) {
  const nlohmann::json requete{{"requete", "vue"},
                               {"kind", kind},
                               {"famille", host::protocol::familyName(famille)},
                               {"source", "placeholder"}};
  const auto reponse = nlohmann::json::parse(host::protocol::answer(crm::WidgetsCRM{}, requete));
  auto lu = readElement(reponse.at("vue"));
  EXPECT_EQ(lu.error, "");
  return std::move(lu.element).value();
}

// Every laid-out node, in pre-order, that `choisi` picks.
void chercher(const LaidOut& noeud, const std::function<bool(const LaidOut&)>& choisi,
              std::vector<const LaidOut*>& trouves) {
  if (choisi(noeud)) trouves.push_back(&noeud);
  for (const auto& enfant : noeud.children) chercher(enfant, choisi, trouves);
}

template <class Genre>
std::vector<const LaidOut*> tous(const LaidOut& racine) {
  std::vector<const LaidOut*> trouves;
  chercher(
      racine, [](const LaidOut& n) { return std::holds_alternative<Genre>(n.node); }, trouves);
  return trouves;
}

constexpr double precision = 1e-9;

TEST(VuesDisposees, LeTamponAHauteur14) {
  const MesureurFixe mesureur;
  const auto tampon = layout(crm::Tampon{14}.body(), {}, {0, 0}, mesureur);
  // accessibilityLabel › rotationEffect › overlay › frame › padding › foregroundStyle › font ›
  // text, the stroked shape after the frame.
  const auto& rotation = tampon.children.at(0);
  const auto& surcouche = rotation.children.at(0);
  const auto& cadre = surcouche.children.at(0);
  const auto& forme = surcouche.children.at(1);
  const auto& marge = cadre.children.at(0);
  const auto& texte = marge.children.at(0).children.at(0).children.at(0);
  EXPECT_EQ(std::get<node::RotationEffect>(rotation.node).degrees, -4);
  ASSERT_TRUE(texte.text);
  EXPECT_NEAR(texte.text->fontSize, 8.68, precision);
  EXPECT_EQ(texte.text->lines.at(0).text, "CRM");
  EXPECT_NEAR(cadre.frame.height, 14, precision);
  EXPECT_NEAR(texte.frame.x - marge.frame.x, 3.5, precision);
  EXPECT_NEAR(marge.frame.width - texte.frame.width, 7, precision);
  EXPECT_NEAR(cadre.frame.width, 3 * 8.68 / 2 + 7, precision);
  const auto& trait = std::get<node::Shape::Stroke>(std::get<node::Shape>(forme.node).paint);
  EXPECT_NEAR(std::get<node::Shape>(forme.node).cornerRadius, 3.08, precision);
  EXPECT_NEAR(trait.strokeStyle.lineWidth, 1.4, precision);
  // The stroke is the frame's size, and the rotation moves no frame.
  EXPECT_EQ(forme.frame, cadre.frame);
  EXPECT_EQ(rotation.frame, cadre.frame);
  EXPECT_EQ(tampon.frame, cadre.frame);
}

TEST(VuesDisposees, LaBarreDiscreteATaille46) {
  auto instantane = crm::Instantane::exemple();
  instantane.discret = true;
  const auto& espace = instantane.espaces->at(1);
  const auto date = host::now();
  const crm::VueChiffre vue{crm::EntreeChiffre{date, crm::EntreeCRM{date, instantane, false},
                                               espace.code + "|" + espace.chiffres.at(0).libelle}};
  const auto arbre = withEnvironment(vue, {WidgetFamily::systemSmall}).body();
  const MesureurFixe mesureur;
  const auto widget = layoutWidget(arbre, WidgetFamily::systemSmall, mesureur);
  const auto barre = crm::Palette{}.barreDiscrete();
  std::vector<const LaidOut*> barres;
  chercher(
      widget.root,
      [&](const LaidOut& n) {
        const auto* forme = std::get_if<node::Shape>(&n.node);
        const auto* plein = forme ? std::get_if<node::Shape::Fill>(&forme->paint) : nullptr;
        return plein && plein->style == barre;
      },
      barres);
  ASSERT_EQ(barres.size(), 1u);
  EXPECT_NEAR(barres[0]->frame.width, 32.2, precision);
  EXPECT_NEAR(barres[0]->frame.height, 25.3, precision);
}

// Every widget in every family it offers: the content within the margins, the container
// background edge to edge.
TEST(VuesDisposees, LeContenuEnRetraitDe16) {
  const MesureurFixe mesureur;
  const std::pair<const char*, std::vector<WidgetFamily>> widgets[] = {
      {"CRMEspace",
       {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
      {"CRMProgramme", {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
      {"CRMEspaces", {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
      {"CRMChiffre", {WidgetFamily::systemSmall}},
      {"CRMAlertes", {WidgetFamily::systemMedium, WidgetFamily::systemLarge}},
  };
  for (const auto& [kind, familles] : widgets) {
    for (const auto famille : familles) {
      SCOPED_TRACE(std::string(kind) + " " + host::protocol::familyName(famille));
      const auto widget = layoutWidget(vue(kind, famille), famille, mesureur);
      const auto fonds = tous<node::ContainerBackground>(widget.root);
      ASSERT_EQ(fonds.size(), 1u);
      const auto& contenu = fonds[0]->children.at(0);
      const auto& fond = fonds[0]->children.at(1);
      EXPECT_EQ(contenu.frame, (Rect{16, 16, widget.size.width - 32, widget.size.height - 32}));
      EXPECT_EQ(fond.frame, (Rect{0, 0, widget.size.width, widget.size.height}));
    }
  }
}

TEST(VuesDisposees, LesTuilesDuWidgetMoyen) {
  const MesureurFixe mesureur;
  const auto widget = layoutWidget(vue("CRMEspace", WidgetFamily::systemMedium),
                                   WidgetFamily::systemMedium, mesureur);
  const auto tuiles = tous<node::Link>(widget.root);
  ASSERT_EQ(tuiles.size(), 4u);
  // Four columns 6 apart over the 332 points inside the margins; 72 points of content at least,
  // and 8 of padding above and below.
  const double largeur = (332 - 3 * 6) / 4.0;
  for (std::size_t i = 0; i < tuiles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(tuiles[i]->frame.x, 16 + static_cast<double>(i) * (largeur + 6), precision);
    EXPECT_NEAR(tuiles[i]->frame.width, largeur, precision);
    EXPECT_NEAR(tuiles[i]->frame.height, 88, precision);
    EXPECT_EQ(tuiles[i]->frame.y, tuiles[0]->frame.y);
  }
}

TEST(VuesDisposees, CeQuOuvreUneTouche) {
  const MesureurFixe mesureur;
  const auto lien = [](const char* chemin) {
    return std::string("crm-korvane://ouvrir?chemin=") + chemin;
  };
  struct Cas {
    const char* nom;
    const char* kind;
    WidgetFamily famille;
    Point point;
    std::string url;
  };
  const Cas cas[] = {
      {"la première tuile",
       "CRMEspace",
       WidgetFamily::systemMedium,
       {50, 100},
       lien("%2Ffiches%3Fetat%3Da-confirmer")},
      {"le bord gauche de la deuxième tuile",
       "CRMEspace",
       WidgetFamily::systemMedium,
       {100.5, 60},
       lien("%2Fagenda%3Fvue%3Dsemaine")},
      {"la quatrième tuile",
       "CRMEspace",
       WidgetFamily::systemMedium,
       {300, 100},
       lien("%2Ffactures%3Fetat%3Da-encaisser")},
      {"entre deux tuiles", "CRMEspace", WidgetFamily::systemMedium, {97, 100}, lien("%2F")},
      {"l’en-tête, hors de tout lien",
       "CRMEspace",
       WidgetFamily::systemMedium,
       {200, 20},
       lien("%2F")},
      {"la marge du bas", "CRMEspace", WidgetFamily::systemMedium, {200, 165}, lien("%2F")},
      {"le petit widget ouvre le lien de son chiffre, où qu’on le touche",
       "CRMEspace",
       WidgetFamily::systemSmall,
       {20, 160},
       lien("%2Ffiches%3Fetat%3Da-confirmer")},
      {"la première ligne du programme",
       "CRMProgramme",
       WidgetFamily::systemLarge,
       {100, 45},
       lien("%2Ffiches%2F1240")},
      {"sous les lignes du programme",
       "CRMProgramme",
       WidgetFamily::systemLarge,
       {100, 360},
       lien("%2Fagenda")},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto widget = layoutWidget(test::vueExemple(c.kind, c.famille), c.famille, mesureur);
    const auto url = urlAt(widget, c.famille, c.point);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), c.url);
  }
}

// Links laid over one another: the innermost under the finger wins, even where it overflows the
// link around it; the small size opens only the widget's URL.
TEST(VuesDisposees, LeLienLePlusInterieur) {
  const auto url = [](const char* texte) { return *URL::fromString(texte); };
  const auto lien = [&](const char* texte, Element etiquette) {
    return Link(url(texte), etiquette);
  };
  // A 100 × 20 link at the content's corner (16, 16); over its leading part, a 40 × 60 link
  // centred on it vertically, so reaching 20 points above and below it.
  const auto dessus = lien("a://dedans", Element(Color::white).frame(40, 60));
  const auto vue =
      VStack(HorizontalAlignment::leading, 0,
             {lien("a://dehors", Element(Color::white).frame(100, 20))
                  .overlay(dessus, Alignment::leading),
              Spacer()})
          .frame(FlexibleFrame{
              .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
  const MesureurFixe mesureur;
  const std::tuple<const char*, WidgetFamily, Point, std::optional<std::string>> cas[] = {
      {"sur les deux liens", WidgetFamily::systemMedium, {20, 20}, "a://dedans"},
      {"sous le lien extérieur, sur l’intérieur qui déborde",
       WidgetFamily::systemMedium,
       {20, 50},
       "a://dedans"},
      {"sur le seul lien extérieur", WidgetFamily::systemMedium, {100, 20}, "a://dehors"},
      {"au bord du lien extérieur", WidgetFamily::systemMedium, {116, 36}, "a://dehors"},
      {"hors de tout lien", WidgetFamily::systemMedium, {200, 100}, "a://widget"},
      {"le petit widget n’ouvre que son adresse",
       WidgetFamily::systemSmall,
       {20, 20},
       "a://widget"},
  };
  for (const auto& [nom, famille, point, attendu] : cas) {
    SCOPED_TRACE(nom);
    const auto widget = layoutWidget(Element(vue).widgetURL(url("a://widget")), famille, mesureur);
    const auto ouvert = urlAt(widget, famille, point);
    ASSERT_TRUE(ouvert);
    EXPECT_EQ(ouvert->text(), *attendu);
  }
  const auto sansAdresse = layoutWidget(vue, WidgetFamily::systemMedium, mesureur);
  EXPECT_FALSE(urlAt(sansAdresse, WidgetFamily::systemMedium, {200, 100}));
}

// The links a keyboard walks and a screen reader names: frame, corners of the shape behind,
// destination and what each says, in reading order, every box asserted.
TEST(VuesDisposees, LesLiensDansL_OrdreDeLecture) {
  const auto url = [](const char* texte) { return *URL::fromString(texte); };
  const auto blanc = Color::white;
  const auto vue =
      VStack(
          HorizontalAlignment::leading, 0,
          {Link(url("a://un"), Text("ab").padding(4).background(
                                   RoundedRectangle(6, RoundedCornerStyle::circular).fill(blanc))),
           Link(url("a://deux"),
                HStack(VerticalAlignment::center, 0,
                       {Text("cd"), Text("ef").accessibilityLabel("étiquette")})
                    .background(Capsule(RoundedCornerStyle::continuous).fill(blanc))),
           Link(url("a://trois"), Text("gh").overlay(Link(url("a://quatre"), Text("ij")))),
           Link(url("a://cinq"), Element(blanc).frame(30, 10).background(
                                     RoundedRectangle(40, RoundedCornerStyle::circular))),
           Spacer()})
          .font(Font::system(16))
          .frame(FlexibleFrame{
              .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
          .widgetURL(url("a://widget"));
  const MesureurFixe mesureur;
  const auto widget = layoutWidget(vue, WidgetFamily::systemMedium, mesureur);
  const std::vector<LinkArea> attendus{
      {{16, 16, 24, 28}, 6, url("a://un"), {"ab"}},
      {{16, 44, 32, 20}, 10, url("a://deux"), {"cd", "étiquette"}},
      {{16, 64, 16, 20}, 0, url("a://trois"), {"gh", "ij"}},
      {{16, 64, 16, 20}, 0, url("a://quatre"), {"ij"}},
      // A radius larger than the shape is cut to half its shorter side.
      {{16, 84, 30, 10}, 5, url("a://cinq"), {}},
  };
  EXPECT_EQ(links(widget, WidgetFamily::systemMedium), attendus);
  EXPECT_EQ(says(widget), (std::vector<std::string>{"ab", "cd", "étiquette", "gh", "ij"}));
  EXPECT_EQ(widgetURL(widget), url("a://widget"));
  // The small size opens only the widget's URL: it has no link to reach.
  const auto petit = layoutWidget(vue, WidgetFamily::systemSmall, mesureur);
  EXPECT_TRUE(links(petit, WidgetFamily::systemSmall).empty());
  EXPECT_EQ(widgetURL(petit), url("a://widget"));
}

// A hostile view's links stay few and its texts short: a link wholly outside the widget is left
// out, past `mostLinks` the rest are, and what each says is cut at `mostSaid` whole characters,
// however deep the links nest.
TEST(VuesDisposees, LesLiensRestentBornes) {
  const auto url = [](const std::string& texte) { return *URL::fromString(texte); };
  const auto pile = [&](std::size_t nombre, double hauteur) {
    std::vector<Element> liens;
    for (std::size_t i = 0; i < nombre; ++i) {
      liens.push_back(Link(url("a://" + std::to_string(i)),
                           Element(Color::white).frame(40, hauteur).accessibilityLabel("x")));
    }
    return VStack(HorizontalAlignment::leading, 0, std::move(liens))
        .frame(FlexibleFrame{
            .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading});
  };
  std::string long1500;
  for (int i = 0; i < 1500; ++i) long1500 += "é";
  // A label, not a text: a text that long would cost more to measure than a view may.
  Element imbriques = Element(Color::white).frame(10, 10).accessibilityLabel(long1500);
  for (int i = 0; i < 64; ++i) imbriques = Link(url("a://n" + std::to_string(i)), imbriques);
  const std::string coupe = long1500.substr(0, 2 * mostSaid) + "…";
  const MesureurFixe mesureur;
  const auto famille = WidgetFamily::systemMedium;
  const auto hauteur = layoutWidget(pile(1, 20), famille, mesureur).size.height;

  // Twenty links 20 points tall, 400 points centred on the 170 of the widget: from -115 down,
  // the first five above it and the last five below it are left out, those across its edges
  // kept.
  ASSERT_EQ(hauteur, 170);
  const auto vus = links(layoutWidget(pile(20, 20), famille, mesureur), famille);
  ASSERT_EQ(vus.size(), 10u);
  for (std::size_t i = 0; i < vus.size(); ++i) {
    EXPECT_EQ(vus[i].url, url("a://" + std::to_string(i + 5)));
    EXPECT_EQ(vus[i].frame, (Rect{16, -15 + 20.0 * static_cast<double>(i), 40, 20}));
  }

  // Forty links one point tall, all inside: the first `mostLinks` in reading order.
  const auto nombreux = links(layoutWidget(pile(40, 1), famille, mesureur), famille);
  ASSERT_EQ(nombreux.size(), mostLinks);
  for (std::size_t i = 0; i < mostLinks; ++i) {
    EXPECT_EQ(nombreux[i].url, url("a://" + std::to_string(i)));
    EXPECT_EQ(nombreux[i].says, std::vector<std::string>{"x"});
  }

  // Sixty-four links around one label of 1,500 characters: the outermost `mostLinks`, each saying
  // the text's first thousand characters, and the widget the same.
  const auto profond = layoutWidget(imbriques, famille, mesureur);
  const auto emboites = links(profond, famille);
  ASSERT_EQ(emboites.size(), mostLinks);
  for (std::size_t i = 0; i < mostLinks; ++i) {
    EXPECT_EQ(emboites[i].url, url("a://n" + std::to_string(63 - i)));
    EXPECT_EQ(emboites[i].says, std::vector<std::string>{coupe});
  }
  EXPECT_EQ(says(profond), std::vector<std::string>{coupe});
  // Many phrases: collecting stops at the bound, the last phrase cut.
  std::vector<Element> textes(600, Element(Color::white).frame(1, 1).accessibilityLabel("abc"));
  const auto bavard = says(
      layoutWidget(VStack(HorizontalAlignment::leading, 0, std::move(textes)), famille, mesureur));
  ASSERT_EQ(bavard.size(), 334u);
  EXPECT_EQ(bavard.back(), "a…");
}

// Each link of the real views opens, from the keyboard, what a tap at its centre opens.
TEST(VuesDisposees, ChaqueLienOuvreCeQu_UnToucherOuvre) {
  const MesureurFixe mesureur;
  for (const auto& [kind, famille, nombre] :
       {std::tuple{"CRMEspace", WidgetFamily::systemMedium, 4},
        std::tuple{"CRMProgramme", WidgetFamily::systemLarge, 0}}) {
    SCOPED_TRACE(kind);
    const auto widget = layoutWidget(test::vueExemple(kind, famille), famille, mesureur);
    const auto liens = links(widget, famille);
    // The space's four figure tiles; the programme's rows depend on the sample's day.
    if (nombre > 0) {
      EXPECT_EQ(liens.size(), static_cast<std::size_t>(nombre));
    }
    EXPECT_FALSE(liens.empty());
    for (const auto& lien : liens) {
      const Point centre{lien.frame.x + lien.frame.width / 2, lien.frame.y + lien.frame.height / 2};
      EXPECT_EQ(urlAt(widget, famille, centre), lien.url) << lien.url.text();
      EXPECT_FALSE(lien.says.empty()) << lien.url.text();
    }
  }
}

}  // namespace
}  // namespace toolkit
