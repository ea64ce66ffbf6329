#pragma once

// Each entry's JSON form, as the bundle hands it to the host: the entry's fields under their own
// names, dates as UTC internet date-times, snapshot records as in the snapshot file, and a
// space widget's state as an object whose "cas" names its case. Appended as compact text straight
// from the entry to the answer, so that a timeline never holds its snapshots as documents.

#include <string>

#include "timeline/entree.hpp"
#include "timeline/entree_chiffre.hpp"
#include "timeline/entree_crm.hpp"

namespace crm {

void entryJson(const Entree& entree, std::string& sortie);
void entryJson(const EntreeCRM& entree, std::string& sortie);
void entryJson(const EntreeChiffre& entree, std::string& sortie);

}  // namespace crm
