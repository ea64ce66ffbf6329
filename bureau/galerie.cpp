/*
 * Builds a window that lists each offer of the catalogue with one clickable preview per family,
 * and fills the previews from answers the service gives later. The constructor lays everything
 * out, then actualiser looks up a default choice where an offer has an intention and
 * demanderApercus sends one request per matching preview. montrer draws the entry that comes back
 * and redessiner draws the kept entries again. Answers hold bare pointers to the gallery and its
 * previews, so they first check a weak copy of jeton_. Closing the window runs detruite, after
 * which the gallery may no longer exist.
 */
#include "bureau/galerie.hpp"

#include <adwaita.h>

#include <iostream>

#include "bureau/configuration.hpp"
#include "bureau/dialogue.hpp"
#include "bureau/libelles.hpp"
#include "host/printable.hpp"
#include "plateforme/client.hpp"

namespace bureau {

// One preview button's state. Its address is held by the click handler and by waiting answers, so
// it lives on the heap behind a unique_ptr and must not be replaced while the gallery lives.
struct Galerie::Apercu {
  Apercu(Galerie& g, std::size_t n, std::size_t o, host::WidgetFamily f)
      : galerie(&g),
        numero(n),
        offre(o),
        famille(f),
        zone(g.peintre_, g.budget_, f, ZoneVue::Touches::ignorees) {}

  Galerie* galerie;
  std::size_t numero;  // among the previews: its requests are known by it
  std::size_t offre;
  host::WidgetFamily famille;
  ZoneVue zone;
  std::optional<EntreeRecue> entree;
  // Held as long as entree: both are filled from the same answer, and montrer gives both up when
  // drawing fails.
  Budget::Reserve reserveEntree;
};

// The catalogue is copied, so the indexes kept in offre stay valid whatever the caller does with
// its own. The service and the renderer are only referenced and must outlive the gallery.
Galerie::Galerie(GtkWindow* planche, const std::vector<Offre>& catalogue, Service& service,
                 const toolkit::Renderer& peintre, Budget budget, Actions actions)
    : catalogue_(catalogue),
      service_(service),
      peintre_(peintre),
      budget_(std::move(budget)),
      actions_(std::move(actions)) {
  fenetre_ = nouveauDialogue(planche, "Ajouter des widgets");

  auto* liste = gtk_box_new(GTK_ORIENTATION_VERTICAL, 32);
  marges(liste, 24);
  for (std::size_t i = 0; i < catalogue_.size(); ++i) {
    const auto& offre = catalogue_[i];
    auto* section = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_box_append(GTK_BOX(section), etiquette(isole(offre.nom), Style::titre));
    if (!offre.description.empty()) {
      gtk_box_append(GTK_BOX(section), etiquette(isole(offre.description), Style::discret));
    }
    auto* tailles = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
    gtk_widget_set_margin_top(tailles, 8);
    for (const auto famille : offre.familles) {
      // The number is the preview's index in apercus_, because it is taken just before the push:
      // if the first offer has two families, the second offer's first preview is number 2.
      auto apercu = std::make_unique<Apercu>(*this, apercus_.size(), i, famille);
      auto* contenu = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
      gtk_box_append(GTK_BOX(contenu), apercu->zone.widget());
      gtk_box_append(GTK_BOX(contenu), gtk_label_new(tailleLisible(famille)));
      auto* bouton = gtk_button_new();
      gtk_widget_add_css_class(bouton, "flat");
      gtk_widget_set_valign(bouton, GTK_ALIGN_START);
      gtk_button_set_child(GTK_BUTTON(bouton), contenu);
      gtk_widget_set_tooltip_text(bouton, aideApercu(offre, famille).c_str());
      // The -1 ends the variadic property list; GTK would read past the arguments without it.
      gtk_accessible_update_property(GTK_ACCESSIBLE(bouton), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                     aideApercu(offre, famille, Pour::voix).c_str(), -1);
      // The raw pointer stays good after the move into apercus_ below, since moving a unique_ptr
      // does not move what it owns.
      g_signal_connect_swapped(
          bouton, "clicked", G_CALLBACK(+[](Apercu* a) { a->galerie->choisi(*a); }), apercu.get());
      gtk_box_append(GTK_BOX(tailles), bouton);
      apercus_.push_back(std::move(apercu));
    }
    gtk_box_append(GTK_BOX(section), tailles);
    gtk_box_append(GTK_BOX(liste), section);
  }
  auto* defilement = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(defilement), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(defilement), liste);
  // Wide enough for every size side by side; as tall as a screen takes, the rest scrolled.
  int largeur = 0;
  // The list itself is measured, once filled, for its natural width: the scrolled window around it
  // may ask for less than its content needs.
  gtk_widget_measure(liste, GTK_ORIENTATION_HORIZONTAL, -1, nullptr, &largeur, nullptr, nullptr);
  gtk_window_set_default_size(GTK_WINDOW(fenetre_), largeur + 16, 720);
  // Why a widget was not added, above the previews where the user looks.
  refus_ = etiquette("");
  gtk_widget_add_css_class(refus_, "avis");
  gtk_widget_set_visible(refus_, FALSE);
  gtk_widget_set_vexpand(defilement, TRUE);
  auto* colonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(colonne), refus_);
  gtk_box_append(GTK_BOX(colonne), defilement);
  auto* superposition = adw_toast_overlay_new();
  adw_toast_overlay_set_child(ADW_TOAST_OVERLAY(superposition), colonne);
  avis_.emplace(superposition);
  gtk_window_set_child(GTK_WINDOW(fenetre_), superposition);

  // Registered with this as its data, which is what the destructor uses to find and disconnect it.
  g_signal_connect_swapped(fenetre_, "destroy", G_CALLBACK(+[](Galerie* g) { g->detruite(); }),
                           this);
  // Comes last because the requests are made by walking apercus_, which must be complete.
  actualiser();
}

void Galerie::actualiser() {
  // A configurable widget is previewed with the choice it would get when added.
  for (std::size_t i = 0; i < catalogue_.size(); ++i) {
    if (!catalogue_[i].intention) {
      demanderApercus(i, std::nullopt);
      continue;
    }
    // Two steps for these offers: the choice is asked first, and the previews only once it is
    // known. An error answer becomes an absent choice, so the previews are still requested, just
    // without one.
    service_.demander<std::optional<Choix>>(
        plateforme::Requete::choix(catalogue_[i].kind).json(),
        [](Reponse reponse) -> std::optional<Choix> {
          const auto* json = std::get_if<nlohmann::ordered_json>(&reponse);
          return json ? defautStockable(*json) : std::nullopt;
        },
        [this, i, jeton = std::weak_ptr<int>(jeton_)](std::optional<Choix> defaut) {
          // Must come before any use of this, which dangles once the gallery is deleted.
          if (jeton.expired()) return;
          demanderApercus(i, defaut ? std::optional(defaut->id) : std::nullopt);
        },
        Attente{"choix " + std::to_string(i), true});
  }
}

// The handler is disconnected before the window is destroyed; otherwise "destroy" would call
// detruite, and its fermee action could delete the gallery a second time. If the user closed the
// window, fenetre_ is already null and there is nothing to destroy.
Galerie::~Galerie() {
  if (fenetre_) {
    g_signal_handlers_disconnect_by_data(fenetre_, this);
    gtk_window_destroy(GTK_WINDOW(fenetre_));
  }
}

void Galerie::presenter() {
  gtk_window_present(GTK_WINDOW(fenetre_));
}

// Dropped once the window is gone, since the overlay that shows the toast went with it.
void Galerie::annoncer(const std::string& phrase) {
  if (fenetre_) avis_->dire(phrase);
}

void Galerie::demanderApercus(std::size_t offre, std::optional<std::string> choix) {
  for (auto& apercu : apercus_) {
    if (apercu->offre != offre) continue;
    // Both colour schemes are requested at once, so a change of appearance is served by redessiner
    // from the kept entry without asking the service again.
    auto requete =
        plateforme::Requete::entrees(plateforme::Source::snapshot, catalogue_[offre].kind)
            .apercu(true)
            .vues(apercu->famille, host::WidgetRenderingMode::fullColor,
                  {host::ColorScheme::light, host::ColorScheme::dark});
    if (choix) requete.choisi(*choix);
    // Read where it arrives, the first entry only: that is all a preview shows.
    service_.demander<ChronologieLue>(
        std::move(requete).json(),
        [budget = budget_](Reponse reponse) {
          if (auto* phrase = std::get_if<std::string>(&reponse)) {
            return ChronologieLue{std::nullopt, std::move(*phrase)};
          }
          return lireChronologie(std::move(std::get<nlohmann::ordered_json>(reponse)), budget, 1);
        },
        [this, a = apercu.get(), jeton = std::weak_ptr<int>(jeton_)](ChronologieLue lue) {
          // Covers a as well as this: the previews are destroyed with the gallery.
          if (jeton.expired()) return;
          if (!lue.chronologie) {
            // The extension's failures are the board's widgets' to tell; the budget's refusals
            // are the gallery's own.
            if (lue.erreur == budget_.refus()) journal(*a, lue.erreur);
            return;
          }
          // As with a failure above, an empty timeline leaves the preview showing what it had;
          // front() would be undefined on it.
          if (lue.chronologie->entrees.empty()) return;
          a->entree = std::move(lue.chronologie->entrees.front());
          a->reserveEntree = std::move(lue.chronologie->reserve);
          montrer(*a);
        },
        Attente{"apercu " + std::to_string(apercu->numero), true});
  }
}

// Previews still without an entry are skipped, because montrer dereferences it unchecked.
void Galerie::redessiner() {
  for (auto& apercu : apercus_) {
    if (apercu->entree) montrer(*apercu);
  }
}

// Laid out when its entry comes, and again in the other appearance. A preview the toolkit cannot
// draw, or the budget cannot pay the drawing of, goes blank and lets its entry go.
void Galerie::montrer(Apercu& a) {
  // Read at the moment of drawing, so an answer that arrives after the appearance changed is drawn
  // in the current one.
  const auto apparence = actions_.apparence();
  // What it showed is let go first: the budget pays for one drawing of each preview at a time.
  a.zone.effacer();
  try {
    a.zone.montrer(a.entree->vue(apparence), apparence);
  } catch (const plateforme::Impossible& impossible) {
    if (impossible.phrase == budget_.refus()) journal(a, impossible.phrase);
    a.zone.effacer();
    // With no entry left, redessiner passes this preview over until a later answer fills it again.
    a.entree.reset();
    a.reserveEntree = {};
  }
}

// A successful addition also clears the refusal of an earlier attempt: without a value the label
// is emptied and hidden.
void Galerie::choisi(const Apercu& apercu) {
  const auto refus = actions_.ajouter(catalogue_[apercu.offre], apercu.famille);
  gtk_label_set_text(GTK_LABEL(refus_), refus.value_or("").c_str());
  gtk_widget_set_visible(refus_, refus.has_value());
}

void Galerie::journal(const Apercu& apercu, const std::string& phrase) const {
  std::cerr << "bureau-widgets : " << host::printable(catalogue_[apercu.offre].nom) << " ("
            << nomFamille(apercu.famille) << ", aperçu) : " << host::printable(phrase) << std::endl;
}

void Galerie::detruite() {
  // Cleared before fermee, because that call may run the destructor, which would otherwise destroy
  // the window again. No member may be touched after the call.
  fenetre_ = nullptr;
  actions_.fermee();  // may delete this
}

}  // namespace bureau
