#pragma once

// The board window: the user's widgets, each in its family's size, in their order, packed on a
// grid of as many columns as the window holds (grille.hpp); each drawn by the toolkit from the
// entry its timeline shows now, in the desktop's appearance, at the screen's scale. A click opens
// what the toolkit's hit test finds under it; a right click offers to configure, move or remove the
// widget; the gallery adds widgets. Timers are set at the next instant something changes (an
// entry's date, a reload), never polled; the shared folder's changes ask every widget again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bureau/apparence.hpp"
#include "bureau/avis.hpp"
#include "bureau/case_lancement.hpp"
#include "bureau/chronologie.hpp"
#include "bureau/configuration.hpp"
#include "bureau/demandes.hpp"
#include "bureau/editeur.hpp"
#include "bureau/galerie.hpp"
#include "bureau/grille.hpp"
#include "bureau/memoire.hpp"
#include "bureau/service.hpp"
#include "bureau/surveillance.hpp"
#include "bureau/tableau.hpp"
#include "host/url.hpp"
#include "plateforme/descripteur.hpp"
#include "toolkit/renderer.hpp"

typedef struct _GSimpleActionGroup GSimpleActionGroup;
typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWidget GtkWidget;

namespace bureau {

struct Tuile;

// The board's margin, in points; the gaps between widgets are the grid's (grille.hpp).
inline constexpr int margePlanche = 24;

// The board's background in each appearance, behind and around the widgets, as planche.css
// paints it.
inline constexpr const char* fondClair = "#e8e8ed";
inline constexpr const char* fondSombre = "#1c1c1e";

// Stores the board after each change the user makes; the French sentence when it cannot.
using Garde = std::function<std::optional<std::string>(const std::vector<Instance>&)>;

class Planche {
 public:
  // `dossier`: the shared folder, watched; the service mounts it while it exists, and had it
  // mounted when it started if `dossierMonte`. `avisInitial`: a sentence the user reads first.
  Planche(GtkApplication* application, Service& service, const toolkit::Renderer& peintre,
          std::vector<Instance> instances, const std::vector<Offre>& catalogue,
          std::filesystem::path dossier, bool dossierMonte, Garde garde,
          std::optional<std::string> avisInitial);
  ~Planche();
  Planche(const Planche&) = delete;
  Planche& operator=(const Planche&) = delete;

  // Called from GLib's and GTK's callbacks.
  void avancer();
  void fichierChange();
  void apparenceChangee();
  void toucher(Tuile& tuile, double x, double y);
  // What a tap opens, from the keyboard or a screen reader: the same check, the same handler.
  void ouvrirLien(Tuile& tuile, const host::URL& url);
  // Gives the keyboard to the widget `pas` places after (before, if negative) `tuile` in the
  // board's order; false when there is none.
  bool focaliserVoisin(const Tuile& tuile, int pas);
  void fermer();
  // Shown above the others and given the keyboard: the board asked for again (a second start).
  void presenter();
  // The primary menu's check: the board started with the session or no longer.
  void lancer(bool voulu);
  void aPropos();
  void menu(Tuile& tuile, double x, double y);
  void modifier(Tuile& tuile);
  void deplacer(Tuile& tuile, std::size_t position);
  void deplacerAvant(Tuile& tuile);
  void deplacerApres(Tuile& tuile);
  void differer(Tuile& tuile, void (Planche::*quoi)(Tuile&));
  // Where the widget numbered `numero`, dragged to (x, y) on the grid, would land; none when it
  // is not on the board.
  std::optional<Depot> depot(std::uint64_t numero, double x, double y) const;
  void deposer(std::uint64_t numero, double x, double y);
  // Removed, with a toast that offers to put it back; `retablir` does, `oublier` forgets it.
  void supprimer(Tuile& tuile);
  void retablir(std::uint64_t numero);
  // Ctrl+Z: puts back the newest removed widget whose toast still offers to.
  void annuler();
  void oublier(std::uint64_t numero);
  void ouvrirGalerie();

 private:
  void construireFenetre(GtkApplication* application);
  // Each widget placed, and the window as big as they need.
  void placer(std::vector<Instance> instances);
  void suivre(bool dossierMonte);
  // `offre`: the catalogue's, which the board keeps.
  Tuile& creerTuile(Instance instance, const Offre& offre, std::size_t position);
  Tuile* tuile(std::uint64_t numero);
  const Tuile* tuile(std::uint64_t numero) const;
  std::size_t position(const Tuile& tuile) const;
  // Adds the widget at the end, or says why it cannot.
  std::optional<std::string> ajouter(const Offre& offre, host::WidgetFamily famille);
  void choisir(std::uint64_t numero, const Choix& choix);
  void changement();
  void agrandir();
  void demander(Tuile& tuile);
  void recu(Tuile& tuile, ChronologieLue lue, host::Instant demandeeLe);
  void montrer(Tuile& tuile, host::Instant t, bool toujours);
  void planifier();
  void avis(const std::string& phrase, bool durable = false);
  void journal(const Tuile& tuile, const std::string& phrase) const;
  void journal(const std::string& phrase) const;
  mutable std::string dernierEchec_;  // the last failure the journal heard of

  Service& service_;
  const toolkit::Renderer& peintre_;
  std::vector<Offre> catalogue_;
  std::filesystem::path dossier_;
  Garde garde_;
  // Everything the board holds of the extension's answers is paid for from it.
  Budget budget_;
  GtkWidget* fenetre_ = nullptr;
  GSimpleActionGroup* actions_ = nullptr;  // the window's actions, held until the board ends
  std::optional<Avis> avis_;
  std::optional<CaseLancement> lancement_;
  GtkWidget* rangs_ = nullptr;  // the grid (quadrillage.hpp), its children in tuiles_' order
  GtkWidget* vide_ = nullptr;
  GtkWidget* barre_ = nullptr;
  std::vector<std::unique_ptr<Tuile>> tuiles_;  // in the board's order
  // The widgets removed whose toast still offers to put them back, by their former number.
  struct Retire {
    std::uint64_t numero;
    Instance instance;
    std::size_t position;
    AdwToast* annulation = nullptr;  // its "Annuler", until dismissed
  };
  // At most as many as the board holds: the oldest past that is forgotten, its toast dismissed.
  std::vector<Retire> retires_;
  std::uint64_t numeros_ = 0;
  std::size_t enAjout_ = 0;  // configurable widgets waiting for their default choice
  // Deferred work and late answers find it gone once the board is closed.
  std::shared_ptr<int> jeton_ = std::make_shared<int>(0);
  std::unique_ptr<Galerie> galerie_;
  plateforme::Descripteur minuteur_;
  unsigned sourceMinuteur_ = 0;
  unsigned sourceService_ = 0;
  unsigned attenteFichier_ = 0;
  RafaleDeChangements rafale_;
  std::optional<Apparence> apparence_;
  std::optional<Surveillance> surveillance_;
};

}  // namespace bureau
