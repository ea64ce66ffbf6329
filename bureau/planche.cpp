#include "bureau/planche.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>

#include "bureau/ouverture.hpp"
#include "host/widget_bundle.hpp"
#include "platform/affichage.hpp"
#include "toolkit/hit_test.hpp"
#include "toolkit/widget_metrics.hpp"

namespace bureau {

struct Planche::Tuile {
  Planche* planche;
  Instance instance;
  std::string nom;  // the widget's display name, for the journal
  GtkWidget* zone = nullptr;
  Chronologie chronologie;
  // What is shown: which entry, in which appearance, laid out and drawn as commands.
  std::optional<std::size_t> montree;
  host::ColorScheme apparence = host::ColorScheme::light;
  std::optional<plateforme::VueDisposee> vue;
  toolkit::Commands commandes;
  // Requests: one at a time, another one asked meanwhile is sent when it ends.
  bool enVol = false;
  bool redemander = false;
  int echecs = 0;
  std::optional<host::Instant> demandeSuivante;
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

std::string css() {
  return std::string("window.clair { background: ") + fondClair +
         "; }\n"
         "window.sombre { background: " +
         fondSombre +
         "; }\n"
         "flowboxchild { padding: 0; margin: 0; border: none; background: none; }\n"
         ".avis { padding: 8px 16px; background: #fff4d6; color: #4a3400; }\n";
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

}  // namespace

Planche::Planche(GtkApplication* application, Service& service, const plateforme::Peintre& peintre,
                 std::vector<Instance> instances, const std::vector<Offre>& catalogue,
                 std::filesystem::path dossier, bool dossierMonte)
    : service_(service),
      peintre_(peintre),
      dossier_(std::move(dossier)),
      minuteur_(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK)) {
  GtkCssProvider* style = gtk_css_provider_new();
  gtk_css_provider_load_from_data(style, css().c_str(), -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(style),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(style);

  fenetre_ = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(fenetre_), "Widgets du CRM");
  auto* colonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);

  texteAvis_ = gtk_label_new(nullptr);
  gtk_label_set_wrap(GTK_LABEL(texteAvis_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(texteAvis_), 0);
  gtk_widget_add_css_class(texteAvis_, "avis");
  avis_ = gtk_revealer_new();
  gtk_revealer_set_child(GTK_REVEALER(avis_), texteAvis_);
  gtk_revealer_set_transition_type(GTK_REVEALER(avis_), GTK_REVEALER_TRANSITION_TYPE_NONE);
  gtk_widget_set_visible(avis_, FALSE);
  gtk_box_append(GTK_BOX(colonne), avis_);

  auto* rangs = gtk_flow_box_new();
  gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(rangs), GTK_SELECTION_NONE);
  gtk_flow_box_set_homogeneous(GTK_FLOW_BOX(rangs), FALSE);
  gtk_flow_box_set_column_spacing(GTK_FLOW_BOX(rangs), ecartPlanche);
  gtk_flow_box_set_row_spacing(GTK_FLOW_BOX(rangs), ecartPlanche);
  gtk_flow_box_set_max_children_per_line(GTK_FLOW_BOX(rangs), 16);
  gtk_widget_set_valign(rangs, GTK_ALIGN_START);
  for (auto* marge : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                      gtk_widget_set_margin_start, gtk_widget_set_margin_end}) {
    marge(rangs, margePlanche);
  }
  auto* defilement = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(defilement), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(defilement), TRUE);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(defilement), rangs);
  gtk_widget_set_vexpand(defilement, TRUE);
  gtk_box_append(GTK_BOX(colonne), defilement);
  gtk_window_set_child(GTK_WINDOW(fenetre_), colonne);

  const toolkit::WidgetMetrics mesures;
  std::vector<toolkit::Size> tailles;
  for (auto& instance : instances) {
    const auto offre = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const Offre& o) { return o.kind == instance.kind; });
    auto tuile = std::make_unique<Tuile>();
    tuile->planche = this;
    tuile->nom = offre != catalogue.end() ? offre->nom : instance.kind;
    tuile->instance = std::move(instance);
    const auto taille = tailles.emplace_back(mesures.size(tuile->instance.famille));
    tuile->zone = gtk_drawing_area_new();
    gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(tuile->zone),
                                       static_cast<int>(taille.width));
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(tuile->zone),
                                        static_cast<int>(taille.height));
    gtk_widget_set_halign(tuile->zone, GTK_ALIGN_START);
    gtk_widget_set_valign(tuile->zone, GTK_ALIGN_START);
    gtk_widget_set_cursor_from_name(tuile->zone, "pointer");
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(tuile->zone), dessinerTuile, tuile.get(),
                                   nullptr);
    auto* geste = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(geste), GDK_BUTTON_PRIMARY);
    g_signal_connect(geste, "released", G_CALLBACK(clic), tuile.get());
    gtk_widget_add_controller(tuile->zone, GTK_EVENT_CONTROLLER(geste));
    gtk_accessible_update_property(GTK_ACCESSIBLE(tuile->zone), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   tuile->nom.c_str(), -1);
    gtk_flow_box_append(GTK_FLOW_BOX(rangs), tuile->zone);
    tuiles_.push_back(std::move(tuile));
  }
  const auto taille = tailleInitiale(tailles, 3 * mesures.medium.width + 2 * ecartPlanche);
  gtk_window_set_default_size(GTK_WINDOW(fenetre_),
                              static_cast<int>(taille.width) + 2 * margePlanche,
                              static_cast<int>(taille.height) + 2 * margePlanche);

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
  g_signal_connect_swapped(fenetre_, "destroy",
                           G_CALLBACK(+[](Planche* planche) { planche->fermer(); }), this);
  gtk_window_present(GTK_WINDOW(fenetre_));
  for (auto& tuile : tuiles_) demander(*tuile);
}

Planche::~Planche() {
  fermer();
}

void Planche::fermer() {
  for (auto* source : {&sourceMinuteur_, &sourceService_, &attenteFichier_, &attenteAvis_}) {
    if (*source != 0) g_source_remove(std::exchange(*source, 0));
  }
  surveillance_.reset();
  apparence_.reset();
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
  service_.demander(std::move(requete), [this, t = &tuile, demandeeLe](Reponse reponse) {
    recu(*t, std::move(reponse), demandeeLe);
  });
}

void Planche::recu(Tuile& tuile, Reponse reponse, host::Instant demandeeLe) {
  tuile.enVol = false;
  const auto maintenant = host::now();
  std::string echec;
  if (const auto* phrase = std::get_if<std::string>(&reponse)) {
    echec = *phrase;
  } else {
    auto lue = lireChronologie(std::get<nlohmann::ordered_json>(reponse));
    if (lue.chronologie) {
      tuile.chronologie = std::move(*lue.chronologie);
      tuile.echecs = 0;
      tuile.demandeSuivante = prochaineDemande(tuile.chronologie, demandeeLe);
      montrer(tuile, maintenant, true);
    } else {
      echec = lue.erreur;
    }
  }
  if (!echec.empty()) {
    // The last good entries stay; only the journal hears of it.
    ++tuile.echecs;
    tuile.demandeSuivante = maintenant + attenteApresEchecs(tuile.echecs);
    journal(tuile, echec);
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
  try {
    auto vue =
        peintre_.disposer(tuile.chronologie.entrees[*index].vue(apparence), tuile.instance.famille);
    tuile.commandes = toolkit::buildCommands(
        vue.widget, toolkit::DrawOptions{apparence, host::WidgetRenderingMode::fullColor});
    const auto dit = plateforme::ditEnUneLigne(vue.element);
    gtk_accessible_update_property(GTK_ACCESSIBLE(tuile.zone), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   (tuile.nom + " : " + dit).c_str(), -1);
    tuile.vue = std::move(vue);
  } catch (const plateforme::Impossible& impossible) {
    journal(tuile, impossible.phrase);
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
}

void Planche::toucher(Tuile& tuile, double x, double y) {
  if (!tuile.vue) return;
  const auto url = toolkit::urlAt(tuile.vue->widget, tuile.instance.famille, {x, y});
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
  if (!tuile.commandes.empty()) peintre_.peindre(tuile.commandes, cairo);
}

void Planche::avis(const std::string& phrase) {
  gtk_label_set_text(GTK_LABEL(texteAvis_), phrase.c_str());
  gtk_widget_set_visible(avis_, TRUE);
  gtk_revealer_set_reveal_child(GTK_REVEALER(avis_), TRUE);
  if (attenteAvis_ != 0) g_source_remove(attenteAvis_);
  attenteAvis_ = g_timeout_add_seconds(
      dureeAvis,
      [](gpointer moi) -> gboolean {
        static_cast<Planche*>(moi)->cacherAvis();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Planche::cacherAvis() {
  attenteAvis_ = 0;
  gtk_revealer_set_reveal_child(GTK_REVEALER(avis_), FALSE);
  gtk_widget_set_visible(avis_, FALSE);
}

void Planche::journal(const Tuile& tuile, const std::string& phrase) const {
  std::cerr << "bureau-widgets : " << plateforme::affichable(tuile.nom) << " ("
            << nomFamille(tuile.instance.famille) << ") : " << plateforme::affichable(phrase)
            << std::endl;
}

}  // namespace bureau
