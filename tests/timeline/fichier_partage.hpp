#pragma once

// The snapshot file the system reads, written by the tests. They run in a sandbox whose home is
// an empty tmpfs with a folder of their own mounted as the shared folder; every write first
// checks that, so that no test ever touches a real user's snapshot.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/instant.hpp"
#include "model/instantane.hpp"

namespace crm::test {

// Replaces the file at once (a new file renamed over the old one).
void ecrireFichier(std::string_view contenu);
void ecrireFichier(const Instantane& instantane);
// Rewrites the file in place: a reader may see it empty or half written.
void reecrireSurPlace(std::string_view contenu);
void effacerFichier();

// A connected snapshot of these spaces, read at `releve` when given.
Instantane instantane(std::vector<EspaceWidget> espaces,
                      std::optional<host::Instant> releve = std::nullopt);

EspaceWidget espace(std::string code, std::vector<std::string> chiffres = {},
                    std::string libelle = "");

}  // namespace crm::test
