#pragma once

#include <string>
#include <variant>

namespace crm {

// Why a snapshot could not be used. The system only ever turns this into an absent snapshot;
// the detail serves those who write snapshot files.
enum class Probleme {
  fichierAbsent,
  pasUnFichier,  // a folder, a device, a pipe...
  illisible,
  tropGros,  // 512000 bytes or more
  pasJson,   // syntax, UTF-8, nesting, or a number no type can hold
  objetAttendu,
  tableauAttendu,
  texteAttendu,
  entierAttendu,  // a number with a fraction or an exponent is not an integer
  booleenAttendu,
  horsLimites,  // an integer beyond the signed 64-bit range
  manquant,     // a required key missing or null
  cleEnDouble,  // a record's key given twice, which makes its value ambiguous
  versionInconnue,
};

struct Refus {
  Probleme probleme;
  // Where, as a JSON path such as "espaces[2].chiffres[0].chiffre"; empty for the whole file.
  std::string chemin;

  friend bool operator==(const Refus&, const Refus&) = default;
};

template <class Resultat>
using OuRefus = std::variant<Resultat, Refus>;

}  // namespace crm
