#pragma once

// Each entry's JSON form, as the bundle hands it to the host: the entry's fields under their own
// names, dates as UTC internet date-times, snapshot records as in the snapshot file, and a
// space widget's state as an object whose "cas" names its case.

#include <nlohmann/json.hpp>

#include "timeline/entree.hpp"
#include "timeline/entree_chiffre.hpp"
#include "timeline/entree_crm.hpp"

namespace crm {

nlohmann::ordered_json entryJson(const Entree& entree);
nlohmann::ordered_json entryJson(const EntreeCRM& entree);
nlohmann::ordered_json entryJson(const EntreeChiffre& entree);

}  // namespace crm
