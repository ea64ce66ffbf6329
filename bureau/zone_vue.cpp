#include "bureau/zone_vue.hpp"

#include <gtk/gtk.h>

#include <algorithm>

#include "plateforme/impossible.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {

namespace {

// What a link's button costs the window, its accessible object and style node included: an
// estimate, GTK telling none, on the side of too much.
constexpr std::size_t octetsParBouton = 4096;

// What the links and the phrases kept for the keyboard and screen readers hold, texts of the
// extension's among them, and the button each link becomes: paid for as the layout is.
std::size_t octetsDits(const std::vector<toolkit::LinkArea>& liens,
                       const std::vector<std::string>& dit) {
  std::size_t octets = bloc(liens.capacity() * sizeof(toolkit::LinkArea)) +
                       bloc(dit.capacity() * sizeof(std::string)) + liens.size() * octetsParBouton;
  for (const auto& lien : liens) {
    octets += octetsPossedes(lien.url.text()) + bloc(lien.says.capacity() * sizeof(std::string));
    for (const auto& phrase : lien.says) octets += octetsPossedes(phrase);
  }
  for (const auto& phrase : dit) octets += octetsPossedes(phrase);
  return octets;
}

}  // namespace

ZoneVue::ZoneVue(const toolkit::Renderer& peintre, Budget budget, host::WidgetFamily famille,
                 Touches touches)
    : peintre_(peintre), budget_(std::move(budget)), famille_(famille), touches_(touches) {
  const auto taille = toolkit::WidgetMetrics().size(famille_);
  // Held until the zone goes, so that it can still let go of the area once the window is gone.
  // What it shows is told by the widget around it, which screen readers reach.
  zone_ = GTK_WIDGET(g_object_ref_sink(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role",
                                                    GTK_ACCESSIBLE_ROLE_PRESENTATION, nullptr)));
  gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(zone_), static_cast<int>(taille.width));
  gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(zone_), static_cast<int>(taille.height));
  gtk_drawing_area_set_draw_func(
      GTK_DRAWING_AREA(zone_),
      [](GtkDrawingArea*, cairo_t* cairo, int, int, gpointer moi) {
        static_cast<const ZoneVue*>(moi)->dessiner(cairo);
      },
      this, nullptr);
}

ZoneVue::~ZoneVue() {
  // Nothing of GTK's may draw through the zone once it is gone.
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(zone_), nullptr, nullptr, nullptr);
  g_object_unref(zone_);
}

void ZoneVue::montrer(const Vue& vue, host::ColorScheme apparence) {
  if (!vue.arbre) throw plateforme::Impossible{vue.refus};
  std::optional<toolkit::WidgetLayout> disposition;
  toolkit::Commands commandes;
  try {
    disposition = peintre_.layout(*vue.arbre, famille_);
    commandes = peintre_.commands(
        *disposition, toolkit::DrawOptions{apparence, host::WidgetRenderingMode::fullColor});
  } catch (const toolkit::RenderFailure& echec) {
    throw plateforme::Impossible{echec.sentence};
  }
  std::vector<toolkit::LinkArea> liens;
  std::optional<host::URL> urlWidget;
  std::vector<std::string> dit;
  if (touches_ == Touches::repondues) {
    liens = toolkit::links(*disposition, famille_);
    dit = toolkit::says(*disposition);
    urlWidget = toolkit::widgetURL(*disposition);
  } else {
    // An area nobody taps needs only its commands once they are built.
    disposition.reset();
  }
  auto reserve = budget_.prendre((disposition ? octetsPossedes(*disposition) : 0) +
                                 octetsPossedes(commandes) + octetsDits(liens, dit));
  if (!reserve) throw plateforme::Impossible{budget_.refus()};
  disposition_ = std::move(disposition);
  liens_ = std::move(liens);
  urlWidget_ = std::move(urlWidget);
  dit_ = std::move(dit);
  if (focalise_ && *focalise_ >= liens_.size()) focalise_.reset();
  commandes_ = std::move(commandes);
  reserve_ = std::move(*reserve);
  gtk_widget_queue_draw(zone_);
}

void ZoneVue::effacer() {
  disposition_.reset();
  commandes_.clear();
  reserve_ = {};
  liens_.clear();
  urlWidget_.reset();
  dit_.clear();
  focalise_.reset();
  gtk_widget_queue_draw(zone_);
}

std::optional<host::URL> ZoneVue::lienA(double x, double y) const {
  if (!disposition_) return std::nullopt;
  return peintre_.urlAt(*disposition_, famille_, {x, y});
}

void ZoneVue::focaliser(std::optional<std::size_t> lien) {
  if (lien && *lien >= liens_.size()) lien.reset();
  if (lien == focalise_) return;
  focalise_ = lien;
  gtk_widget_queue_draw(zone_);
}

void ZoneVue::dessiner(cairo_t* cairo) const {
  if (!commandes_.empty()) peintre_.replay(commandes_, cairo);
  if (!focalise_) return;
  // The ring follows the link's shape just outside its frame, so that it never covers what the
  // link shows, and within the widget: a blue that reads on light and dark grounds, lined with
  // white on its inner edge to stay apart from a blue tile.
  const auto& lien = liens_[*focalise_];
  const auto taille = toolkit::WidgetMetrics().size(famille_);
  const double x0 = std::max(lien.frame.x - 3, 0.0), y0 = std::max(lien.frame.y - 3, 0.0);
  const double x1 = std::min(lien.frame.x + lien.frame.width + 3, taille.width);
  const double y1 = std::min(lien.frame.y + lien.frame.height + 3, taille.height);
  const auto trace = [&](double retrait) {
    const double x = x0 + retrait, y = y0 + retrait;
    const double l = std::max(x1 - x0 - 2 * retrait, 0.0);
    const double h = std::max(y1 - y0 - 2 * retrait, 0.0);
    const double r = std::clamp(lien.cornerRadius + 3 - retrait, 0.0, std::min(l, h) / 2);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + l - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cairo, x + l - r, y + h - r, r, 0, G_PI / 2);
    cairo_arc(cairo, x + r, y + h - r, r, G_PI / 2, G_PI);
    cairo_arc(cairo, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cairo);
  };
  cairo_save(cairo);
  cairo_set_line_width(cairo, 3);
  cairo_set_source_rgb(cairo, 0x35 / 255.0, 0x84 / 255.0, 0xe4 / 255.0);
  trace(1.5);
  cairo_stroke(cairo);
  cairo_set_line_width(cairo, 1);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  trace(3.5);
  cairo_stroke(cairo);
  cairo_restore(cairo);
}

}  // namespace bureau
