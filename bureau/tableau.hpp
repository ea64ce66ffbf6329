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

  friend bool operator==(const Instance&, const Instance&) = default;
};

// A widget as the bundle's catalogue offers it.
struct Offre {
  std::string kind;
  std::string nom;
  std::vector<host::WidgetFamily> familles;
};

// More widgets than a bundle offers, and longer names than a gallery shows: past these, an
// answer is not a catalogue.
inline constexpr std::size_t offresAuPlus = 64;
inline constexpr std::size_t texteAuPlus = 200;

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

// The French name of a size family: small, medium, large.
std::string_view nomFamille(host::WidgetFamily famille);

}  // namespace bureau
