#pragma once

// A drawing area showing one entry's view, as the board's widgets and the gallery's previews do:
// the view laid out in its family's size and turned into the toolkit's commands when it is shown,
// both kept as values and paid for from the board's budget, then replayed as they are each time
// GTK draws; a point of it answers the link the toolkit's hit test finds there, and its links
// are listed for the keyboard and screen readers, the one with the keyboard ringed.

#include <optional>
#include <string>
#include <vector>

#include "bureau/chronologie.hpp"
#include "bureau/memoire.hpp"
#include "host/environment.hpp"
#include "host/url.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/laid_out.hpp"
#include "toolkit/links.hpp"
#include "toolkit/renderer.hpp"

typedef struct _GtkWidget GtkWidget;

namespace bureau {

class ZoneVue {
 public:
  // Whether a tap on the area asks for the link under it: only then is the layout kept.
  enum class Touches { repondues, ignorees };
  ZoneVue(const toolkit::Renderer& peintre, Budget budget, host::WidgetFamily famille,
          Touches touches);
  ~ZoneVue();
  ZoneVue(const ZoneVue&) = delete;
  ZoneVue& operator=(const ZoneVue&) = delete;

  // The drawing area, as big as its family: the window's to place, the zone's to draw.
  GtkWidget* widget() const { return zone_; }

  // Shows `vue` in `apparence` from the next frame on. Throws `plateforme::Impossible` with the
  // French sentence when it cannot be drawn, or its drawing paid for: the area keeps what it
  // showed.
  void montrer(const Vue& vue, host::ColorScheme apparence);
  // Shows nothing, and gives back what the drawing cost.
  void effacer();
  // The link under a point of the area, in points; none where nothing is shown.
  std::optional<host::URL> lienA(double x, double y) const;
  // For an area whose taps are answered: the links shown, in reading order, what a tap outside
  // them opens, and what the view says, in reading order (bounded as `toolkit::says`).
  const std::vector<toolkit::LinkArea>& liens() const { return liens_; }
  const std::optional<host::URL>& urlWidget() const { return urlWidget_; }
  const std::vector<std::string>& dit() const { return dit_; }
  // The link the keyboard is on, ringed from the next frame; none for the widget itself.
  void focaliser(std::optional<std::size_t> lien);

  void dessiner(cairo_t* cairo) const;

 private:
  const toolkit::Renderer& peintre_;
  Budget budget_;
  host::WidgetFamily famille_;
  Touches touches_;
  GtkWidget* zone_ = nullptr;
  std::optional<toolkit::WidgetLayout> disposition_;
  toolkit::Commands commandes_;
  std::vector<toolkit::LinkArea> liens_;
  std::optional<host::URL> urlWidget_;
  std::vector<std::string> dit_;
  Budget::Reserve reserve_;  // what the five above cost
  std::optional<std::size_t> focalise_;
};

}  // namespace bureau
