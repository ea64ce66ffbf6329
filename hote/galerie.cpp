#include "hote/galerie.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/tree_search.hpp"
#include "host/widget_bundle.hpp"
#include "hote/chantier.hpp"
#include "model/date.hpp"
#include "model/heure.hpp"
#include "plateforme/affichage.hpp"
#include "plateforme/bac_a_sable.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/xml_text.hpp"

namespace plateforme {
namespace {

using Json = nlohmann::ordered_json;
using host::ColorScheme;
using host::WidgetFamily;
using host::WidgetRenderingMode;

const std::string formeInattendue = "La réponse de l’extension n’a pas la forme attendue.";

std::string echappe(std::string_view texte) {
  return toolkit::xmlEscaped(texte);
}

struct Taille {
  WidgetFamily famille;
  const char* nom;  // in file names
  const char* titre;
};
constexpr Taille tailles[] = {
    {WidgetFamily::systemSmall, "petit", "Petit"},
    {WidgetFamily::systemMedium, "moyen", "Moyen"},
    {WidgetFamily::systemLarge, "grand", "Grand"},
};

const Taille& taille(WidgetFamily famille) {
  for (const auto& t : tailles) {
    if (t.famille == famille) return t;
  }
  return tailles[0];
}

struct Apparence {
  ColorScheme mode;
  const char* nom;
  const char* titre;
};
constexpr Apparence apparences[] = {
    {ColorScheme::light, "clair", "clair"},
    {ColorScheme::dark, "sombre", "sombre"},
};

struct Rendu {
  WidgetRenderingMode mode;
  const char* nom;
  const char* titre;
  const char* protocole;
};
constexpr Rendu rendus[] = {
    {WidgetRenderingMode::fullColor, "couleur", "couleur", "fullColor"},
    {WidgetRenderingMode::accented, "accentue", "accentué", "accented"},
    {WidgetRenderingMode::vibrant, "vibrant", "vibrant", "vibrant"},
};

constexpr int echelle = 2;

// A bundle has a handful of widgets: past these, the extension is not telling the truth, and
// the host would draw for hours.
constexpr std::size_t plusDImages = 256;
constexpr std::size_t rangeesDeLaPlanche = 8;

// The page's background, behind the pictures of the sheet too.
constexpr std::uint8_t fond[3] = {0xD5, 0xD9, 0xDE};

// A picture kept for the sheet as its PNG bytes, a few dozen kilobytes, rather than its pixels.
struct Vignette {
  std::string png;
  int largeur = 0;
  int hauteur = 0;
};

// Pictures laid on the page's background, row by row, each row's pictures side by side; each
// decoded only when its turn comes, so that the sheet's pixels are all the memory it takes.
toolkit::Pixels planche(const std::vector<std::vector<Vignette>>& rangees) {
  constexpr int marge = 48, ecart = 40;
  int largeur = 0, hauteur = marge;
  for (const auto& rangee : rangees) {
    int ligne = marge, haute = 0;
    for (const auto& vignette : rangee) {
      ligne += vignette.largeur + ecart;
      haute = std::max(haute, vignette.hauteur);
    }
    largeur = std::max(largeur, ligne - ecart + marge);
    hauteur += haute + ecart;
  }
  hauteur += marge - ecart;
  const auto taille = [](int n) { return static_cast<std::size_t>(std::max(0, n)); };
  toolkit::Pixels feuille{largeur, hauteur, {}};
  feuille.rgba.resize(taille(largeur) * taille(hauteur) * 4);
  for (std::size_t i = 0; i < feuille.rgba.size(); i += 4) {
    std::copy(fond, fond + 3, feuille.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    feuille.rgba[i + 3] = 255;
  }
  int y = marge;
  for (const auto& rangee : rangees) {
    int x = marge, haute = 0;
    for (const auto& vignette : rangee) {
      auto image = toolkit::readPng(vignette.png);
      // Only what fits its room: a picture that did not decode to its size is left blank.
      if (image.width != vignette.largeur || image.height != vignette.hauteur) image = {};
      for (std::size_t j = 0; j < taille(image.height); ++j) {
        for (std::size_t i = 0; i < taille(image.width); ++i) {
          const auto* source = &image.rgba[(j * taille(image.width) + i) * 4];
          auto* cible = &feuille.rgba[((taille(y) + j) * taille(largeur) + taille(x) + i) * 4];
          for (std::size_t c = 0; c < 3; ++c) {
            cible[c] = static_cast<std::uint8_t>(
                (source[c] * source[3] + cible[c] * (255 - source[3]) + 127) / 255);
          }
        }
      }
      x += vignette.largeur + ecart;
      haute = std::max(haute, vignette.hauteur);
    }
    y += haute + ecart;
  }
  return feuille;
}

const char* const style = R"(
body { margin: 0; padding: 24px 32px 48px; background: #D5D9DE; color: #1C1C1F;
       font: 15px/1.4 Inter, system-ui, sans-serif; }
h1 { font-size: 26px; margin: 0 0 4px; }
section { margin-top: 36px; }
h2 { font-size: 20px; margin: 0; }
h3 { font-size: 14px; margin: 20px 0 8px; color: #3F4B45; font-weight: 600; }
.description { margin: 2px 0 0; color: #3F4B45; }
.rangee { display: flex; flex-wrap: wrap; gap: 20px; }
figure { margin: 0; }
figcaption { font-size: 12px; color: #3F4B45; margin-top: 6px; }
img { display: block; }
)";

}  // namespace

std::size_t plausible(std::size_t n) {
  constexpr std::size_t plusQuePlausible = 64;
  if (n > plusQuePlausible) throw Impossible{formeInattendue};
  return n;
}

std::string heureLocale(const Json& date) {
  return date.is_string() ? crm::heureCourte(crm::lireDate(date.get<std::string>())) : "?";
}

std::string pageGalerie(const std::vector<Fiche>& fiches) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\" />\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n"
      "<title>Widgets CRM — galerie</title>\n<style>" +
      std::string(style) +
      "</style>\n</head>\n<body>\n<h1>Widgets CRM</h1>\n"
      "<p>Chaque widget dans chaque taille qu’il offre, en clair et en sombre, dans les trois "
      "rendus, puis les entrées suivantes de sa chronologie ; tous en une image : "
      "<a href=\"planche.png\">planche.png</a>.</p>\n";
  for (const auto& fiche : fiches) {
    page += "<section>\n<h2>" + echappe(fiche.nom) + "</h2>\n<p class=\"description\">" +
            echappe(fiche.description) + "</p>\n";
    for (const auto& rangee : fiche.rangees) {
      page += "<h3>" + echappe(rangee.titre) + "</h3>\n<div class=\"rangee\">\n";
      for (const auto& image : rangee.images) {
        page += "<figure><img src=\"" + echappe(image.fichier) + "\" width=\"" +
                host::jsonNumber(image.largeur).dump() + "\" height=\"" +
                host::jsonNumber(image.hauteur).dump() + "\" alt=\"" + echappe(image.alt) +
                "\" /><figcaption>" + echappe(image.legende) + "</figcaption></figure>\n";
      }
      page += "</div>\n";
    }
    page += "</section>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

std::size_t ecrireGalerie(Session& session, const toolkit::Renderer& dessin,
                          const std::filesystem::path& chemin) {
  Chantier chantier(chemin);
  const auto widgets = interroger(session, {{"requete", "catalogue"}}).at("widgets");
  plausible(widgets.size());
  std::vector<Fiche> fiches;
  std::size_t images = 0;
  // Each widget light and dark, in its main size, for the sheet.
  std::vector<std::vector<Vignette>> apercu;
  for (std::size_t w = 0; w < widgets.size(); ++w) {
    const auto& widget = widgets.at(w);
    const auto kind = widget.at("kind").get<std::string>();
    Fiche fiche{
        widget.at("nom").get<std::string>(), widget.at("description").get<std::string>(), {}};
    Json choix = nullptr;
    if (widget.contains("intention")) {
      const auto defaut = interroger(session, {{"requete", "choix"}, {"kind", kind}}).at("defaut");
      if (!defaut.is_null()) choix = defaut.at("id");
    }
    std::vector<WidgetFamily> familles;
    for (const auto& nom : widget.at("familles")) {
      const auto famille = host::protocol::family(nom.get<std::string>());
      if (!famille || familles.size() == std::size(tailles)) throw Impossible{formeInattendue};
      familles.push_back(*famille);
    }
    if (familles.empty()) throw Impossible{formeInattendue};
    // The main size: medium where the widget has it, as the desktop shows most; later entries
    // and the sheet are drawn in it.
    const bool moyen =
        std::find(familles.begin(), familles.end(), WidgetFamily::systemMedium) != familles.end();
    const auto principale = moyen ? WidgetFamily::systemMedium : familles.front();
    const auto entrees =
        plausible(interroger(session, {{"requete", "timeline"}, {"kind", kind}, {"choix", choix}})
                      .at("entrees")
                      .size());

    // One picture: the request, its view drawn, the file written.
    const auto dessiner = [&](WidgetFamily famille, const Apparence& a, const Rendu& r,
                              std::size_t entree, std::string legende) {
      const Json requete{{"requete", "vue"},
                         {"kind", kind},
                         {"famille", host::protocol::familyName(famille)},
                         {"apparence", a.mode == ColorScheme::dark ? "dark" : "light"},
                         {"rendu", r.protocole},
                         {"source", "timeline"},
                         {"choix", choix},
                         {"apercu", false},
                         {"entree", entree}};
      if (images == plusDImages) {
        throw Impossible{
            "L’extension annonce plus de widgets, de tailles ou d’entrées qu’une "
            "galerie n’en montre (" +
            std::to_string(plusDImages) + " images)."};
      }
      const auto reponse = interroger(session, requete);
      const auto vue = dessin.layout(reponse.at("vue"), famille);
      const auto fichier = "widget" + std::to_string(w + 1) + "-" + taille(famille).nom + "-" +
                           a.nom + "-" + r.nom + "-" + std::to_string(entree) + ".png";
      const auto png = dessin.png(vue.widget, {a.mode, r.mode}, echelle);
      chantier.ecrire(fichier, png);
      ++images;
      if (entree == 0 && famille == principale && r.mode == WidgetRenderingMode::fullColor &&
          (a.mode == ColorScheme::dark || apercu.size() < rangeesDeLaPlanche)) {
        if (a.mode == ColorScheme::light) apercu.emplace_back();
        if (apercu.size() <= rangeesDeLaPlanche) {
          apercu.back().push_back({png, toolkit::pixelLength(vue.widget.size.width, echelle),
                                   toolkit::pixelLength(vue.widget.size.height, echelle)});
        }
      }
      const auto dit = host::saidOnOneLine(vue.element);
      return Image{fichier, vue.widget.size.width, vue.widget.size.height,
                   dit.empty() ? fiche.nom : dit,
                   std::move(legende) + " · dès " + heureLocale(reponse.at("date"))};
    };

    for (const auto famille : familles) {
      const auto& t = taille(famille);
      Rangee rangee{t.titre, {}};
      for (const auto& a : apparences) {
        for (const auto& r : rendus) {
          rangee.images.push_back(
              dessiner(famille, a, r, 0, std::string(a.titre) + ", " + r.titre));
        }
      }
      fiche.rangees.push_back(std::move(rangee));
    }
    if (entrees > 1) {
      const auto famille = principale;
      Rangee ensuite{std::string("Ensuite (") + taille(famille).titre + ", clair, couleur)", {}};
      for (std::size_t entree = 1; entree < entrees; ++entree) {
        ensuite.images.push_back(dessiner(famille, apparences[0], rendus[0], entree,
                                          "Entrée " + std::to_string(entree + 1)));
      }
      fiche.rangees.push_back(std::move(ensuite));
    }
    fiches.push_back(std::move(fiche));
  }
  if (!apercu.empty()) chantier.ecrire("planche.png", toolkit::png(planche(apercu)));
  chantier.ecrire("index.html", pageGalerie(fiches));
  chantier.ecrire(marqueDeGalerie, texteDeLaMarque);
  chantier.installer();
  return images;
}

}  // namespace plateforme
