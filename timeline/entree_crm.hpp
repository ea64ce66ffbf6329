#pragma once

#include <optional>
#include <vector>

#include "host/instant.hpp"
#include "model/instantane.hpp"

namespace crm {

// The entry of the alerts, spaces and programme widgets: the whole snapshot as read, each view
// deciding what to show of it.
struct EntreeCRM {
  host::Instant date;
  std::optional<Instantane> instantane;  // absent without a usable snapshot
  bool exemple = false;                  // true only for `exempleCRM()`

  // Never for the sample; always without a snapshot or a reading time; otherwise strictly more
  // than 1800 s between the reading time and `date`.
  bool horsLigne() const;
};

// The sample entry: the sample snapshot, dated when first used, the same for the whole process.
const EntreeCRM& exempleCRM();

// The entry now and, while the snapshot is fresh, one more when it goes stale.
// The snapshot is taken by value: the last entry keeps it, the other holds a copy.
std::vector<EntreeCRM> entreesCRM(std::optional<Instantane> instantane);
std::vector<EntreeCRM> entreesCRM(std::optional<Instantane> instantane, host::Instant maintenant);

}  // namespace crm
