#pragma once

#include <chrono>
#include <optional>

#include "host/instant.hpp"

namespace crm {

// Figures read more than this long ago are shown offline.
inline constexpr std::chrono::seconds seuilHorsLigne{1800};
// A timeline switches to offline this long after the reading time, one second past the threshold.
inline constexpr std::chrono::seconds delaiBascule = seuilHorsLigne + std::chrono::seconds{1};
// The host asks for a new timeline this long after each request.
inline constexpr std::chrono::seconds delaiRechargement{900};

// The offline rule: no reading time, or strictly more than `seuilHorsLigne` between the reading
// time and `a`. A reading time after `a` is not offline.
bool horsLigne(std::optional<host::Instant> releve, host::Instant a);

// When a timeline built at `maintenant` should switch to offline: the reading time plus
// `delaiBascule`, if there is a reading time and that instant is still to come.
std::optional<host::Instant> bascule(std::optional<host::Instant> releve, host::Instant maintenant);

}  // namespace crm
