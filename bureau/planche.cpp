#include "bureau/planche.hpp"

#include <adwaita.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "bureau/a_propos.hpp"
#include "bureau/dialogue.hpp"
#include "bureau/enregistrement.hpp"
#include "bureau/glisser.hpp"
#include "bureau/libelles.hpp"
#include "bureau/liste_bornee.hpp"
#include "bureau/menu_tuile.hpp"
#include "bureau/ouverture.hpp"
#include "bureau/quadrillage.hpp"
#include "bureau/tuile.hpp"
#include "host/printable.hpp"
#include "plateforme/client.hpp"
#include "toolkit/widget_metrics.hpp"

// The window's files, compiled in by glib-compile-resources (bureau/ressources.gresource.xml).
GResource* ressources_bureau_get_resource();

namespace bureau {

namespace {

// A file of the window's, compiled into the program: missing only from a broken build, which
// stops there rather than draw a window of null widgets.
GBytes* ressource(const char* nom) {
  GError* erreur = nullptr;
  GBytes* octets = g_resource_lookup_data(ressources_bureau_get_resource(),
                                          (std::string("/bureau/") + nom).c_str(),
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, &erreur);
  if (!octets) g_error("%s", erreur->message);
  return octets;
}

gboolean minuteurSonne(int, GIOCondition, gpointer planche) {
  static_cast<Planche*>(planche)->avancer();
  return G_SOURCE_CONTINUE;
}

gboolean reponsesArrivees(int, GIOCondition, gpointer service) {
  static_cast<Service*>(service)->distribuer();
  return G_SOURCE_CONTINUE;
}

template <void (Planche::*quoi)()>
void faire(GSimpleAction*, GVariant*, gpointer planche) {
  (static_cast<Planche*>(planche)->*quoi)();
}

// The window's actions, as planche.ui names them ("planche.…"): the bar's button and Ctrl+N, the
// primary menu (its check for the session's start included); a removal's toast's "Annuler", with
// the widget's number, and Ctrl+Z, the newest one's. A group of the window's own, never the
// window's action map, which GTK publishes on the session bus for any process to drive.
constexpr const char* prefixeActions = "planche";
constexpr GActionEntry actionsFenetre[] = {
    {"ajouter", faire<&Planche::ouvrirGalerie>, nullptr, nullptr, nullptr, {}},
    {"a-propos", faire<&Planche::aPropos>, nullptr, nullptr, nullptr, {}},
    {"annuler", faire<&Planche::annuler>, nullptr, nullptr, nullptr, {}},
    // A check: activated, its state toggled, which "lancer" carries out or refuses.
    {"lancer",
     nullptr,
     nullptr,
     "false",
     [](GSimpleAction*, GVariant* voulu, gpointer planche) {
       static_cast<Planche*>(planche)->lancer(g_variant_get_boolean(voulu));
     },
     {}},
    {"retablir",
     [](GSimpleAction*, GVariant* numero, gpointer planche) {
       static_cast<Planche*>(planche)->retablir(g_variant_get_uint64(numero));
     },
     "t",
     nullptr,
     nullptr,
     {}},
};

// The widgets' room on the grid, for the columns of a window three mediums wide (fewer when the
// widgets take fewer): every widget whole, none scrolled out of sight.
toolkit::Size tailleInitiale(const std::vector<host::WidgetFamily>& familles) {
  const Grille grille;
  const toolkit::WidgetMetrics mesures;
  return grille.taille(familles,
                       grille.colonnesPour(3 * mesures.medium.width + 2 * grille.ecartColonnes));
}

// The window's default size, set for its content, grown by what the window adds to it; once,
// so that a window realized again keeps its size. `connexion`: this handler's id.
void compterDecorations(GtkWindow* fenetre, gpointer connexion) {
  int large = 0, haut = 0, fenetreHaute = 0, contenuHaut = 0;
  gtk_window_get_default_size(fenetre, &large, &haut);
  gtk_widget_measure(GTK_WIDGET(fenetre), GTK_ORIENTATION_VERTICAL, large, &fenetreHaute, nullptr,
                     nullptr, nullptr);
  gtk_widget_measure(gtk_window_get_child(fenetre), GTK_ORIENTATION_VERTICAL, large, &contenuHaut,
                     nullptr, nullptr, nullptr);
  gtk_window_set_default_size(fenetre, large, haut + fenetreHaute - contenuHaut);
  g_signal_handler_disconnect(fenetre, *static_cast<gulong*>(connexion));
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
  construireFenetre(application);
  placer(std::move(instances));
  sourceService_ = g_unix_fd_add(service_.descripteur(), G_IO_IN, reponsesArrivees, &service_);
  service_.surArret([this](const std::string& phrase) { journal(phrase); });
  if (minuteur_) sourceMinuteur_ = g_unix_fd_add(minuteur_.fd(), G_IO_IN, minuteurSonne, this);
  suivre(dossierMonte);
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

void Planche::construireFenetre(GtkApplication* application) {
  GtkCssProvider* style = gtk_css_provider_new();
  GBytes* css = ressource("planche.css");
  gtk_css_provider_load_from_data(style, static_cast<const char*>(g_bytes_get_data(css, nullptr)),
                                  static_cast<gssize>(g_bytes_get_size(css)));
  g_bytes_unref(css);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(style),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(style);

  declarerQuadrillage();
  GtkBuilder* plan = gtk_builder_new();
  GBytes* ui = ressource("planche.ui");
  GError* erreur = nullptr;
  if (!gtk_builder_add_from_string(plan, static_cast<const char*>(g_bytes_get_data(ui, nullptr)),
                                   static_cast<gssize>(g_bytes_get_size(ui)), &erreur)) {
    g_error("%s", erreur->message);
  }
  g_bytes_unref(ui);
  const auto objet = [&](const char* nom) { return GTK_WIDGET(gtk_builder_get_object(plan, nom)); };
  fenetre_ = objet("fenetre");
  avis_.emplace(objet("superposition"));
  rangs_ = objet("rangs");
  vide_ = objet("vide");
  barre_ = objet("barre");
  nommer(objet("ajouter"), "Ajouter des widgets");
  auto* boutonMenu = objet("menu");
  g_object_unref(plan);  // the window holds what it is made of
  gtk_window_set_application(GTK_WINDOW(fenetre_), application);
  actions_ = g_simple_action_group_new();
  g_action_map_add_action_entries(G_ACTION_MAP(actions_), actionsFenetre,
                                  G_N_ELEMENTS(actionsFenetre), this);
  gtk_widget_insert_action_group(fenetre_, prefixeActions, G_ACTION_GROUP(actions_));
  lancement_.emplace(G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(actions_), "lancer")),
                     boutonMenu);
  // The keys, shown by Ctrl+? ("win.show-help-overlay", which the window adds with them).
  GtkBuilder* aide = gtk_builder_new();
  GBytes* raccourcis = ressource("raccourcis.ui");
  if (!gtk_builder_add_from_string(aide,
                                   static_cast<const char*>(g_bytes_get_data(raccourcis, nullptr)),
                                   static_cast<gssize>(g_bytes_get_size(raccourcis)), &erreur)) {
    g_error("%s", erreur->message);
  }
  g_bytes_unref(raccourcis);
  auto* touches = GTK_WIDGET(gtk_builder_get_object(aide, "raccourcis"));
  gtk_application_window_set_help_overlay(GTK_APPLICATION_WINDOW(fenetre_),
                                          GTK_SHORTCUTS_WINDOW(touches));
  // Its header reads GTK's own word for it, in GTK's language: the board's window says its title.
  if (auto* entete = gtk_window_get_titlebar(GTK_WINDOW(touches))) {
    const std::function<void(GtkWidget*)> titrer = [&](GtkWidget* w) {
      if (GTK_IS_LABEL(w) && !gtk_widget_get_ancestor(w, GTK_TYPE_BUTTON)) {
        gtk_label_set_text(GTK_LABEL(w), "Raccourcis clavier");
      }
      for (auto* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        titrer(c);
    };
    titrer(entete);
  }
  g_object_unref(aide);

  marges(rangs_, margePlanche);
  accueillirDepots(*this, rangs_);
}

void Planche::placer(std::vector<Instance> instances) {
  std::vector<host::WidgetFamily> familles;
  for (auto& instance : instances) {
    familles.push_back(instance.famille);
    const auto offre = std::find_if(catalogue_.begin(), catalogue_.end(),
                                    [&](const Offre& o) { return o.kind == instance.kind; });
    if (offre != catalogue_.end()) creerTuile(std::move(instance), *offre, tuiles_.size());
  }
  // An empty board opens as big as the first run's, ready for the widgets to come.
  if (familles.empty()) {
    for (const auto& instance : tableauParDefaut(catalogue_)) familles.push_back(instance.famille);
  }
  const auto taille = tailleInitiale(familles);
  int barreHaute = 0;
  gtk_widget_measure(barre_, GTK_ORIENTATION_VERTICAL, -1, nullptr, &barreHaute, nullptr, nullptr);
  gtk_window_set_default_size(GTK_WINDOW(fenetre_),
                              static_cast<int>(taille.width) + 2 * margePlanche,
                              static_cast<int>(taille.height) + 2 * margePlanche + barreHaute);
  // The window's size counts what it draws around its content, a title bar where GTK draws its
  // own (under Wayland), which is there once the window is realized, before it first shows.
  auto* connexion = new gulong(0);
  *connexion = g_signal_connect_data(
      fenetre_, "realize", G_CALLBACK(compterDecorations), connexion,
      [](gpointer c, GClosure*) { delete static_cast<gulong*>(c); }, G_CONNECT_AFTER);
  gtk_widget_set_visible(vide_, tuiles_.empty());
}

// The desktop's appearance and the shared folder, followed from now on.
void Planche::suivre(bool dossierMonte) {
  apparence_.emplace([this] { apparenceChangee(); });
  apparenceChangee();
  const auto monter = [this](bool present) {
    service_.changerDossier(present ? std::optional(dossier_) : std::nullopt);
  };
  surveillance_.emplace(
      dossier_, [this] { fichierChange(); }, monter);
  // The folder may have come or gone since the service was set up.
  if (surveillance_->present() != dossierMonte) monter(surveillance_->present());
}

Tuile& Planche::creerTuile(Instance instance, const Offre& offre, std::size_t position) {
  auto tuile =
      std::make_unique<Tuile>(*this, ++numeros_, std::move(instance), offre, peintre_, budget_);
  auto& t = *tuile;
  tuiles_.insert(tuiles_.begin() + static_cast<std::ptrdiff_t>(position), std::move(tuile));
  poserFamille(t.cadre, t.instance.famille);
  gtk_widget_insert_after(t.cadre, rangs_, position == 0 ? nullptr : tuiles_[position - 1]->cadre);
  return t;
}

Tuile* Planche::tuile(std::uint64_t numero) {
  const auto it = std::find_if(tuiles_.begin(), tuiles_.end(),
                               [&](const auto& t) { return t->numero == numero; });
  return it == tuiles_.end() ? nullptr : it->get();
}

const Tuile* Planche::tuile(std::uint64_t numero) const {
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
  if (actions_) g_object_unref(actions_);
}

void Planche::fermer() {
  // The window may outlive the board for a moment: its actions must not reach it then.
  if (fenetre_) gtk_widget_insert_action_group(fenetre_, prefixeActions, nullptr);
  if (actions_) {
    for (const auto& action : actionsFenetre) {
      g_action_map_remove_action(G_ACTION_MAP(actions_), action.name);
    }
  }
  for (auto* source : {&sourceMinuteur_, &sourceService_, &attenteFichier_}) {
    if (*source != 0) g_source_remove(std::exchange(*source, 0));
  }
  service_.surArret({});
  jeton_.reset();
  avis_.reset();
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
  ouvrirMenu(tuile, x, y, i > 0, i + 1 < tuiles_.size());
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
  // Moved among its siblings, never taken out: a widget taken out of its window loses the actions
  // its menu finds through it.
  gtk_widget_insert_after(tuile.cadre, rangs_, vers == 0 ? nullptr : tuiles_[vers - 1]->cadre);
  gtk_widget_grab_focus(tuile.vue);
  changement();
}

std::optional<Depot> Planche::depot(std::uint64_t numero, double x, double y) const {
  const auto* glissee = tuile(numero);
  if (!glissee) return std::nullopt;
  std::vector<host::WidgetFamily> familles;
  for (const auto& t : tuiles_) familles.push_back(t->instance.famille);
  return bureau::depot(familles, colonnes(rangs_), position(*glissee), {x, y});
}

void Planche::deposer(std::uint64_t numero, double x, double y) {
  if (const auto ou = depot(numero, x, y)) deplacer(*tuile(numero), ou->rang);
}

void Planche::supprimer(Tuile& tuile) {
  const auto i = position(tuile);
  const auto oublie =
      ajouterBorne(retires_, Retire{tuile.numero, tuile.instance, i}, instancesAuPlus);
  const auto phrase = annonceSuppression(*tuile.offre);
  tuile.editeur.reset();
  detacher(tuile);
  gtk_widget_unparent(tuile.cadre);
  tuiles_.erase(tuiles_.begin() + static_cast<std::ptrdiff_t>(i));
  // The keyboard stays on the board: on the widget that took the place, else the one before.
  if (!tuiles_.empty()) gtk_widget_grab_focus(tuiles_[std::min(i, tuiles_.size() - 1)]->vue);
  changement();
  planifier();
  // Out of the list already, its toast's end finds nothing to forget.
  if (oublie && oublie->annulation) adw_toast_dismiss(oublie->annulation);
  if (avis_) {
    const auto numero = retires_.back().numero;
    retires_.back().annulation =
        avis_->proposerAnnulation(phrase, "planche.retablir", g_variant_new_uint64(numero),
                                  [this, numero, jeton = std::weak_ptr<int>(jeton_)] {
                                    if (!jeton.expired()) oublier(numero);
                                  });
  }
}

void Planche::retablir(std::uint64_t numero) {
  const auto retire = std::find_if(retires_.begin(), retires_.end(),
                                   [&](const Retire& r) { return r.numero == numero; });
  if (retire == retires_.end() || !fenetre_) return;
  const auto offre = std::find_if(catalogue_.begin(), catalogue_.end(),
                                  [&](const Offre& o) { return o.kind == retire->instance.kind; });
  if (offre == catalogue_.end()) return;
  if (tuiles_.size() + enAjout_ >= instancesAuPlus) {
    const auto refus = refusRetour(*offre, instancesAuPlus);
    avis(refus);
    journal(refus);
    return;
  }
  // Where it was, unless the board has fewer widgets by now.
  const auto vers = std::min(retire->position, tuiles_.size());
  auto instance = std::move(retire->instance);
  retires_.erase(retire);
  auto& t = creerTuile(std::move(instance), *offre, vers);
  changement();
  agrandir();
  demander(t);
  gtk_widget_grab_focus(t.vue);
}

void Planche::annuler() {
  if (!retires_.empty()) retablir(retires_.back().numero);
}

bool Planche::focaliserVoisin(const Tuile& tuile, int pas) {
  const auto i = static_cast<long>(position(tuile)) + pas;
  if (i < 0 || i >= static_cast<long>(tuiles_.size())) return false;
  return gtk_widget_grab_focus(tuiles_[static_cast<std::size_t>(i)]->vue);
}

void Planche::oublier(std::uint64_t numero) {
  std::erase_if(retires_, [&](const Retire& r) { return r.numero == numero; });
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
    const auto taille = pret.famille;
    auto& t = creerTuile(std::move(pret), offre, tuiles_.size());
    changement();
    agrandir();
    demander(t);
    // Said where the user is: the gallery, else the board.
    const auto phrase = annonceAjout(offre, taille, tuiles_.size());
    if (galerie_) {
      galerie_->annoncer(phrase);
    } else {
      avis(phrase);
    }
  };
  if (!offre->intention) {
    placer(std::move(instance));
    return std::nullopt;
  }
  // A configurable widget comes with the catalogue's default choice, as the editor would
  // propose it; with none, the widget asks to be configured.
  ++enAjout_;
  service_.demander<std::optional<Choix>>(
      plateforme::Requete::choix(offre->kind).json(),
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
  // Against the window's content: under Wayland the window also holds the title bar GTK draws.
  const int contenu = gtk_widget_get_height(gtk_window_get_child(GTK_WINDOW(fenetre_)));
  const int manque = voulue + gtk_widget_get_height(barre_) - contenu;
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

void Planche::toucher(Tuile& tuile, double x, double y) {
  if (const auto url = tuile.zone.lienA(x, y)) ouvrirLien(tuile, *url);
}

void Planche::ouvrirLien(Tuile& tuile, const host::URL& url) {
  if (!fenetre_) return;
  GdkAppLaunchContext* contexte =
      gdk_display_get_app_launch_context(gtk_widget_get_display(fenetre_));
  const auto refus = ouvrir(url.text(), G_APP_LAUNCH_CONTEXT(contexte));
  g_object_unref(contexte);
  if (refus) {
    avis(*refus);
    journal(tuile, *refus);
  }
}

void Planche::avis(const std::string& phrase, bool durable) {
  if (fenetre_ && avis_) avis_->dire(phrase, durable);
}

void Planche::presenter() {
  if (fenetre_) gtk_window_present(GTK_WINDOW(fenetre_));
}

void Planche::lancer(bool voulu) {
  if (const auto echec = lancement_->changer(voulu)) {
    avis(*echec);
    journal(*echec);
  }
}

void Planche::aPropos() {
  if (fenetre_) ouvrirAPropos(GTK_WINDOW(fenetre_));
}

void Planche::journal(const Tuile& tuile, const std::string& phrase) const {
  // An extension kept stopped refuses every widget's requests with the same sentence: it is
  // said once, until a widget is served again.
  if (phrase == dernierEchec_) return;
  dernierEchec_ = phrase;
  std::cerr << "bureau-widgets : " << host::printable(tuile.offre->nom) << " ("
            << nomFamille(tuile.instance.famille) << ") : " << host::printable(phrase) << std::endl;
}

void Planche::journal(const std::string& phrase) const {
  std::cerr << "bureau-widgets : " << host::printable(phrase) << std::endl;
}

}  // namespace bureau
