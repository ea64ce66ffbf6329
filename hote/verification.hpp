#pragma once

// `hote-widgets verifier`: a snapshot file checked by the system's own reading.

#include <filesystem>

namespace hote {

// Checks a snapshot file; true when it is usable. In French for a person, or as one JSON object
// for a program (the CRM's own tests).
bool verifier(const std::filesystem::path& fichier, bool enJson);

}  // namespace hote
