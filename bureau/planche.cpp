#include "bureau/planche.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>

#include "bureau/enregistrement.hpp"
#include "bureau/libelles.hpp"
#include "bureau/ouverture.hpp"
#include "host/tree_search.hpp"
#include "host/widget_bundle.hpp"
#include "plateforme/affichage.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {

struct Planche::Tuile {
  Planche* planche;
  std::uint64_t numero;  // answers and drops name the widget by it, never by its address
  Instance instance;
  const Offre* offre;
  GtkWidget* cadre = nullptr;  // the flow box's child
  GtkWidget* zone = nullptr;
  GtkWidget* menu = nullptr;
  GSimpleActionGroup* actions = nullptr;
  Chronologie chronologie;
  // What is shown: which entry, in which appearance, laid out and drawn as commands, and what
  // those cost the budget.
  std::optional<std::size_t> montree;
  host::ColorScheme apparence = host::ColorScheme::light;
  std::optional<toolkit::WidgetLayout> disposition;
  toolkit::Commands commandes;
  Budget::Reserve reserveMontree;
  // Requests: one at a time, another one asked meanwhile is sent when it ends.
  bool enVol = false;
  bool redemander = false;
  int echecs = 0;
  std::optional<host::Instant> demandeSuivante;
  std::unique_ptr<Editeur> editeur;
  Budget::Reserve reserveEditeur;  // the catalogue the editor lists
  bool editeurDemande = false;
};

namespace {

// Once a change is seen in the shared folder, the board waits this long for the writer to be done
// (a new file written, then renamed) before asking again, once.
constexpr guint attenteApresEcriture = 300;  // ms
constexpr guint dureeAvis = 10;              // s
constexpr std::chrono::seconds attenteMaximale{2};

gboolean minuteurSonne(int, GIOCondition, gpointer planche) {
  static_cast<Planche*>(planche)->avancer();
  return G_SOURCE_CONTINUE;
}

gboolean reponsesArrivees(int, GIOCondition, gpointer service) {
  static_cast<Service*>(service)->distribuer();
  return G_SOURCE_CONTINUE;
}

void dessinerTuile(GtkDrawingArea*, cairo_t* cairo, int largeur, int hauteur, gpointer tuile) {
  const auto& t = *static_cast<const Planche::Tuile*>(tuile);
  t.planche->dessiner(t, cairo, largeur, hauteur);
}

void clic(GtkGestureClick* geste, int appuis, double x, double y, gpointer tuile) {
  // Only a click that starts and ends on the widget opens it, as a button does, and a double
  // click opens it once.
  if (appuis != 1) return;
  auto& t = *static_cast<Planche::Tuile*>(tuile);
  GtkWidget* zone = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(geste));
  if (x < 0 || y < 0 || x >= gtk_widget_get_width(zone) || y >= gtk_widget_get_height(zone)) return;
  t.planche->toucher(t, x, y);
}

void clicSecondaire(GtkGestureClick* geste, int appuis, double x, double y, gpointer tuile) {
  if (appuis != 1) return;
  gtk_gesture_set_state(GTK_GESTURE(geste), GTK_EVENT_SEQUENCE_CLAIMED);
  auto& t = *static_cast<Planche::Tuile*>(tuile);
  t.planche->menu(t, x, y);
}

// A widget dragged carries its number, and only within the board: a drop from elsewhere has no
// value of that type.
GdkContentProvider* prendre(GtkDragSource* source, double x, double y, gpointer tuile) {
  auto& t = *static_cast<Planche::Tuile*>(tuile);
  GdkPaintable* image = gtk_widget_paintable_new(t.zone);
  gtk_drag_source_set_icon(source, image, static_cast<int>(x), static_cast<int>(y));
  g_object_unref(image);
  GValue valeur = G_VALUE_INIT;
  g_value_init(&valeur, G_TYPE_UINT64);
  g_value_set_uint64(&valeur, t.numero);
  GdkContentProvider* contenu = gdk_content_provider_new_for_value(&valeur);
  g_value_unset(&valeur);
  return contenu;
}

gboolean depose(GtkDropTarget*, const GValue* valeur, double x, double, gpointer tuile) {
  if (!G_VALUE_HOLDS_UINT64(valeur)) return FALSE;
  auto& t = *static_cast<Planche::Tuile*>(tuile);
  // Dropped on the right half of a widget, it goes after it; on the left half, before.
  t.planche->deposer(g_value_get_uint64(valeur), t, x >= gtk_widget_get_width(t.cadre) / 2.0);
  return TRUE;
}

std::string css() {
  return std::string("window.clair { background: ") + fondClair +
         "; }\n"
         "window.sombre { background: " +
         fondSombre +
         "; }\n"
         "flowboxchild { padding: 0; margin: 0; border: none; background: none; "
         "border-radius: 20px; outline-offset: 2px; }\n"
         ".vide { margin: 24px; }\n"
         ".avis { padding: 8px 16px; background: #fff4d6; color: #4a3400; }\n"
         ".avis button { color: #4a3400; }\n"
         "window.sombre .vide { color: #ebebf5; }\n";
}

// The widgets' room laid out as the flow box lays them out, the same number on every row, each
// column as wide as its widest: as many abreast as fit in `largeurMax`, at least one.
toolkit::Size tailleInitiale(const std::vector<toolkit::Size>& tailles, double largeurMax) {
  const auto rangees = [&](std::size_t colonnes) {
    toolkit::Size total{0, 0};
    for (std::size_t c = 0; c < colonnes; ++c) {
      double large = 0;
      for (std::size_t i = c; i < tailles.size(); i += colonnes)
        large = std::max(large, tailles[i].width);
      total.width += large + (c > 0 ? ecartPlanche : 0);
    }
    for (std::size_t debut = 0; debut < tailles.size(); debut += colonnes) {
      double haut = 0;
      for (std::size_t i = debut; i < std::min(tailles.size(), debut + colonnes); ++i) {
        haut = std::max(haut, tailles[i].height);
      }
      total.height += haut + (debut > 0 ? ecartPlanche : 0);
    }
    return total;
  };
  for (auto colonnes = tailles.size(); colonnes > 1; --colonnes) {
    if (const auto t = rangees(colonnes); t.width <= largeurMax) return t;
  }
  return rangees(1);
}

// Something to do once the current GTK callback is over: a menu's action may remove the widget
// the menu belongs to. Nothing happens if the board is gone by then.
void plusTard(const std::shared_ptr<int>& jeton, std::function<void()> quoi) {
  struct Differe {
    std::weak_ptr<int> jeton;
    std::function<void()> quoi;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer d) -> gboolean {
        const auto& differe = *static_cast<Differe*>(d);
        if (!differe.jeton.expired()) differe.quoi();
        return G_SOURCE_REMOVE;
      },
      new Differe{jeton, std::move(quoi)}, [](gpointer d) { delete static_cast<Differe*>(d); });
}

void action(GSimpleActionGroup* groupe, const char* nom, void (*faire)(Planche::Tuile&),
            Planche::Tuile* tuile) {
  GSimpleAction* a = g_simple_action_new(nom, nullptr);
  g_object_set_data(G_OBJECT(a), "faire", reinterpret_cast<gpointer>(faire));
  g_signal_connect(a, "activate", G_CALLBACK(+[](GSimpleAction* soi, GVariant*, gpointer t) {
                     reinterpret_cast<void (*)(Planche::Tuile&)>(g_object_get_data(
                         G_OBJECT(soi), "faire"))(*static_cast<Planche::Tuile*>(t));
                   }),
                   tuile);
  g_action_map_add_action(G_ACTION_MAP(groupe), G_ACTION(a));
  g_object_unref(a);
}

void activer(GSimpleActionGroup* groupe, const char* nom, bool oui) {
  g_simple_action_set_enabled(
      G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(groupe), nom)), oui);
}

}  // namespace

Planche::Planche(GtkApplication* application, Service& service, const toolkit::Renderer& peintre,
                 std::vector<Instance> instances, const std::vector<Offre>& catalogue,
                 std::filesystem::path dossier, bool dossierMonte, Garde garde,
                 std::optional<std::string> avisInitial)
    : service_(service),
      peintre_(peintre),
      catalogue_(catalogue),
      dossier_(std::move(dossier)),
      garde_(std::move(garde)),
      minuteur_(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK)) {
  GtkCssProvider* style = gtk_css_provider_new();
  gtk_css_provider_load_from_data(style, css().c_str(), -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(style),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(style);

  fenetre_ = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(fenetre_), "Widgets du CRM");
  auto* colonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);

  auto* ligneAvis = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_add_css_class(ligneAvis, "avis");
  texteAvis_ = gtk_label_new(nullptr);
  gtk_label_set_wrap(GTK_LABEL(texteAvis_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(texteAvis_), 0);
  gtk_widget_set_hexpand(texteAvis_, TRUE);
  gtk_box_append(GTK_BOX(ligneAvis), texteAvis_);
  auto* fermerAvis = gtk_button_new_with_label("Fermer");
  gtk_widget_add_css_class(fermerAvis, "flat");
  gtk_widget_set_valign(fermerAvis, GTK_ALIGN_CENTER);
  g_signal_connect_swapped(fermerAvis, "clicked", G_CALLBACK(+[](Planche* p) { p->cacherAvis(); }),
                           this);
  gtk_box_append(GTK_BOX(ligneAvis), fermerAvis);
  avis_ = gtk_revealer_new();
  gtk_revealer_set_child(GTK_REVEALER(avis_), ligneAvis);
  gtk_revealer_set_transition_type(GTK_REVEALER(avis_), GTK_REVEALER_TRANSITION_TYPE_NONE);
  gtk_widget_set_visible(avis_, FALSE);
  gtk_box_append(GTK_BOX(colonne), avis_);

  rangs_ = gtk_flow_box_new();
  gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(rangs_), GTK_SELECTION_NONE);
  gtk_flow_box_set_homogeneous(GTK_FLOW_BOX(rangs_), FALSE);
  gtk_flow_box_set_column_spacing(GTK_FLOW_BOX(rangs_), ecartPlanche);
  gtk_flow_box_set_row_spacing(GTK_FLOW_BOX(rangs_), ecartPlanche);
  gtk_flow_box_set_max_children_per_line(GTK_FLOW_BOX(rangs_), 16);
  gtk_widget_set_valign(rangs_, GTK_ALIGN_START);
  // The widgets show in the board's order, whatever the order they were put in.
  gtk_flow_box_set_sort_func(
      GTK_FLOW_BOX(rangs_),
      [](GtkFlowBoxChild* a, GtkFlowBoxChild* b, gpointer moi) -> int {
        const auto& planche = *static_cast<const Planche*>(moi);
        const auto rang = [&](GtkFlowBoxChild* c) {
          return planche.position(
              *static_cast<const Tuile*>(g_object_get_data(G_OBJECT(c), "tuile")));
        };
        const auto ra = rang(a), rb = rang(b);
        return ra < rb ? -1 : ra > rb ? 1 : 0;
      },
      this, nullptr);
  for (auto* marge : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                      gtk_widget_set_margin_start, gtk_widget_set_margin_end}) {
    marge(rangs_, margePlanche);
  }
  auto* defilement = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(defilement), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(defilement), TRUE);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(defilement), rangs_);
  gtk_widget_set_vexpand(defilement, TRUE);
  gtk_box_append(GTK_BOX(colonne), defilement);

  vide_ = gtk_label_new("Aucun widget sur ce bureau : ajoutez-en avec « Ajouter des widgets ».");
  gtk_label_set_wrap(GTK_LABEL(vide_), TRUE);
  gtk_widget_add_css_class(vide_, "vide");
  gtk_widget_set_vexpand(vide_, TRUE);
  gtk_box_append(GTK_BOX(colonne), vide_);

  auto* barre = barre_ = gtk_action_bar_new();
  auto* ajouter = gtk_button_new_with_mnemonic("_Ajouter des widgets");
  gtk_widget_set_tooltip_text(ajouter, "Ajouter des widgets (Ctrl+N)");
  g_signal_connect_swapped(ajouter, "clicked", G_CALLBACK(+[](Planche* p) { p->ouvrirGalerie(); }),
                           this);
  gtk_action_bar_pack_start(GTK_ACTION_BAR(barre), ajouter);
  gtk_box_append(GTK_BOX(colonne), barre);
  gtk_window_set_child(GTK_WINDOW(fenetre_), colonne);

  auto* raccourcis = gtk_shortcut_controller_new();
  gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(raccourcis), GTK_SHORTCUT_SCOPE_GLOBAL);
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(raccourcis),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_n, GDK_CONTROL_MASK),
                       gtk_callback_action_new(
                           [](GtkWidget*, GVariant*, gpointer p) -> gboolean {
                             static_cast<Planche*>(p)->ouvrirGalerie();
                             return TRUE;
                           },
                           this, nullptr)));
  gtk_widget_add_controller(fenetre_, raccourcis);

  const toolkit::WidgetMetrics mesures;
  std::vector<toolkit::Size> tailles;
  for (auto& instance : instances) {
    tailles.push_back(mesures.size(instance.famille));
    const auto offre = std::find_if(catalogue_.begin(), catalogue_.end(),
                                    [&](const Offre& o) { return o.kind == instance.kind; });
    if (offre != catalogue_.end()) creerTuile(std::move(instance), *offre, tuiles_.size());
  }
  // An empty board opens as big as the first run's, ready for the widgets to come.
  if (tailles.empty()) {
    for (const auto& instance : tableauParDefaut(catalogue_)) {
      tailles.push_back(mesures.size(instance.famille));
    }
  }
  const auto taille = tailleInitiale(tailles, 3 * mesures.medium.width + 2 * ecartPlanche);
  int barreHaute = 0;
  gtk_widget_measure(barre, GTK_ORIENTATION_VERTICAL, -1, nullptr, &barreHaute, nullptr, nullptr);
  gtk_window_set_default_size(GTK_WINDOW(fenetre_),
                              static_cast<int>(taille.width) + 2 * margePlanche,
                              static_cast<int>(taille.height) + 2 * margePlanche + barreHaute);
  gtk_widget_set_visible(vide_, tuiles_.empty());

  sourceService_ = g_unix_fd_add(service_.descripteur(), G_IO_IN, reponsesArrivees, &service_);
  if (minuteur_) sourceMinuteur_ = g_unix_fd_add(minuteur_.fd(), G_IO_IN, minuteurSonne, this);

  apparence_.emplace([this] { apparenceChangee(); });
  apparenceChangee();
  const auto monter = [this](bool present) {
    service_.changerDossier(present ? std::optional(dossier_) : std::nullopt);
  };
  surveillance_.emplace(
      dossier_, [this] { fichierChange(); }, monter);
  // The folder may have come or gone since the service was set up.
  if (surveillance_->present() != dossierMonte) monter(surveillance_->present());

  // The window and its widgets go as soon as it is closed, before the board does: nothing may
  // reach them after that.
  g_signal_connect_swapped(fenetre_, "destroy", G_CALLBACK(+[](Planche* planche) {
                             planche->fenetre_ = nullptr;
                             planche->fermer();
                           }),
                           this);
  gtk_window_present(GTK_WINDOW(fenetre_));
  if (avisInitial) {
    avis(*avisInitial, true);
    journal(*avisInitial);
  }
  for (auto& tuile : tuiles_) demander(*tuile);
}

Planche::Tuile& Planche::creerTuile(Instance instance, const Offre& offre, std::size_t position) {
  auto tuile = std::make_unique<Tuile>();
  auto& t = *tuile;
  t.planche = this;
  t.numero = ++numeros_;
  t.offre = &offre;
  t.instance = std::move(instance);
  const auto taille = toolkit::WidgetMetrics().size(t.instance.famille);
  t.zone = gtk_drawing_area_new();
  gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(t.zone), static_cast<int>(taille.width));
  gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(t.zone), static_cast<int>(taille.height));
  gtk_widget_set_halign(t.zone, GTK_ALIGN_START);
  gtk_widget_set_valign(t.zone, GTK_ALIGN_START);
  gtk_widget_set_cursor_from_name(t.zone, "pointer");
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(t.zone), dessinerTuile, &t, nullptr);
  auto* geste = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(geste), GDK_BUTTON_PRIMARY);
  g_signal_connect(geste, "released", G_CALLBACK(clic), &t);
  gtk_widget_add_controller(t.zone, GTK_EVENT_CONTROLLER(geste));
  auto* secondaire = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(secondaire), GDK_BUTTON_SECONDARY);
  g_signal_connect(secondaire, "pressed", G_CALLBACK(clicSecondaire), &t);
  gtk_widget_add_controller(t.zone, GTK_EVENT_CONTROLLER(secondaire));
  auto* glisser = gtk_drag_source_new();
  gtk_drag_source_set_actions(glisser, GDK_ACTION_MOVE);
  g_signal_connect(glisser, "prepare", G_CALLBACK(prendre), &t);
  gtk_widget_add_controller(t.zone, GTK_EVENT_CONTROLLER(glisser));
  gtk_accessible_update_property(GTK_ACCESSIBLE(t.zone), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 etiquetteTuile(*t.offre, {}).c_str(), -1);

  t.cadre = gtk_flow_box_child_new();
  g_object_set_data(G_OBJECT(t.cadre), "tuile", &t);
  gtk_flow_box_child_set_child(GTK_FLOW_BOX_CHILD(t.cadre), t.zone);
  // As big as its widget, not its cell, so that the keyboard's focus ring follows the widget.
  gtk_widget_set_halign(t.cadre, GTK_ALIGN_START);
  gtk_widget_set_valign(t.cadre, GTK_ALIGN_START);
  auto* cible = gtk_drop_target_new(G_TYPE_UINT64, GDK_ACTION_MOVE);
  g_signal_connect(cible, "drop", G_CALLBACK(depose), &t);
  gtk_widget_add_controller(t.cadre, GTK_EVENT_CONTROLLER(cible));
  // The menu key, as everywhere, opens the widget's menu from the keyboard.
  auto* touches = gtk_shortcut_controller_new();
  const auto ouvrirMenu = [](GtkWidget*, GVariant*, gpointer donnee) -> gboolean {
    auto& ceci = *static_cast<Tuile*>(donnee);
    ceci.planche->menu(ceci, gtk_widget_get_width(ceci.zone) / 2.0,
                       gtk_widget_get_height(ceci.zone) / 2.0);
    return TRUE;
  };
  for (const auto& [touche, modificateur] : {std::pair{guint{GDK_KEY_Menu}, GdkModifierType(0)},
                                             std::pair{guint{GDK_KEY_F10}, GDK_SHIFT_MASK}}) {
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(touches),
        gtk_shortcut_new(gtk_keyval_trigger_new(touche, modificateur),
                         gtk_callback_action_new(ouvrirMenu, &t, nullptr)));
  }
  gtk_widget_add_controller(t.cadre, touches);

  t.actions = g_simple_action_group_new();
  action(
      t.actions, "modifier", [](Tuile& ceci) { ceci.planche->differer(ceci, &Planche::modifier); },
      &t);
  action(
      t.actions, "avant",
      [](Tuile& ceci) { ceci.planche->differer(ceci, &Planche::deplacerAvant); }, &t);
  action(
      t.actions, "apres",
      [](Tuile& ceci) { ceci.planche->differer(ceci, &Planche::deplacerApres); }, &t);
  action(
      t.actions, "supprimer",
      [](Tuile& ceci) { ceci.planche->differer(ceci, &Planche::supprimer); }, &t);
  gtk_widget_insert_action_group(t.cadre, "tuile", G_ACTION_GROUP(t.actions));
  g_object_unref(t.actions);

  GMenu* modele = g_menu_new();
  GMenu* reglage = g_menu_new();
  if (t.offre->intention) g_menu_append(reglage, "Modifier le widget", "tuile.modifier");
  g_menu_append_section(modele, nullptr, G_MENU_MODEL(reglage));
  GMenu* ordre = g_menu_new();
  g_menu_append(ordre, "Déplacer avant", "tuile.avant");
  g_menu_append(ordre, "Déplacer après", "tuile.apres");
  g_menu_append_section(modele, nullptr, G_MENU_MODEL(ordre));
  GMenu* retrait = g_menu_new();
  g_menu_append(retrait, "Supprimer le widget", "tuile.supprimer");
  g_menu_append_section(modele, nullptr, G_MENU_MODEL(retrait));
  t.menu = gtk_popover_menu_new_from_model(G_MENU_MODEL(modele));
  for (auto* m : {modele, reglage, ordre, retrait}) g_object_unref(m);
  gtk_popover_set_has_arrow(GTK_POPOVER(t.menu), FALSE);
  gtk_widget_set_halign(t.menu, GTK_ALIGN_START);
  gtk_widget_set_parent(t.menu, t.cadre);
  // The menu is the frame's to let go of, when it goes: a frame is no container of popovers.
  g_signal_connect(t.cadre, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer menu) {
                     gtk_widget_unparent(GTK_WIDGET(menu));
                   }),
                   t.menu);

  tuiles_.insert(tuiles_.begin() + static_cast<std::ptrdiff_t>(position), std::move(tuile));
  gtk_flow_box_insert(GTK_FLOW_BOX(rangs_), t.cadre, static_cast<int>(position));
  return t;
}

Planche::Tuile* Planche::tuile(std::uint64_t numero) {
  const auto it = std::find_if(tuiles_.begin(), tuiles_.end(),
                               [&](const auto& t) { return t->numero == numero; });
  return it == tuiles_.end() ? nullptr : it->get();
}

std::size_t Planche::position(const Tuile& tuile) const {
  const auto it = std::find_if(tuiles_.begin(), tuiles_.end(),
                               [&](const auto& t) { return t.get() == &tuile; });
  return static_cast<std::size_t>(it - tuiles_.begin());
}

Planche::~Planche() {
  fermer();
  if (fenetre_) {
    g_signal_handlers_disconnect_by_data(fenetre_, this);
    gtk_window_destroy(GTK_WINDOW(fenetre_));
  }
}

void Planche::fermer() {
  for (auto* source : {&sourceMinuteur_, &sourceService_, &attenteFichier_, &attenteAvis_}) {
    if (*source != 0) g_source_remove(std::exchange(*source, 0));
  }
  jeton_.reset();
  galerie_.reset();
  for (auto& tuile : tuiles_) tuile->editeur.reset();
  surveillance_.reset();
  apparence_.reset();
}

void Planche::differer(Tuile& tuile, void (Planche::*quoi)(Tuile&)) {
  plusTard(jeton_, [this, numero = tuile.numero, quoi] {
    if (auto* t = this->tuile(numero)) (this->*quoi)(*t);
  });
}

void Planche::menu(Tuile& tuile, double x, double y) {
  const auto i = position(tuile);
  activer(tuile.actions, "avant", i > 0);
  activer(tuile.actions, "apres", i + 1 < tuiles_.size());
  const GdkRectangle ici{static_cast<int>(x), static_cast<int>(y), 1, 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(tuile.menu), &ici);
  gtk_popover_popup(GTK_POPOVER(tuile.menu));
}

void Planche::modifier(Tuile& tuile) {
  if (!tuile.offre->intention) return;
  if (tuile.editeur) return tuile.editeur->presenter();
  if (tuile.editeurDemande) return;
  tuile.editeurDemande = true;
  // The catalogue is read afresh each time: it is the snapshot's of this moment, read where it
  // arrives and paid for from the budget while the editor lists it.
  struct Lu {
    std::variant<Catalogue, std::string> lu;  // the French sentence when there is none
    Budget::Reserve reserve;
  };
  service_.demander<Lu>(
      {{"requete", "choix"}, {"kind", tuile.instance.kind}},
      [budget = budget_](Reponse reponse) -> Lu {
        if (auto* phrase = std::get_if<std::string>(&reponse)) return {std::move(*phrase), {}};
        auto lu = lireChoix(std::get<nlohmann::ordered_json>(reponse));
        if (!lu) return {std::string("L’extension n’a pas donné de liste de choix lisible."), {}};
        auto octets = bloc(lu->choix.capacity() * sizeof(Choix));
        for (const auto& choix : lu->choix) {
          octets += octetsPossedes(choix.id) + octetsPossedes(choix.titre);
        }
        auto reserve = budget.prendre(octets);
        if (!reserve) return {budget.refus(), {}};
        return {std::move(*lu), std::move(*reserve)};
      },
      [this, numero = tuile.numero](Lu lu) {
        auto* t = this->tuile(numero);
        if (!t || !fenetre_) return;
        t->editeurDemande = false;
        std::variant<Proposition, std::string> proposition;
        if (const auto* phrase = std::get_if<std::string>(&lu.lu)) {
          proposition = *phrase;
        } else {
          proposition = proposer(std::get<Catalogue>(lu.lu), t->instance);
        }
        t->reserveEditeur = std::move(lu.reserve);
        t->editeur = std::make_unique<Editeur>(
            GTK_WINDOW(fenetre_), *t->offre, proposition,
            Editeur::Actions{[this, numero](const Choix& choix) { choisir(numero, choix); },
                             [this, numero] {
                               if (auto* ferme = this->tuile(numero)) {
                                 ferme->editeur.reset();
                                 ferme->reserveEditeur = {};
                               }
                             }});
        t->editeur->presenter();
      });
}

void Planche::choisir(std::uint64_t numero, const Choix& choix) {
  auto* t = tuile(numero);
  if (!t) return;
  t->instance.choix = choix.id;
  t->instance.titre = choix.titre;
  changement();
  demander(*t);
}

void Planche::deplacerAvant(Tuile& tuile) {
  if (const auto i = position(tuile); i > 0) deplacer(tuile, i - 1);
}

void Planche::deplacerApres(Tuile& tuile) {
  deplacer(tuile, position(tuile) + 1);
}

void Planche::deplacer(Tuile& tuile, std::size_t vers) {
  const auto depuis = position(tuile);
  if (vers >= tuiles_.size() || vers == depuis) return;
  auto garde = std::move(tuiles_[depuis]);
  tuiles_.erase(tuiles_.begin() + static_cast<std::ptrdiff_t>(depuis));
  tuiles_.insert(tuiles_.begin() + static_cast<std::ptrdiff_t>(vers), std::move(garde));
  // Sorted again rather than taken out and put back: a widget taken out of its window loses the
  // actions its menu finds through it.
  gtk_flow_box_invalidate_sort(GTK_FLOW_BOX(rangs_));
  gtk_widget_grab_focus(tuile.cadre);
  changement();
}

void Planche::deposer(std::uint64_t numero, const Tuile& cible, bool apres) {
  auto* deplacee = tuile(numero);
  if (!deplacee || deplacee == &cible) return;
  const auto depuis = position(*deplacee);
  auto vers = position(cible) + (apres ? 1 : 0);
  if (depuis < vers) --vers;
  deplacer(*deplacee, vers);
}

void Planche::supprimer(Tuile& tuile) {
  const auto i = position(tuile);
  tuile.editeur.reset();
  // Nothing of GTK's may reach the tile once it is gone, even should something still hold its
  // widgets: no drawing, no controller, no action.
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(tuile.zone), nullptr, nullptr, nullptr);
  for (auto* widget : {tuile.zone, tuile.cadre}) {
    GListModel* observes = gtk_widget_observe_controllers(widget);
    std::vector<GtkEventController*> controleurs;
    for (guint n = 0; n < g_list_model_get_n_items(observes); ++n) {
      controleurs.push_back(GTK_EVENT_CONTROLLER(g_list_model_get_item(observes, n)));
    }
    g_object_unref(observes);
    for (auto* controleur : controleurs) {
      gtk_widget_remove_controller(widget, controleur);
      g_object_unref(controleur);
    }
  }
  gtk_widget_insert_action_group(tuile.cadre, "tuile", nullptr);
  gtk_flow_box_remove(GTK_FLOW_BOX(rangs_), tuile.cadre);
  tuiles_.erase(tuiles_.begin() + static_cast<std::ptrdiff_t>(i));
  changement();
  planifier();
}

void Planche::ouvrirGalerie() {
  if (!fenetre_) return;
  if (!galerie_) {
    galerie_ = std::make_unique<Galerie>(
        GTK_WINDOW(fenetre_), catalogue_, service_, peintre_, budget_,
        Galerie::Actions{[this] { return apparence_->actuelle(); },
                         [this](const Offre& offre, host::WidgetFamily famille) {
                           return ajouter(offre, famille);
                         },
                         [this] { galerie_.reset(); }});
  }
  galerie_->presenter();
}

std::optional<std::string> Planche::ajouter(const Offre& choisie, host::WidgetFamily famille) {
  if (tuiles_.size() + enAjout_ >= instancesAuPlus) {
    return "Ce bureau tient au plus " + std::to_string(instancesAuPlus) +
           " widgets : retirez-en un avant d’en ajouter un autre.";
  }
  // The board's own copy of the offer, which outlives the gallery.
  const auto offre = std::find_if(catalogue_.begin(), catalogue_.end(),
                                  [&](const Offre& o) { return o.kind == choisie.kind; });
  if (offre == catalogue_.end()) return std::nullopt;
  Instance instance{offre->kind, famille, std::nullopt, std::nullopt};
  const auto placer = [this, &offre = *offre](Instance pret) {
    auto& t = creerTuile(std::move(pret), offre, tuiles_.size());
    changement();
    agrandir();
    demander(t);
  };
  if (!offre->intention) {
    placer(std::move(instance));
    return std::nullopt;
  }
  // A configurable widget comes with the catalogue's default choice, as the editor would
  // propose it; with none, the widget asks to be configured.
  ++enAjout_;
  service_.demander<std::optional<Choix>>(
      {{"requete", "choix"}, {"kind", offre->kind}},
      [](Reponse reponse) -> std::optional<Choix> {
        const auto* json = std::get_if<nlohmann::ordered_json>(&reponse);
        return json ? defautStockable(*json) : std::nullopt;
      },
      [this, placer, instance = std::move(instance)](std::optional<Choix> defaut) mutable {
        --enAjout_;
        if (!fenetre_) return;
        if (defaut) {
          instance.choix = defaut->id;
          instance.titre = defaut->titre;
        }
        placer(std::move(instance));
      });
  return std::nullopt;
}

// A board that grew past its window grows the window, as far as the screen allows; the user's
// own width stays.
void Planche::agrandir() {
  const int largeur = gtk_widget_get_width(fenetre_);
  int voulue = 0;
  gtk_widget_measure(rangs_, GTK_ORIENTATION_VERTICAL, largeur, nullptr, &voulue, nullptr, nullptr);
  const int manque = voulue + gtk_widget_get_height(barre_) +
                     (gtk_widget_get_visible(avis_) ? gtk_widget_get_height(avis_) : 0) -
                     gtk_widget_get_height(fenetre_);
  if (manque <= 0 || largeur <= 0) return;
  int hauteur = gtk_widget_get_height(fenetre_) + manque;
  if (auto* surface = gtk_native_get_surface(GTK_NATIVE(fenetre_))) {
    if (auto* ecran =
            gdk_display_get_monitor_at_surface(gtk_widget_get_display(fenetre_), surface)) {
      GdkRectangle geometrie;
      gdk_monitor_get_geometry(ecran, &geometrie);
      hauteur = std::min(hauteur, geometrie.height);
    }
  }
  gtk_window_set_default_size(GTK_WINDOW(fenetre_), largeur, hauteur);
}

void Planche::changement() {
  gtk_widget_set_visible(vide_, tuiles_.empty());
  std::vector<Instance> instances;
  for (const auto& tuile : tuiles_) instances.push_back(tuile->instance);
  if (const auto refus = garde_(instances)) {
    avis(*refus);
    journal(*refus);
  }
}

void Planche::demander(Tuile& tuile) {
  if (tuile.enVol) {
    tuile.redemander = true;
    return;
  }
  tuile.enVol = true;
  nlohmann::ordered_json requete{{"requete", "timeline"},
                                 {"kind", tuile.instance.kind},
                                 {"apercu", false},
                                 {"vues",
                                  {{"famille", host::protocol::familyName(tuile.instance.famille)},
                                   {"rendu", "fullColor"},
                                   {"apparences", {"light", "dark"}}}}};
  if (tuile.instance.choix) requete["choix"] = *tuile.instance.choix;
  const auto demandeeLe = host::now();
  // Read where it arrives: the window only takes the trees in.
  service_.demander<ChronologieLue>(
      std::move(requete),
      [budget = budget_](Reponse reponse) {
        if (auto* phrase = std::get_if<std::string>(&reponse)) {
          return ChronologieLue{std::nullopt, std::move(*phrase)};
        }
        return lireChronologie(std::move(std::get<nlohmann::ordered_json>(reponse)), budget);
      },
      [this, numero = tuile.numero, demandeeLe](ChronologieLue lue) {
        if (auto* t = this->tuile(numero)) recu(*t, std::move(lue), demandeeLe);
      });
}

void Planche::recu(Tuile& tuile, ChronologieLue lue, host::Instant demandeeLe) {
  tuile.enVol = false;
  const auto maintenant = host::now();
  if (lue.chronologie) {
    tuile.chronologie = std::move(*lue.chronologie);
    tuile.echecs = 0;
    dernierEchec_.clear();  // a failure after a success is news again
    tuile.demandeSuivante = prochaineDemande(tuile.chronologie, demandeeLe);
    montrer(tuile, maintenant, true);
  } else {
    // The last good entries stay; only the journal hears of it.
    ++tuile.echecs;
    tuile.demandeSuivante = maintenant + attenteApresEchecs(tuile.echecs);
    journal(tuile, lue.erreur);
  }
  if (tuile.redemander) {
    tuile.redemander = false;
    demander(tuile);
  }
  planifier();
}

void Planche::montrer(Tuile& tuile, host::Instant t, bool toujours) {
  const auto index = entreeA(tuile.chronologie, t);
  const auto apparence = apparence_->actuelle();
  if (!index || (!toujours && index == tuile.montree && apparence == tuile.apparence)) return;
  // A view that cannot be drawn, or whose drawing the budget cannot pay for, leaves the widget
  // as it was, and the journal says why.
  try {
    const auto& vue = tuile.chronologie.entrees[*index].vue(apparence);
    if (!vue.arbre) throw plateforme::Impossible{vue.refus};
    auto disposition = peintre_.layout(*vue.arbre, tuile.instance.famille);
    auto commandes = peintre_.commands(
        disposition, toolkit::DrawOptions{apparence, host::WidgetRenderingMode::fullColor});
    auto reserve = budget_.prendre(octetsPossedes(disposition) + octetsPossedes(commandes));
    if (!reserve) throw plateforme::Impossible{budget_.refus()};
    const auto dit = host::saidOnOneLine(*vue.arbre);
    gtk_accessible_update_property(GTK_ACCESSIBLE(tuile.zone), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   etiquetteTuile(*tuile.offre, dit).c_str(), -1);
    tuile.disposition = std::move(disposition);
    tuile.commandes = std::move(commandes);
    tuile.reserveMontree = std::move(*reserve);
  } catch (const plateforme::Impossible& impossible) {
    journal(tuile, impossible.phrase);
  } catch (const toolkit::RenderFailure& echec) {
    journal(tuile, echec.sentence);
  }
  tuile.montree = index;
  tuile.apparence = apparence;
  gtk_widget_queue_draw(tuile.zone);
}

// One timer for the whole board, at the earliest instant anything changes, on the wall clock:
// it fires after a suspend, and a clock set by hand wakes it to look again.
void Planche::planifier() {
  if (!minuteur_) return;
  const auto maintenant = host::now();
  std::optional<host::Instant> prochain;
  const auto retenir = [&](std::optional<host::Instant> quand) {
    if (quand && (!prochain || *quand < *prochain)) prochain = quand;
  };
  for (const auto& tuile : tuiles_) {
    retenir(prochaineEntree(tuile->chronologie, maintenant));
    if (!tuile->enVol) retenir(tuile->demandeSuivante);
  }
  itimerspec quand{};
  if (prochain) {
    const auto depuis = std::max(prochain->time_since_epoch(), maintenant.time_since_epoch());
    const auto secondes = std::chrono::floor<std::chrono::seconds>(depuis);
    quand.it_value.tv_sec = static_cast<time_t>(secondes.count());
    quand.it_value.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(depuis - secondes).count());
    // Zero would disarm it.
    if (quand.it_value.tv_sec == 0 && quand.it_value.tv_nsec == 0) quand.it_value.tv_nsec = 1;
  }
  timerfd_settime(minuteur_.fd(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &quand, nullptr);
}

void Planche::avancer() {
  std::uint64_t fois = 0;
  // The clock was set: reload dates taken from the old one mean nothing now, so every widget
  // asks again, as after a change of day.
  const bool horlogeChangee = read(minuteur_.fd(), &fois, sizeof fois) < 0 && errno == ECANCELED;
  const auto maintenant = host::now();
  for (auto& tuile : tuiles_) {
    montrer(*tuile, maintenant, false);
    if (horlogeChangee ||
        (!tuile->enVol && tuile->demandeSuivante && *tuile->demandeSuivante <= maintenant)) {
      demander(*tuile);
    }
  }
  planifier();
}

void Planche::fichierChange() {
  // Each change pushes the request back, but a file written without pause is still read every
  // couple of seconds.
  const auto maintenant = host::now();
  if (attenteFichier_ != 0) {
    if (maintenant - premierChangement_ > attenteMaximale) return;
    g_source_remove(attenteFichier_);
  } else {
    premierChangement_ = maintenant;
  }
  attenteFichier_ = g_timeout_add(
      attenteApresEcriture,
      [](gpointer moi) -> gboolean {
        auto* planche = static_cast<Planche*>(moi);
        planche->attenteFichier_ = 0;
        for (auto& tuile : planche->tuiles_) planche->demander(*tuile);
        if (planche->galerie_) planche->galerie_->actualiser();
        planche->planifier();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Planche::apparenceChangee() {
  const bool sombre = apparence_->actuelle() == host::ColorScheme::dark;
  gtk_widget_remove_css_class(fenetre_, sombre ? "clair" : "sombre");
  gtk_widget_add_css_class(fenetre_, sombre ? "sombre" : "clair");
  const auto maintenant = host::now();
  for (auto& tuile : tuiles_) montrer(*tuile, maintenant, false);
  if (galerie_) galerie_->redessiner();
}

void Planche::toucher(Tuile& tuile, double x, double y) {
  if (!tuile.disposition) return;
  const auto url = peintre_.urlAt(*tuile.disposition, tuile.instance.famille, {x, y});
  if (!url) return;
  GdkAppLaunchContext* contexte =
      gdk_display_get_app_launch_context(gtk_widget_get_display(fenetre_));
  const auto refus = ouvrir(url->text(), G_APP_LAUNCH_CONTEXT(contexte));
  g_object_unref(contexte);
  if (refus) {
    avis(*refus);
    journal(tuile, *refus);
  }
}

void Planche::dessiner(const Tuile& tuile, cairo_t* cairo, int, int) const {
  if (!tuile.commandes.empty()) peintre_.replay(tuile.commandes, cairo);
}

void Planche::avis(const std::string& phrase, bool durable) {
  if (!fenetre_) return;
  gtk_label_set_text(GTK_LABEL(texteAvis_), phrase.c_str());
  gtk_widget_set_visible(avis_, TRUE);
  gtk_revealer_set_reveal_child(GTK_REVEALER(avis_), TRUE);
  if (attenteAvis_ != 0) g_source_remove(std::exchange(attenteAvis_, 0));
  // What the user must not miss stays until closed.
  if (durable) return;
  attenteAvis_ = g_timeout_add_seconds(
      dureeAvis,
      [](gpointer moi) -> gboolean {
        auto* planche = static_cast<Planche*>(moi);
        planche->attenteAvis_ = 0;
        planche->cacherAvis();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Planche::cacherAvis() {
  if (attenteAvis_ != 0) g_source_remove(std::exchange(attenteAvis_, 0));
  gtk_revealer_set_reveal_child(GTK_REVEALER(avis_), FALSE);
  gtk_widget_set_visible(avis_, FALSE);
}

void Planche::journal(const Tuile& tuile, const std::string& phrase) const {
  // An extension kept stopped refuses every widget's requests with the same sentence: it is
  // said once, until a widget is served again.
  if (phrase == dernierEchec_) return;
  dernierEchec_ = phrase;
  std::cerr << "bureau-widgets : " << plateforme::affichable(tuile.offre->nom) << " ("
            << nomFamille(tuile.instance.famille) << ") : " << plateforme::affichable(phrase)
            << std::endl;
}

void Planche::journal(const std::string& phrase) const {
  std::cerr << "bureau-widgets : " << plateforme::affichable(phrase) << std::endl;
}

}  // namespace bureau
