#include "bureau/zone_vue.hpp"

#include <gtk/gtk.h>

#include "host/tree_search.hpp"
#include "plateforme/impossible.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {

ZoneVue::ZoneVue(const toolkit::Renderer& peintre, Budget budget, host::WidgetFamily famille,
                 Touches touches)
    : peintre_(peintre), budget_(std::move(budget)), famille_(famille), touches_(touches) {
  const auto taille = toolkit::WidgetMetrics().size(famille_);
  // Held until the zone goes, so that it can still let go of the area once the window is gone.
  zone_ = GTK_WIDGET(g_object_ref_sink(gtk_drawing_area_new()));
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

std::string ZoneVue::montrer(const Vue& vue, host::ColorScheme apparence) {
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
  // An area nobody taps needs only its commands once they are built.
  if (touches_ == Touches::ignorees) disposition.reset();
  auto reserve =
      budget_.prendre((disposition ? octetsPossedes(*disposition) : 0) + octetsPossedes(commandes));
  if (!reserve) throw plateforme::Impossible{budget_.refus()};
  const auto dit = host::saidOnOneLine(*vue.arbre);
  disposition_ = std::move(disposition);
  commandes_ = std::move(commandes);
  reserve_ = std::move(*reserve);
  gtk_widget_queue_draw(zone_);
  return dit;
}

void ZoneVue::effacer() {
  disposition_.reset();
  commandes_.clear();
  reserve_ = {};
  gtk_widget_queue_draw(zone_);
}

std::optional<host::URL> ZoneVue::lienA(double x, double y) const {
  if (!disposition_) return std::nullopt;
  return peintre_.urlAt(*disposition_, famille_, {x, y});
}

void ZoneVue::dessiner(cairo_t* cairo) const {
  if (!commandes_.empty()) peintre_.replay(commandes_, cairo);
}

}  // namespace bureau
