#pragma once

#include <optional>
#include <string>

#include "host/instant.hpp"

namespace crm {

// The time of day, "HH:mm" on 24 hours in the current time zone; empty for an absent instant.
std::string heureCourte(std::optional<host::Instant> instant);

// When something happened: "HH:mm" for an instant of today by the local calendar, else "dd/MM"
// (never the year); absent for an absent instant. `maintenant` says what today is.
std::optional<std::string> quandCourt(std::optional<host::Instant> instant,
                                      host::Instant maintenant);
std::optional<std::string> quandCourt(std::optional<host::Instant> instant);

}  // namespace crm
