#pragma once

// What the platform's programs share of their command lines: help in French, and the time an
// extension is given to answer.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/affichage.hpp"
#include "platform/bac_a_sable.hpp"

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

// A time limit given in seconds, decimals allowed, up to an hour; `Impossible` with the French
// sentence otherwise.
inline std::chrono::milliseconds delai(const std::string& valeur) {
  double secondes = 0;
  const auto [fin, erreur] =
      std::from_chars(valeur.data(), valeur.data() + valeur.size(), secondes);
  if (erreur != std::errc{} || fin != valeur.data() + valeur.size() || !(secondes > 0) ||
      secondes > 3600) {
    throw Impossible{"La valeur « " + affichable(valeur) +
                     " » de --delai n’est pas un nombre de secondes entre 0 et 3600."};
  }
  return std::max(std::chrono::milliseconds{1},
                  std::chrono::milliseconds{std::llround(secondes * 1000)});
}

}  // namespace plateforme
