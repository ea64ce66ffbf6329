#pragma once

#include <optional>
#include <string>

#include "host/instant.hpp"
#include "timeline/entree_crm.hpp"

namespace crm {

// Connected: the entry has a snapshot, and the application is linked to the user's account.
bool estRelie(const EntreeCRM& entree);

// Discreet: a snapshot in discreet mode, never the sample entry.
bool estDiscret(const EntreeCRM& entree);

// The reading time of the entry's snapshot, read anew at every rendering.
std::optional<host::Instant> releveDe(const EntreeCRM& entree);

// "Hors ligne", with " · " and the time of day of the reading time when there is one.
std::string texteHorsLigne(std::optional<host::Instant> releve);

}  // namespace crm
