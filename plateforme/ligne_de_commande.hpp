#pragma once

// What the platform's programs share of their command lines: help in French, and the time an
// extension is given to answer.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "host/printable.hpp"
#include "plateforme/impossible.hpp"

namespace plateforme {

class AideEnFrancais : public CLI::Formatter {
 public:
  AideEnFrancais() {
    label("Usage", "Utilisation ");
    label("OPTIONS", "OPTIONS");
    label("SUBCOMMAND", "COMMANDE");
    label("SUBCOMMANDS", "COMMANDES");
    label("Positionals", "Arguments ");
    label("REQUIRED", "obligatoire");
    label("TEXT", "TEXTE");
    label("INT", "ENTIER");
    label("Env", "Variable");
    label("Needs", "Demande");
    label("Excludes", "Exclut");
  }
};

// A folder named on a command line, made absolute; `Impossible` with the French sentence when it
// does not exist, cannot be examined or is not a folder.
inline std::filesystem::path dossierNomme(const std::string& texte) {
  namespace fs = std::filesystem;
  const auto nom = "« " + host::printable(texte) + " »";
  std::error_code erreur;
  const auto dossier = fs::absolute(texte, erreur);
  const auto etat = fs::status(dossier, erreur);
  if (texte.empty() || etat.type() == fs::file_type::not_found) {
    throw Impossible{"Le dossier " + nom + " n’existe pas."};
  }
  if (erreur) throw Impossible{"Le dossier " + nom + " ne peut pas être examiné."};
  if (!fs::is_directory(etat)) throw Impossible{nom + " n’est pas un dossier."};
  return dossier;
}

// A time limit given in seconds, decimals allowed, up to an hour; `Impossible` with the French
// sentence otherwise.
inline std::chrono::milliseconds delai(const std::string& valeur) {
  double secondes = 0;
  const auto [fin, erreur] =
      std::from_chars(valeur.data(), valeur.data() + valeur.size(), secondes);
  if (erreur != std::errc{} || fin != valeur.data() + valeur.size() || !(secondes > 0) ||
      secondes > 3600) {
    throw Impossible{"La valeur « " + host::printable(valeur) +
                     " » de --delai n’est pas un nombre de secondes entre 0 et 3600."};
  }
  return std::max(std::chrono::milliseconds{1},
                  std::chrono::milliseconds{std::llround(secondes * 1000)});
}

}  // namespace plateforme
