#pragma once

// What `hote-widgets` makes of the extension's answers, for more than one command: an answer that
// must have its form, an answer printed as JSON, and a widget's timeline as the host asks for it.

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "plateforme/client.hpp"
#include "plateforme/impossible.hpp"
#include "plateforme/session.hpp"

namespace hote {

// What an answer must be, else the extension is not telling a bundle's truth.
template <class Valeur>
Valeur exige(std::optional<Valeur> lu) {
  if (!lu) throw plateforme::Impossible{plateforme::formeInattendue};
  return std::move(*lu);
}

// An answer on the standard output, indented, its texts made printable.
void imprimer(const nlohmann::ordered_json& reponse);

// A widget's timeline as the host shows it: with the catalogue's default choice for a
// configurable widget (absent when the catalogue offers none), and its dated entries.
struct Chronologie {
  std::optional<std::string> choix;
  plateforme::ChronologieDatee datee;
};

// Asks `choix` for a configurable widget, then the timeline with its default. `surLeDefaut`
// hears the default (absent: none in the catalogue) before the timeline is asked.
Chronologie chronologieDe(
    plateforme::Session& session, const plateforme::Offre& offre,
    const std::function<void(const std::optional<plateforme::Choix>&)>& surLeDefaut = {});

}  // namespace hote
