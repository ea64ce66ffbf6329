// Legibility measured on the pictures: every widget of the example in its states (fresh,
// offline, discreet), in both tinted renderings and both appearances, drawn at 3 pixels per point;
// each text run must keep 4.5:1 and each mark (symbol, shape) 3:1 against what is under it in the
// pixels. And the offline badge keeps to one line in the small space widget.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>

#include "tests/support/fuseau.hpp"
#include "tests/toolkit/vue_exemple.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/mask_strength.hpp"
#include "toolkit/pango_measurer.hpp"
#include "toolkit/png.hpp"

namespace toolkit {
namespace {

using namespace host;
using test::Situation;

constexpr int echelle = 3;

struct Cas {
  const char* kind;
  WidgetFamily famille;
  Situation situation;
  const char* nom;
};

const Situation frais{}, horsLigne{true, false, {}}, discret{false, true, {}};

const Cas lesCas[] = {
    {"CRMEspace", WidgetFamily::systemSmall, frais, "espace small"},
    {"CRMEspace", WidgetFamily::systemSmall, horsLigne, "espace small hors ligne"},
    {"CRMEspace", WidgetFamily::systemSmall, discret, "espace small discret"},
    {"CRMEspace", WidgetFamily::systemMedium, frais, "espace medium"},
    {"CRMEspace", WidgetFamily::systemMedium, horsLigne, "espace medium hors ligne"},
    {"CRMEspace", WidgetFamily::systemLarge, discret, "espace large discret"},
    {"CRMEspaces", WidgetFamily::systemMedium, frais, "espaces medium (un chiffre rouge)"},
    {"CRMEspaces", WidgetFamily::systemMedium, horsLigne, "espaces medium hors ligne"},
    {"CRMEspaces", WidgetFamily::systemLarge, discret, "espaces large discret"},
    {"CRMProgramme", WidgetFamily::systemMedium, frais, "programme medium"},
    {"CRMProgramme", WidgetFamily::systemLarge, horsLigne, "programme large hors ligne"},
    {"CRMChiffre", WidgetFamily::systemSmall, frais, "chiffre small"},
    {"CRMChiffre", WidgetFamily::systemSmall, horsLigne, "chiffre small hors ligne"},
    {"CRMChiffre", WidgetFamily::systemSmall, discret, "chiffre small discret"},
    {"CRMAlertes", WidgetFamily::systemMedium, frais, "alertes medium"},
    {"CRMAlertes", WidgetFamily::systemLarge, horsLigne, "alertes large hors ligne"},
};

struct Rendu {
  ColorScheme apparence;
  WidgetRenderingMode mode;
  const char* nom;
};
const Rendu lesRendus[] = {
    {ColorScheme::light, WidgetRenderingMode::accented, "clair accentué"},
    {ColorScheme::dark, WidgetRenderingMode::accented, "sombre accentué"},
    {ColorScheme::light, WidgetRenderingMode::vibrant, "clair vibrant"},
    {ColorScheme::dark, WidgetRenderingMode::vibrant, "sombre vibrant"},
};

// What a leaf is, where it is (its frame, or its line's box), and what it says.
struct Feuille {
  Rect boite;
  std::string nom;
};

// The texts' lines, or the marks (symbols, and shapes and colours that are not behind other
// elements), of a laid-out tree; `sans` is the same tree with them taken out, to draw what is under
// them.
struct Feuilles {
  std::vector<Feuille> feuilles;
  LaidOut sans;
};

Feuilles textes(const LaidOut& racine) {
  Feuilles f{{}, racine};
  std::function<void(LaidOut&)> parcourir = [&](LaidOut& n) {
    if (std::holds_alternative<node::Text>(n.node) && n.text) {
      for (const auto& ligne : n.text->lines) {
        const double taille = n.text->fontSize;
        f.feuilles.push_back(
            {{n.frame.x + ligne.x, n.frame.y + ligne.baseline - taille, ligne.width, 1.25 * taille},
             ligne.text});
      }
      n.text->lines.clear();
    }
    for (auto& enfant : n.children) parcourir(enfant);
  };
  parcourir(f.sans);
  return f;
}

Feuilles marques(const LaidOut& racine) {
  Feuilles f{{}, racine};
  std::function<void(LaidOut&, bool)> parcourir = [&](LaidOut& n, bool derriere) {
    const bool marque = std::holds_alternative<node::Image>(n.node) ||
                        std::holds_alternative<node::Shape>(n.node) ||
                        std::holds_alternative<node::ColorView>(n.node);
    if (marque && !derriere) {
      std::string nom = "forme";
      if (const auto* image = std::get_if<node::Image>(&n.node)) nom = image->systemName;
      f.feuilles.push_back({n.frame, nom});
      n.node = node::Spacer{};
    }
    const bool decore = std::holds_alternative<node::Background>(n.node) ||
                        std::holds_alternative<node::ContainerBackground>(n.node);
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      parcourir(n.children[i], derriere || (decore && n.children.size() == 2 && i == 1));
    }
  };
  parcourir(f.sans, false);
  return f;
}

Rgba couleur(const Pixels& image, int x, int y) {
  const auto* p = &image.rgba[4 * (static_cast<std::size_t>(y * image.width + x))];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1};
}

// The strongest contrast, inside a leaf's box (a point wider on each side, for rotations and
// strokes), between the picture and the same picture without the leaves: the leaf's core pixel
// against what is under it.
double contraste(const Pixels& avec, const Pixels& sans, const Rect& boite) {
  const int x0 = std::max(0, static_cast<int>((boite.x - 1) * echelle));
  const int y0 = std::max(0, static_cast<int>((boite.y - 1) * echelle));
  const int x1 = std::min(avec.width, static_cast<int>((boite.x + boite.width + 1) * echelle));
  const int y1 = std::min(avec.height, static_cast<int>((boite.y + boite.height + 1) * echelle));
  double meilleur = 1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      meilleur = std::max(meilleur, contrastRatio(couleur(avec, x, y), couleur(sans, x, y)));
    }
  }
  return meilleur;
}

class Lisibilite : public ::testing::Test {
 protected:
  Lisibilite() {
    auto chargees = Fonts::load(FontFolders::standard(WCRM_POLICES));
    if (!chargees.fonts) throw std::runtime_error(chargees.error);
    polices_.emplace(std::move(*chargees.fonts));
  }

  Pixels dessiner(const WidgetLayout& widget, const Rendu& rendu) const {
    return readPng(
        png(buildCommands(widget, {rendu.apparence, rendu.mode}), widget.size, echelle, *polices_));
  }

  // Every case in every tinted rendering: each leaf `choisir` finds, with its contrast.
  void mesurer(const std::function<Feuilles(const LaidOut&)>& choisir,
               const std::function<void(const Feuille&, double, const std::string&)>& verifier) {
    const crm::test::Fuseau utc("UTC0");
    const PangoMeasurer mesureur(*polices_);
    for (const auto& c : lesCas) {
      for (const auto& rendu : lesRendus) {
        const std::string ou = std::string(c.nom) + ", " + rendu.nom;
        const auto widget = layoutWidget(
            test::vueExemple(c.kind, c.famille, rendu.apparence, rendu.mode, c.situation),
            c.famille, mesureur);
        const auto feuilles = choisir(widget.root);
        ASSERT_FALSE(feuilles.feuilles.empty()) << ou;
        const WidgetLayout sansElles{widget.size, widget.margin, feuilles.sans};
        const auto avec = dessiner(widget, rendu);
        const auto sans = dessiner(sansElles, rendu);
        const Rendu couleur{rendu.apparence, WidgetRenderingMode::fullColor, ""};
        const auto avecEnCouleur = dessiner(widget, couleur);
        const auto sansEnCouleur = dessiner(sansElles, couleur);
        for (const auto& feuille : feuilles.feuilles) {
          // What full colour does not show (a read alert's clear dot) has nothing to keep.
          if (contraste(avecEnCouleur, sansEnCouleur, feuille.boite) < 1.1) continue;
          verifier(feuille, contraste(avec, sans, feuille.boite), ou);
        }
      }
    }
  }

  std::optional<Fonts> polices_;
};

TEST_F(Lisibilite, ChaqueTexteTeinteAuMoins4Virgule5) {
  std::size_t mesures = 0;
  mesurer(textes, [&](const Feuille& texte, double ratio, const std::string& ou) {
    ++mesures;
    EXPECT_GE(ratio, textContrast) << ou << " : « " << texte.nom << " »";
  });
  EXPECT_GT(mesures, 500u);
}

TEST_F(Lisibilite, ChaqueMarqueTeinteeAuMoins3) {
  std::size_t mesures = 0;
  mesurer(marques, [&](const Feuille& marque, double ratio, const std::string& ou) {
    ++mesures;
    EXPECT_GE(ratio, markContrast)
        << ou << " : " << marque.nom << " en (" << marque.boite.x << ", " << marque.boite.y << ")";
  });
  EXPECT_GT(mesures, 50u);
}

// What full colour sets apart stays apart: the red figure of a space with alerts stands out at
// least as much as its neighbours, in every tinted rendering.
TEST_F(Lisibilite, LeChiffreRougeResteAuMoinsAussiVisible) {
  const crm::test::Fuseau utc("UTC0");
  const PangoMeasurer mesureur(*polices_);
  for (const auto& rendu : lesRendus) {
    SCOPED_TRACE(rendu.nom);
    const auto widget = layoutWidget(
        test::vueExemple("CRMEspaces", WidgetFamily::systemMedium, rendu.apparence, rendu.mode),
        WidgetFamily::systemMedium, mesureur);
    const auto feuilles = textes(widget.root);
    const auto avec = dessiner(widget, rendu);
    const auto sans = dessiner({widget.size, widget.margin, feuilles.sans}, rendu);
    std::map<std::string, double> chiffres;
    for (const auto& texte : feuilles.feuilles) {
      if (texte.nom.size() == 1 && std::isdigit(static_cast<unsigned char>(texte.nom[0]))) {
        chiffres[texte.nom] = contraste(avec, sans, texte.boite);
      }
    }
    // The example's figures: 6, 5, 4 (SAV, in alert: red), 3.
    ASSERT_EQ(chiffres.size(), 4u);
    for (const auto& [chiffre, ratio] : chiffres) {
      EXPECT_GE(chiffres.at("4"), ratio - 0.05) << chiffre;
    }
  }
}

// "Hors ligne · HH:MM" in the small space widget's header, on one line in every rendering, at
// the example's time and at the widest time of day in the toolkit's font.
TEST_F(Lisibilite, LeBadgeHorsLigneTientSurUneLigne) {
  const crm::test::Fuseau utc("UTC0");
  const PangoMeasurer mesureur(*polices_);
  std::string plusLarge;
  double largeur = 0;
  for (int minute = 0; minute < 24 * 60; ++minute) {
    char heure[8];
    std::snprintf(heure, sizeof heure, "%02d:%02d", minute / 60, minute % 60);
    TextStyle style;
    style.font = Font::system(10, Font::Weight::bold);
    const auto mesure = mesureur.measure({std::string("Hors ligne · ") + heure, style, {}});
    if (mesure.size.width > largeur) largeur = mesure.size.width, plusLarge = heure;
  }
  for (const std::string& heure : {std::string("07:45"), plusLarge}) {
    for (const auto apparence : {ColorScheme::light, ColorScheme::dark}) {
      for (const auto mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::accented,
                              WidgetRenderingMode::vibrant}) {
        const Situation aCetteHeure{true, false, "2026-12-16T" + heure + ":00Z"};
        const auto widget = layoutWidget(
            test::vueExemple("CRMEspace", WidgetFamily::systemSmall, apparence, mode, aCetteHeure),
            WidgetFamily::systemSmall, mesureur);
        const auto badge = textes(widget.root).feuilles;
        const auto lignes = std::count_if(badge.begin(), badge.end(), [](const Feuille& f) {
          return f.nom.starts_with("Hors ligne");
        });
        EXPECT_EQ(lignes, 1) << heure;
        EXPECT_TRUE(std::any_of(badge.begin(), badge.end(), [&](const Feuille& f) {
          return f.nom == "Hors ligne · " + heure;
        })) << heure;
      }
    }
  }
}

}  // namespace
}  // namespace toolkit
