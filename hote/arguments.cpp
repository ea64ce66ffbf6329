/*
 * Checks values typed on the command line, throwing `Echec` with a French sentence that quotes the
 * refused value through `host::printable`.
 */
#include "hote/arguments.hpp"

#include <charconv>

#include "host/printable.hpp"

namespace hote {

// Returns the argument itself, not a copy: the caller's string must outlive the result.
const std::string& texte(const std::string& valeur) {
  if (!host::validUtf8(valeur)) {
    throw Echec{"L’argument « " + host::printable(valeur) + " » n’est pas du texte UTF-8 valide."};
  }
  return valeur;
}

plateforme::Source requeteConnue(const std::string& requete) {
  const auto source = plateforme::sourceNommee(requete);
  if (!source) {
    throw Echec{"Requête inconnue : « " + host::printable(requete) +
                " » (placeholder, snapshot ou timeline)."};
  }
  return *source;
}

int entier(const std::string& valeur, const char* option) {
  int nombre = 0;
  const auto [fin, erreur] = std::from_chars(valeur.data(), valeur.data() + valeur.size(), nombre);
  // `from_chars` stops at the first non-digit, so "12x" gives 12 but is refused by `fin`; empty or
  // overflowing text sets `erreur`.
  if (erreur != std::errc{} || fin != valeur.data() + valeur.size() || nombre < 0) {
    throw Echec{"La valeur « " + host::printable(valeur) + " » de " + option +
                " n’est pas un nombre entier positif ou nul."};
  }
  return nombre;
}

}  // namespace hote
