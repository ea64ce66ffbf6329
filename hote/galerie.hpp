#pragma once

// `hote-widgets galerie --html`: every widget of the gallery as pictures, on one static page
// (index.html beside its PNG files) that works from the file system, without a server or a
// script. File names are the host's own (`widget1-moyen-clair-couleur.png`), never anything the
// extension said; everything the extension said is escaped in the page.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plateforme/session.hpp"
#include "toolkit/renderer.hpp"

namespace hote {

// One picture of the page, `largeur` × `hauteur` points.
struct Image {
  std::string fichier;
  double largeur = 0;
  double hauteur = 0;
  std::string alt;
  std::string legende;
};

struct Rangee {
  std::string titre;
  std::vector<Image> images;
};

// A widget: its name, its description and its pictures, row by row.
struct Fiche {
  std::string nom;
  std::string description;
  std::vector<Rangee> rangees;
};

// The page, in French, every text escaped.
std::string pageGalerie(const std::vector<Fiche>& fiches);

// Every widget in every family it offers × light and dark × the three renderings, at the entry
// shown now, and its timeline's later entries; all through `session`'s one extension. Writes
// the page and its pictures into `dossier` (created if absent), with `planche.png`, every widget
// light and dark on one sheet, and says how many pictures of widgets it drew.
std::size_t ecrireGalerie(plateforme::Session& session, const toolkit::Renderer& peintre,
                          const std::filesystem::path& dossier);

}  // namespace hote
