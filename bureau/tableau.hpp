#pragma once

// The widgets a board holds, in the order the user placed them: each a kind, a size family and,
// for a configurable widget, the chosen entity's identifier.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/environment.hpp"
#include "plateforme/client.hpp"

namespace bureau {

struct Instance {
  std::string kind;
  host::WidgetFamily famille = host::WidgetFamily::systemMedium;
  std::optional<std::string> choix;
  // The chosen entity's title when it was chosen, shown by the editor once the catalogue no
  // longer holds it.
  std::optional<std::string> titre = std::nullopt;

  friend bool operator==(const Instance&, const Instance&) = default;
};

// The catalogue as the protocol client reads it (plateforme/client.hpp).
using plateforme::descriptionAuPlus;
using plateforme::lireCatalogue;
using plateforme::nomFamille;
using plateforme::Offre;
using plateforme::offresAuPlus;
using plateforme::texteAuPlus;

// "KIND", "KIND:FAMILLE" or "KIND:FAMILLE:CHOIX" (the choice is the rest of the text, colons
// included), FAMILLE one of small, medium, large; checked against the catalogue. Without a
// family, the widget's medium size where it has one, else its first. Throws `Refus` with the
// French sentence.
struct Refus {
  std::string phrase;
};
Instance lireInstance(std::string_view texte, const std::vector<Offre>& catalogue);

// A board of every widget of the catalogue, in its order, each in its default size.
std::vector<Instance> tableauParDefaut(const std::vector<Offre>& catalogue);

// Leaves out of a stored board the widgets the catalogue no longer offers in their size: the
// French sentence for each, for the journal.
std::vector<std::string> retenirOfferts(std::vector<Instance>& instances,
                                        const std::vector<Offre>& catalogue);

}  // namespace bureau
