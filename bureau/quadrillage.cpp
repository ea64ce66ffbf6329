#include "bureau/quadrillage.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bureau/grille.hpp"
#include "toolkit/widget_metrics.hpp"

namespace {

using bureau::Grille;

// Stored as the family's value plus one: a child without it reads as small.
constexpr const char* cleFamille = "bureau-famille";

struct Enfants {
  std::vector<GtkWidget*> widgets;
  std::vector<host::WidgetFamily> familles;
};

Enfants enfants(GtkWidget* parent) {
  Enfants e;
  for (auto* enfant = gtk_widget_get_first_child(parent); enfant;
       enfant = gtk_widget_get_next_sibling(enfant)) {
    if (!gtk_widget_should_layout(enfant)) continue;
    const auto valeur = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(enfant), cleFamille));
    e.widgets.push_back(enfant);
    e.familles.push_back(valeur > 0 ? static_cast<host::WidgetFamily>(valeur - 1)
                                    : host::WidgetFamily::systemSmall);
  }
  return e;
}

struct BureauDispositionGrille {
  GtkLayoutManager parent;
};
struct BureauDispositionGrilleClass {
  GtkLayoutManagerClass parent;
};

GtkSizeRequestMode mode(GtkLayoutManager*, GtkWidget*) {
  return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

// As narrow as its widest widget (one column, or a medium alone on it); as high as the widgets
// packed on the columns a width holds.
void mesurer(GtkLayoutManager*, GtkWidget* widget, GtkOrientation orientation, int pour,
             int* minimum, int* naturelle, int*, int*) {
  const auto e = enfants(widget);
  const Grille grille;
  const toolkit::WidgetMetrics mesures;
  double large = 0;
  for (const auto famille : e.familles) large = std::max(large, mesures.size(famille).width);
  int taille = static_cast<int>(std::ceil(large));
  if (orientation == GTK_ORIENTATION_VERTICAL) {
    const auto colonnes = grille.colonnesPour(pour < 0 ? large : pour);
    taille = static_cast<int>(std::ceil(grille.taille(e.familles, colonnes).height));
  }
  *minimum = *naturelle = taille;
}

void allouer(GtkLayoutManager*, GtkWidget* widget, int largeur, int, int) {
  const auto e = enfants(widget);
  const Grille grille;
  const auto places = bureau::empiler(e.familles, grille.colonnesPour(largeur));
  for (std::size_t i = 0; i < e.widgets.size(); ++i) {
    const auto r = grille.rectangle(e.familles[i], places[i]);
    // Measured first, as GTK asks; never allocated below what the child needs.
    int large = 0, haut = 0;
    gtk_widget_measure(e.widgets[i], GTK_ORIENTATION_HORIZONTAL, -1, &large, nullptr, nullptr,
                       nullptr);
    gtk_widget_measure(e.widgets[i], GTK_ORIENTATION_VERTICAL, -1, &haut, nullptr, nullptr,
                       nullptr);
    const GtkAllocation a{static_cast<int>(r.x), static_cast<int>(r.y),
                          std::max(large, static_cast<int>(r.width)),
                          std::max(haut, static_cast<int>(r.height))};
    gtk_widget_size_allocate(e.widgets[i], &a, -1);
  }
}

GType typeDisposition() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_LAYOUT_MANAGER, "BureauDispositionGrille", sizeof(BureauDispositionGrilleClass),
      [](gpointer classe, gpointer) {
        auto* c = GTK_LAYOUT_MANAGER_CLASS(classe);
        c->get_request_mode = mode;
        c->measure = mesurer;
        c->allocate = allouer;
      },
      sizeof(BureauDispositionGrille), nullptr, G_TYPE_FLAG_FINAL);
  return type;
}

struct BureauQuadrillage {
  GtkWidget parent;
  gboolean depotMontre;
  graphene_rect_t depot;
};
struct BureauQuadrillageClass {
  GtkWidgetClass parent;
};
GType typeQuadrillage();

BureauQuadrillage* quadrillage(GtkWidget* widget) {
  return G_TYPE_CHECK_INSTANCE_CAST(widget, typeQuadrillage(), BureauQuadrillage);
}

// What GtkWidget itself does, which the container adds to.
GtkWidgetClass* classeWidget() {
  return GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_WIDGET));
}

// The children are the container's to let go of: a layout manager owns none.
void liberer(GObject* objet) {
  while (auto* enfant = gtk_widget_get_first_child(GTK_WIDGET(objet))) gtk_widget_unparent(enfant);
  G_OBJECT_CLASS(classeWidget())->dispose(objet);
}

// The widgets, then the landing place over them: a tinted rounded rectangle of the widget's
// size and corners, seen over the widget it would push aside.
void dessiner(GtkWidget* widget, GtkSnapshot* snapshot) {
  classeWidget()->snapshot(widget, snapshot);
  const auto* q = quadrillage(widget);
  if (!q->depotMontre) return;
  GskRoundedRect arrondi;
  gsk_rounded_rect_init_from_rect(&arrondi, &q->depot, 20);
  const GdkRGBA fond{0.04f, 0.52f, 1.0f, 0.25f}, trait{0.04f, 0.52f, 1.0f, 0.9f};
  gtk_snapshot_push_rounded_clip(snapshot, &arrondi);
  gtk_snapshot_append_color(snapshot, &fond, &q->depot);
  gtk_snapshot_pop(snapshot);
  const float largeurs[4] = {3, 3, 3, 3};
  const GdkRGBA couleurs[4] = {trait, trait, trait, trait};
  gtk_snapshot_append_border(snapshot, &arrondi, largeurs, couleurs);
}

GType typeQuadrillage() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_WIDGET, "BureauQuadrillage", sizeof(BureauQuadrillageClass),
      [](gpointer classe, gpointer) {
        G_OBJECT_CLASS(classe)->dispose = liberer;
        auto* c = GTK_WIDGET_CLASS(classe);
        c->snapshot = dessiner;
        gtk_widget_class_set_layout_manager_type(c, typeDisposition());
        gtk_widget_class_set_css_name(c, "grille");
        gtk_widget_class_set_accessible_role(c, GTK_ACCESSIBLE_ROLE_GROUP);
      },
      sizeof(BureauQuadrillage), nullptr, G_TYPE_FLAG_FINAL);
  return type;
}

// A cell's container, holding one widget: it passes the keyboard's focus on to it, and lets go
// of it when it goes, but not of a popover parented to it, which its owner unparents.
struct BureauCase {
  GtkWidget parent;
};
struct BureauCaseClass {
  GtkWidgetClass parent;
};

void libererCase(GObject* objet) {
  for (auto* enfant = gtk_widget_get_first_child(GTK_WIDGET(objet)); enfant;) {
    auto* suivant = gtk_widget_get_next_sibling(enfant);
    if (!GTK_IS_NATIVE(enfant)) gtk_widget_unparent(enfant);
    enfant = suivant;
  }
  G_OBJECT_CLASS(classeWidget())->dispose(objet);
}

gboolean focaliserCase(GtkWidget* widget) {
  for (auto* enfant = gtk_widget_get_first_child(widget); enfant;
       enfant = gtk_widget_get_next_sibling(enfant)) {
    if (!GTK_IS_NATIVE(enfant) && gtk_widget_grab_focus(enfant)) return TRUE;
  }
  return FALSE;
}

// The focusable widgets of a cell in Tab's order: its widget, then what the widget holds.
void focalisables(GtkWidget* widget, std::vector<GtkWidget*>& ordre) {
  if (GTK_IS_NATIVE(widget) || !gtk_widget_get_visible(widget) ||
      !gtk_widget_is_sensitive(widget)) {
    return;
  }
  if (gtk_widget_get_focusable(widget)) ordre.push_back(widget);
  for (auto* enfant = gtk_widget_get_first_child(widget); enfant;
       enfant = gtk_widget_get_next_sibling(enfant)) {
    focalisables(enfant, ordre);
  }
}

// Tab goes to the widget, then its links; Shift+Tab back the same way, and on out of the cell.
// GTK's own walk enters a focusable widget's children before the widget, so Shift+Tab from it
// went down to its links again and never left.
gboolean deplacerDansCase(GtkWidget* cas, GtkDirectionType sens) {
  if (sens != GTK_DIR_TAB_FORWARD && sens != GTK_DIR_TAB_BACKWARD) {
    return GTK_WIDGET_CLASS(classeWidget())->focus(cas, sens);
  }
  std::vector<GtkWidget*> ordre;
  for (auto* enfant = gtk_widget_get_first_child(cas); enfant;
       enfant = gtk_widget_get_next_sibling(enfant)) {
    focalisables(enfant, ordre);
  }
  auto* racine = gtk_widget_get_root(cas);
  auto* focus = racine ? gtk_root_get_focus(racine) : nullptr;
  const auto ici = std::find(ordre.begin(), ordre.end(), focus);
  const bool avant = sens == GTK_DIR_TAB_FORWARD;
  long suivant = 0;
  if (ici == ordre.end()) {
    suivant = avant ? 0 : static_cast<long>(ordre.size()) - 1;
  } else {
    suivant = (ici - ordre.begin()) + (avant ? 1 : -1);
  }
  if (suivant < 0 || suivant >= static_cast<long>(ordre.size())) return FALSE;
  return gtk_widget_grab_focus(ordre[static_cast<std::size_t>(suivant)]);
}

GType typeCase() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_WIDGET, "BureauCase", sizeof(BureauCaseClass),
      [](gpointer classe, gpointer) {
        G_OBJECT_CLASS(classe)->dispose = libererCase;
        auto* c = GTK_WIDGET_CLASS(classe);
        c->grab_focus = focaliserCase;
        c->focus = deplacerDansCase;
        gtk_widget_class_set_layout_manager_type(c, GTK_TYPE_BIN_LAYOUT);
        gtk_widget_class_set_css_name(c, "case");
        // A plain container, as a box is: screen readers meet the widget it holds.
        gtk_widget_class_set_accessible_role(c, GTK_ACCESSIBLE_ROLE_GROUP);
      },
      sizeof(BureauCase), nullptr, G_TYPE_FLAG_FINAL);
  return type;
}

}  // namespace

namespace bureau {

GtkWidget* caseDeGrille() {
  return GTK_WIDGET(g_object_new(typeCase(), nullptr));
}

void declarerQuadrillage() {
  g_type_ensure(typeQuadrillage());
}

void poserFamille(GtkWidget* enfant, host::WidgetFamily famille) {
  g_object_set_data(G_OBJECT(enfant), cleFamille, GINT_TO_POINTER(static_cast<int>(famille) + 1));
}

int colonnes(GtkWidget* widget) {
  return Grille().colonnesPour(gtk_widget_get_width(widget));
}

void montrerDepot(GtkWidget* widget, std::optional<toolkit::Rect> ou) {
  auto* q = quadrillage(widget);
  const bool avant = q->depotMontre;
  const auto depot = q->depot;
  q->depotMontre = ou.has_value();
  if (ou) {
    graphene_rect_init(&q->depot, static_cast<float>(ou->x), static_cast<float>(ou->y),
                       static_cast<float>(ou->width), static_cast<float>(ou->height));
  }
  if (avant != q->depotMontre || (ou && !graphene_rect_equal(&depot, &q->depot))) {
    gtk_widget_queue_draw(widget);
  }
}

}  // namespace bureau
