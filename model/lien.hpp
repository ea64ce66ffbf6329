#pragma once

#include <optional>
#include <string_view>

#include "host/url.hpp"

namespace crm::Partage {

// The deep link that opens the CRM application at `chemin`: "crm-korvane://ouvrir?chemin="
// and the percent-encoded path, the root "/" standing for any path that is absent or does not
// begin with a single "/". Never fails.
host::URL lien(std::optional<std::string_view> chemin);

}  // namespace crm::Partage
