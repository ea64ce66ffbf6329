/*
 * Asks the extension for its widgets, has each one drawn as PNG files in its sizes, appearances
 * and renderings, and writes them with an HTML page and a contact sheet. ecrireGalerie drives it:
 * for each offer in the catalogue, Ecriture first settles the choice, main size and number of
 * timeline entries, then requests, draws and writes the pictures one by one, returning the rows
 * the page will show. Ecriture holds the state shared along the way: the work folder, the count of
 * pictures and the PNG bytes kept for the sheet. terminer must come last, since it alone puts the
 * work folder in place of the target; an exception before that abandons the new gallery.
 */
#include "hote/galerie.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "host/element_json.hpp"
#include "host/printable.hpp"
#include "host/tree_search.hpp"
#include "host/wire_names.hpp"
#include "hote/chantier.hpp"
#include "hote/noms.hpp"
#include "hote/reponses.hpp"
#include "plateforme/client.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/xml_text.hpp"

namespace hote {
namespace {

using host::ColorScheme;
using host::WidgetFamily;
using host::WidgetRenderingMode;
using plateforme::Impossible;
using plateforme::Requete;

// Serves text content and quoted attribute values alike. A field added to the page has to pass
// through here too, because names, descriptions and alt texts come from the extension.
std::string echappe(std::string_view texte) {
  return toolkit::xmlEscaped(texte);
}

// A size in file names: "petit", "moyen", "grand".
std::string nomDeFichier(WidgetFamily famille) {
  std::string nom = plateforme::tailleLisible(famille);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // the bytes of accented letters can be where char is signed.
  std::transform(nom.begin(), nom.end(), nom.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return nom;
}

// Pixels per point. The PNG drawing and the expected sizes kept for the sheet must both use it: if
// they disagreed, feuilleContact would leave the pictures blank.
constexpr int echelle = 2;

// A bundle has a handful of widgets: past these, the extension is not telling the truth, and
// the host would draw for hours.
constexpr std::size_t plusDImages = 256;
constexpr std::size_t rangeesDeLaFeuille = 8;

// The page's background, behind the pictures of the sheet too.
constexpr std::uint8_t fond[3] = {0xD5, 0xD9, 0xDE};

// A picture kept for the sheet as its PNG bytes, a few dozen kilobytes, rather than its pixels.
struct Vignette {
  std::string png;
  // Size in pixels worked out from the layout, not read from the PNG: the sheet can be measured
  // before anything is decoded, and the decoded picture is checked against it.
  int largeur = 0;
  int hauteur = 0;
};

// Pictures laid on the page's background, row by row, each row's pictures side by side; each
// decoded only when its turn comes, so that the sheet's pixels are all the memory it takes.
toolkit::Pixels feuilleContact(const std::vector<std::vector<Vignette>>& rangees) {
  constexpr int marge = 48, ecart = 40;
  // The first pass only measures, the second draws; both must advance by the same steps or
  // pictures would land outside the buffer. Two 200 × 100 pictures in a single row give a line of
  // 48 + 240 + 240 = 528, so a width of 528 - 40 + 48 = 536, and a height of 48 + 140 + 8 = 196.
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
  // The last row has added a gap below itself; this turns that gap into the bottom margin.
  hauteur += marge - ecart;
  // Clamps before converting, as a negative int would become a huge std::size_t. The products
  // below are then computed in std::size_t rather than int.
  const auto taille = [](int n) { return static_cast<std::size_t>(std::max(0, n)); };
  toolkit::Pixels feuille{largeur, hauteur, {}};
  feuille.rgba.resize(taille(largeur) * taille(hauteur) * 4);
  for (std::size_t i = 0; i < feuille.rgba.size(); i += 4) {
    std::copy(fond, fond + 3, feuille.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    // The sheet is opaque from the start, and the blending below writes the three colour channels
    // only, so it stays so.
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
            // Blends the picture over the background, its colours taken as not premultiplied by
            // alpha. Adding 127 rounds to the nearest value instead of down: 155 at alpha 128 over
            // 213 gives 19840 + 27051 = 46891, which becomes 184 where plain division would give
            // 183.
            cible[c] = static_cast<std::uint8_t>(
                (source[c] * source[3] + cible[c] * (255 - source[3]) + 127) / 255);
          }
        }
      }
      // Advances by the recorded size, not the decoded one, so a picture left blank keeps its room
      // and its neighbours stay where they were measured.
      x += vignette.largeur + ecart;
      haute = std::max(haute, vignette.hauteur);
    }
    y += haute + ecart;
  }
  return feuille;
}

// The body background repeats the three bytes of `fond`; change both together, or the sheet no
// longer matches the page.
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

// What the gallery draws of one widget, as the extension offers it.
struct Sujet {
  std::size_t numero;  // from 1, in file names
  plateforme::Offre offre;
  // Sent with every view request, so that all pictures of a widget show the same choice.
  std::optional<std::string> choix;
  // The main size: medium where the widget has it, as the desktop shows most; later entries and
  // the sheet are drawn in it.
  WidgetFamily principale;
  // Length of the timeline; valid entry numbers run from 0 to one less than this.
  std::size_t entrees;
};

// The gallery being written: its pictures, and those kept for the contact sheet.
class Ecriture {
 public:
  Ecriture(plateforme::Session& session, const toolkit::Renderer& peintre,
           const std::filesystem::path& chemin)
      : session_(session), peintre_(peintre), chantier_(chemin) {}

  Sujet sujet(std::size_t numero, plateforme::Offre offre);
  Fiche fiche(const Sujet& sujet);
  void terminer(const std::vector<Fiche>& fiches);
  std::size_t images() const { return images_; }

 private:
  Image dessiner(const Sujet& sujet, WidgetFamily famille, const Apparence& a, const Rendu& r,
                 std::size_t entree, std::string legende);
  plateforme::VueRecue demanderVue(const Sujet& sujet, WidgetFamily famille, const Apparence& a,
                                   const Rendu& r, std::size_t entree);
  void garderPourLaFeuille(const Sujet& sujet, WidgetFamily famille, const Apparence& a,
                           const Rendu& r, std::size_t entree, const std::string& png,
                           const toolkit::Size& taille);

  // Borrowed, like the renderer below: both must outlive this object.
  plateforme::Session& session_;
  const toolkit::Renderer& peintre_;
  Chantier chantier_;
  // Counts pictures already written, over all widgets; demanderVue compares it with the limit.
  std::size_t images_ = 0;
  // Each widget light and dark, in its main size, for the sheet.
  std::vector<std::vector<Vignette>> feuille_;
};

Sujet Ecriture::sujet(std::size_t numero, plateforme::Offre offre) {
  // An offer with more sizes than the wire format has names for is treated as a malformed answer,
  // before its timeline is even requested.
  if (offre.familles.size() > std::size(host::wire::families)) {
    throw Impossible{plateforme::formeInattendue};
  }
  auto chronologie = chronologieDe(session_, offre);
  // Has to be computed before the return below, which moves `offre` away.
  const auto principale = plateforme::familleParDefaut(offre);
  return {numero, std::move(offre), std::move(chronologie.choix), principale,
          chronologie.datee.entrees.size()};
}

plateforme::VueRecue Ecriture::demanderVue(const Sujet& sujet, WidgetFamily famille,
                                           const Apparence& a, const Rendu& r, std::size_t entree) {
  const auto requete = Requete::vue(sujet.offre.kind)
                           .famille(famille)
                           .apparence(a.mode)
                           .rendu(r.mode)
                           .source(plateforme::Source::timeline)
                           .choisi(sujet.choix)
                           .apercu(false)
                           .entree(entree);
  // Checked before the extension is asked, so picture 257 is never requested and the whole gallery
  // is given up. A widget with three sizes uses 3 × 2 × 3 = 18 pictures, plus one for each later
  // entry.
  if (images_ == plusDImages) {
    throw Impossible{
        "L’extension annonce plus de widgets, de tailles ou d’entrées qu’une "
        "galerie n’en montre (" +
        std::to_string(plusDImages) + " images)."};
  }
  return exige(plateforme::lireVue(plateforme::interroger(session_, requete.json())));
}

void Ecriture::garderPourLaFeuille(const Sujet& sujet, WidgetFamily famille, const Apparence& a,
                                   const Rendu& r, std::size_t entree, const std::string& png,
                                   const toolkit::Size& taille) {
  if (entree != 0 || famille != sujet.principale || r.mode != WidgetRenderingMode::fullColor ||
      (a.mode != ColorScheme::dark && feuille_.size() >= rangeesDeLaFeuille)) {
    return;
  }
  // A light picture opens a row and a dark one joins the last row, so light must be drawn first:
  // with dark first, back() would be called on an empty vector.
  if (a.mode == ColorScheme::light) feuille_.emplace_back();
  if (feuille_.size() <= rangeesDeLaFeuille) {
    feuille_.back().push_back({png, toolkit::pixelLength(taille.width, echelle),
                               toolkit::pixelLength(taille.height, echelle)});
  }
}

// One picture: the request, its view drawn, the file written.
Image Ecriture::dessiner(const Sujet& sujet, WidgetFamily famille, const Apparence& a,
                         const Rendu& r, std::size_t entree, std::string legende) {
  const auto reponse = demanderVue(sujet, famille, a, r, entree);
  const auto vue = peintre_.layout(reponse.vue, famille);
  // Number, size, appearance, rendering and entry together keep names distinct within a gallery:
  // the medium size of widget 1 at its first entry starts with "widget1-moyen-" and ends with
  // "-0.png".
  const auto fichier = "widget" + std::to_string(sujet.numero) + "-" + nomDeFichier(famille) + "-" +
                       a.nom + "-" + r.nom + "-" + std::to_string(entree) + ".png";
  const auto png = peintre_.png(vue.widget, {a.mode, r.mode}, echelle);
  chantier_.ecrire(fichier, png);
  ++images_;
  garderPourLaFeuille(sujet, famille, a, r, entree, png, vue.widget.size);
  // Becomes the picture's alternative text; a view that says nothing falls back on the widget's
  // name.
  const auto dit = host::saidOnOneLine(vue.element);
  return Image{fichier, vue.widget.size.width, vue.widget.size.height,
               dit.empty() ? sujet.offre.nom : dit,
               std::move(legende) + " · dès " + plateforme::heureLocale(reponse.date)};
}

// Every size light and dark in the three renderings, then the later entries in the main size.
Fiche Ecriture::fiche(const Sujet& sujet) {
  Fiche fiche{sujet.offre.nom, sujet.offre.description, {}};
  for (const auto famille : sujet.offre.familles) {
    Rangee rangee{plateforme::tailleLisible(famille), {}};
    for (const auto& a : apparences) {
      for (const auto& r : rendus) {
        rangee.images.push_back(
            dessiner(sujet, famille, a, r, 0, std::string(a.titre) + ", " + r.titre));
      }
    }
    fiche.rangees.push_back(std::move(rangee));
  }
  // Entry 0 is already in the rows above, so a timeline of one entry gets no further row.
  if (sujet.entrees > 1) {
    Rangee ensuite{std::string("Ensuite (") + plateforme::tailleLisible(sujet.principale) +
                       ", clair, couleur)",
                   {}};
    for (std::size_t entree = 1; entree < sujet.entrees; ++entree) {
      // The first appearance and rendering of the tables must remain light and full colour,
      // because the row's title says so. Captions count from 1: entry 1 is labelled "Entrée 2".
      ensuite.images.push_back(dessiner(sujet, sujet.principale, apparences[0], rendus[0], entree,
                                        "Entrée " + std::to_string(entree + 1)));
    }
    fiche.rangees.push_back(std::move(ensuite));
  }
  return fiche;
}

void Ecriture::terminer(const std::vector<Fiche>& fiches) {
  if (!feuille_.empty()) chantier_.ecrire("planche.png", toolkit::png(feuilleContact(feuille_)));
  chantier_.ecrire("index.html", pageGalerie(fiches));
  // Without this mark, the next run would take the folder for the user's own and refuse to replace
  // it. It is written before installer, so a gallery in place already carries it.
  chantier_.ecrire(marqueDeGalerie, texteDeLaMarque);
  chantier_.installer();
}

}  // namespace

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
        // Width and height are in points while the file holds `echelle` pixels per point, so the
        // browser shows the picture at widget size with detail to spare on dense screens.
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

std::size_t ecrireGalerie(plateforme::Session& session, const toolkit::Renderer& peintre,
                          const std::filesystem::path& chemin) {
  // Built before the first request: a target that Chantier refuses stops the run before anything
  // is asked or drawn.
  Ecriture ecriture(session, peintre, chemin);
  const auto offres = exige(
      plateforme::lireCatalogue(plateforme::interroger(session, Requete::catalogue().json())));
  std::vector<Fiche> fiches;
  for (std::size_t w = 0; w < offres.size(); ++w) {
    // Each widget is drawn completely before the next one's timeline is requested, and its number
    // in file names is its catalogue position plus one.
    fiches.push_back(ecriture.fiche(ecriture.sujet(w + 1, offres[w])));
  }
  ecriture.terminer(fiches);
  // The contact sheet is not counted. One widget with two sizes and three timeline entries gives 2
  // × 6 + 2 = 14.
  return ecriture.images();
}

}  // namespace hote
