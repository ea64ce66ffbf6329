#pragma once

// The widgets a board holds, in the order the user placed them: each a kind, a size family and,
// for a configurable widget, the chosen entity's identifier.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/environment.hpp"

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

// A widget as the bundle's catalogue offers it.
struct Offre {
  std::string kind;
  std::string nom;
  std::vector<host::WidgetFamily> familles;
  std::string description = {};
  // A configurable widget's intent title and parameter title; absent for the others.
  std::optional<std::string> intention = std::nullopt;
  std::optional<std::string> parametre = std::nullopt;
};

// More widgets than a bundle offers, and longer names than a gallery shows: past these, an
// answer is not a catalogue.
inline constexpr std::size_t offresAuPlus = 64;
inline constexpr std::size_t texteAuPlus = 200;
inline constexpr std::size_t descriptionAuPlus = 1000;

// The catalogue answer read; absent when it does not have the catalogue's form.
std::optional<std::vector<Offre>> lireCatalogue(const nlohmann::json& reponse);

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

// The French name of a size family: small, medium, large.
std::string_view nomFamille(host::WidgetFamily famille);

}  // namespace bureau
