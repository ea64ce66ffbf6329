// icone: draws the board's application icon with the widgets' own toolkit, at build time. The
// icon is an element tree laid out as a small widget, so it is drawn by the same code, fonts and
// corners as the widgets it stands for; it writes the scalable SVG and each PNG size of the
// hicolor theme under the folder it is given. Never installed.

#include <cairo-svg.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/element.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/png.hpp"
#include "toolkit/renderer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host;

constexpr const char* nom = "fr.korvane.BureauWidgets";
// The sizes the desktops ask the hicolor theme for, in pixels.
constexpr std::array tailles{16, 24, 32, 48, 64, 128, 256, 512};
// hicolor's scalable icons are drawn on a canvas of 128 units.
constexpr double canevas = 128;

constexpr Color rgb(std::uint32_t valeur) {
  return {static_cast<double>((valeur >> 16) & 0xFF) / 255,
          static_cast<double>((valeur >> 8) & 0xFF) / 255,
          static_cast<double>(valeur & 0xFF) / 255};
}

// The CRM's colours: its overview space's green, dark and pale, and the stamp's orange.
constexpr Color vert = rgb(0x0B7A4B);
constexpr Color vertFonce = rgb(0x08372A);
constexpr Color pale = rgb(0xF3F6F1);
constexpr Color orange = rgb(0xF05A1A);
constexpr Color gris = rgb(0xCBD5CF);

// A label's line, in place of words.
Element ligne(double largeur, Color couleur) {
  return Capsule(RoundedCornerStyle::continuous).fill(couleur).frame(largeur, 7);
}

// A widget's tile: its content centred on a rounded card of a fixed size.
Element tuile(Element contenu, Color fond, double largeur, double hauteur) {
  return std::move(contenu)
      .frame(largeur, hauteur)
      .background(RoundedRectangle(11, RoundedCornerStyle::continuous).fill(fond));
}

// A rounded green square holding three widget tiles: a wide one with a big figure and its
// label, one with an alert's orange mark, one with the lines of a programme. Shapes and one digit,
// no words: at 16 pixels it still reads as light tiles on green.
Element icone() {
  auto chiffre =
      tuile(HStack(VerticalAlignment::center, 12,
                   {Text("3")
                        .font(Font::system(52, Font::Weight::black, Font::Design::rounded))
                        .foregroundStyle(vertFonce),
                    VStack(HorizontalAlignment::leading, 6, {ligne(34, vert), ligne(24, gris)})}),
            Color::white, 112, 62);
  auto alerte = tuile(Circle().fill(orange).frame(20, 20), pale, 51, 40);
  auto programme = tuile(
      VStack(HorizontalAlignment::leading, 6, {ligne(28, vert), ligne(19, vert)}), pale, 51, 40);
  return VStack(HorizontalAlignment::center, 10,
                {std::move(chiffre),
                 HStack(VerticalAlignment::center, 10, {std::move(alerte), std::move(programme)})})
      .padding(13)
      .background(RoundedRectangle(30, RoundedCornerStyle::continuous).fill(vert));
}

using toolkit::Cairo;
using toolkit::Surface;

// The widget's commands replayed on `surface`, a square of `cote` units. The green square, the
// widget's content, is scaled to a whole number of units centred on whole units, so that its edges
// fall on pixels at every size rather than blur across two.
bool dessiner(const toolkit::Renderer& peintre, const toolkit::WidgetLayout& widget,
              const toolkit::Commands& commandes, cairo_surface_t* surface, double cote) {
  const double contenu = widget.size.width - 2 * widget.margin;
  double carre = std::round(cote * contenu / widget.size.width);
  if (std::fmod(cote - carre, 2) != 0) carre += 1;
  const double echelle = carre / contenu;
  const Cairo cairo{cairo_create(surface)};
  cairo_translate(cairo.get(), (cote - carre) / 2 - widget.margin * echelle,
                  (cote - carre) / 2 - widget.margin * echelle);
  cairo_scale(cairo.get(), echelle, echelle);
  peintre.replay(commandes, cairo.get());
  cairo_surface_flush(surface);
  return cairo_status(cairo.get()) == CAIRO_STATUS_SUCCESS;
}

void ecrire(const fs::path& fichier, const std::string& octets) {
  fs::create_directories(fichier.parent_path());
  std::ofstream flux(fichier, std::ios::binary | std::ios::trunc);
  flux << octets;
  flux.close();
  if (!flux) throw std::runtime_error("« " + fichier.string() + " » n’a pas pu être écrit.");
}

cairo_status_t ajouter(void* document, const unsigned char* octets, unsigned int taille) {
  static_cast<std::string*>(document)->append(reinterpret_cast<const char*>(octets), taille);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Utilisation : icone DOSSIER (le dossier du thème hicolor écrit)\n";
    return 2;
  }
  const fs::path theme = argv[1];
  try {
    const toolkit::Renderer peintre(toolkit::FontFolders::standard(WCRM_POLICES));
    const auto widget = peintre.layout(icone(), WidgetFamily::systemSmall);
    // The widget's own corners would cut the square's shadowless edge: the square draws its own.
    toolkit::DrawOptions options;
    options.widgetCornerRadius = 0;
    const auto commandes = peintre.commands(widget, options);

    for (const int taille : tailles) {
      const Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, taille, taille)};
      if (!dessiner(peintre, widget, commandes, surface.get(), taille)) {
        throw std::runtime_error("L’icône n’a pas pu être dessinée.");
      }
      const auto dossier = std::to_string(taille) + "x" + std::to_string(taille);
      ecrire(theme / dossier / "apps" / (std::string(nom) + ".png"),
             toolkit::encodePng(surface.get()));
    }

    std::string svg;
    {
      const Surface surface{cairo_svg_surface_create_for_stream(ajouter, &svg, canevas, canevas)};
      cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
      if (!dessiner(peintre, widget, commandes, surface.get(), canevas)) {
        throw std::runtime_error("L’icône n’a pas pu être dessinée en SVG.");
      }
      cairo_surface_finish(surface.get());
      if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("L’icône n’a pas pu être dessinée en SVG.");
      }
    }
    ecrire(theme / "scalable" / "apps" / (std::string(nom) + ".svg"), svg);
  } catch (const toolkit::RenderFailure& echec) {
    std::cerr << "icone : " << echec.sentence << "\n";
    return 1;
  } catch (const std::exception& echec) {
    std::cerr << "icone : " << echec.what() << "\n";
    return 1;
  }
  return 0;
}
