#pragma once

// What `hote-widgets` was given on its command line, each value as typed, and the checks every
// command makes of them before the extension starts.

#include <string>
#include <vector>

#include "plateforme/client.hpp"

namespace hote {

// A failure to report: its sentence, already in French.
struct Echec {
  std::string phrase;
};

// Every option of every command; a command reads those it declared.
struct Arguments {
  std::string dossier, delai = "5";
  std::string kind, requete = "timeline", choix, famille, apparence = "clair", rendu = "couleur";
  std::string entree = "0", point, echelle = "2", sortie;
  std::string fichier, html;
  std::vector<std::string> ids;
  bool apercu = false, json = false;
  // Not from the line: the rounded font's folder, as the program's installation places it.
  std::string polices;
};

// Texts that go into a request must be UTF-8; paths need not be. `Echec` otherwise.
const std::string& texte(const std::string& valeur);

// The entries a request asks for, by their name on the command line; `Echec` for another name.
plateforme::Source requeteConnue(const std::string& requete);

// A whole number, zero or more, given to `option`; `Echec` otherwise.
int entier(const std::string& valeur, const char* option);

}  // namespace hote
