#pragma once

#include <optional>
#include <string_view>

#include "host/instant.hpp"

namespace crm {

// The reading-time parse of a date text: an internet date-time such as 2025-03-14T08:30:00Z or
// 2025-03-14T09:30:00.5+01:00, with or without fractional seconds (kept to the microsecond).
// Absent for an absent text, for an instant outside the years 0000 to 9999 in UTC, and for
// anything else.
std::optional<host::Instant> lireDate(std::optional<std::string_view> texte);

}  // namespace crm
