#pragma once

// The board window: the user's widgets, each in its family's size, in their order, wrapped into
// rows; each drawn by the toolkit from the entry its timeline shows now, in the desktop's
// appearance, at the screen's scale. A click opens what the toolkit's hit test finds under it.
// Timers are set at the next instant something changes (an entry's date, a reload), never
// polled; the shared folder's changes ask every widget again.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bureau/apparence.hpp"
#include "bureau/chronologie.hpp"
#include "bureau/service.hpp"
#include "bureau/surveillance.hpp"
#include "bureau/tableau.hpp"
#include "platform/bac_a_sable.hpp"
#include "platform/peintre.hpp"

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWidget GtkWidget;

namespace bureau {

// The board's geometry, in points: its margin, and the gap between widgets.
inline constexpr int margePlanche = 24;
inline constexpr int ecartPlanche = 16;

// The board's background in each appearance, behind and around the widgets.
inline constexpr const char* fondClair = "#e8e8ed";
inline constexpr const char* fondSombre = "#1c1c1e";

class Planche {
 public:
  // `dossier`: the shared folder, watched; the service mounts it while it exists, and had it
  // mounted when it started if `dossierMonte`.
  Planche(GtkApplication* application, Service& service, const plateforme::Peintre& peintre,
          std::vector<Instance> instances, const std::vector<Offre>& catalogue,
          std::filesystem::path dossier, bool dossierMonte);
  ~Planche();
  Planche(const Planche&) = delete;
  Planche& operator=(const Planche&) = delete;

  struct Tuile;
  // Called from GLib's and GTK's callbacks.
  void avancer();
  void fichierChange();
  void apparenceChangee();
  void toucher(Tuile& tuile, double x, double y);
  void dessiner(const Tuile& tuile, cairo_t* cairo, int largeur, int hauteur) const;
  void cacherAvis();
  void fermer();

 private:
  void demander(Tuile& tuile);
  void recu(Tuile& tuile, Reponse reponse, host::Instant demandeeLe);
  void montrer(Tuile& tuile, host::Instant t, bool toujours);
  void planifier();
  void avis(const std::string& phrase);
  void journal(const Tuile& tuile, const std::string& phrase) const;

  Service& service_;
  const plateforme::Peintre& peintre_;
  std::filesystem::path dossier_;
  GtkWidget* fenetre_ = nullptr;
  GtkWidget* avis_ = nullptr;
  GtkWidget* texteAvis_ = nullptr;
  std::vector<std::unique_ptr<Tuile>> tuiles_;
  plateforme::Descripteur minuteur_;
  unsigned sourceMinuteur_ = 0;
  unsigned sourceService_ = 0;
  unsigned attenteFichier_ = 0;
  unsigned attenteAvis_ = 0;
  host::Instant premierChangement_;  // of those the file request waits for
  std::optional<Apparence> apparence_;
  std::optional<Surveillance> surveillance_;
};

}  // namespace bureau
