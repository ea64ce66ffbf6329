#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "model/instantane.hpp"
#include "model/refus.hpp"

namespace crm {

namespace Partage {

// "<home>/Library/Application Support/CRM-Korvane-Widgets/donnees.json", where home is the
// user database's entry for the real user id, else the HOME variable; computed on every call.
std::filesystem::path fichier();

}  // namespace Partage

// Files of this many bytes or more are refused unread.
inline constexpr std::size_t tailleRefusee = 512000;

// Reads and decodes the snapshot at `chemin`, or says why it cannot be used. Only a regular file
// (links followed) is read, never more than `tailleRefusee` bytes of it, and never blocking.
OuRefus<Instantane> lire(const std::filesystem::path& chemin);

// The snapshot read: the file at Partage::fichier(), absent when it is not a usable snapshot.
std::optional<Instantane> lireInstantane();

}  // namespace crm
