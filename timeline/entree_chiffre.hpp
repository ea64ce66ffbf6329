#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/instant.hpp"
#include "model/instantane.hpp"
#include "timeline/entree_crm.hpp"

namespace crm {

// The figure widget's entry: a CRM entry and the identifier of the chosen figure.
struct EntreeChiffre {
  host::Instant date;
  EntreeCRM crm;
  std::optional<std::string> choix;
};

// A figure found in a snapshot, with the space that holds it.
struct ChiffreTrouve {
  EspaceWidget espace;
  ChiffreWidget chiffre;

  friend bool operator==(const ChiffreTrouve&, const ChiffreTrouve&) = default;
};

// The figure whose identifier is `choix`, else the first figure of the first space that has
// one; the overview space never supplies a figure. Absent when no space has a figure.
std::optional<ChiffreTrouve> chiffreTrouve(const std::optional<Instantane>& instantane,
                                           std::optional<std::string_view> choix);

}  // namespace crm
