/*
 * Reads a snapshot file once, then reports either its refusal or a tally of its contents.
 * `crm::lire` gives one of two results, so the refusal is handled first and returns early; past
 * that point the snapshot is there to be counted. Counts and freshness are worked out ahead of
 * both output forms, so the French sentence and the JSON object agree. The returned boolean rests
 * on the reading alone: a snapshot that is offline or not linked to the account is still valid.
 */
#include "hote/verification.hpp"

#include <iostream>
#include <nlohmann/json.hpp>

#include "host/instant.hpp"
#include "host/printable.hpp"
#include "model/date.hpp"
#include "model/heure.hpp"
#include "model/lecture.hpp"
#include "timeline/fraicheur.hpp"

namespace hote {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What a problem is called for programs (`verifier --json`), and what it means, in French.
struct Explication {
  const char* code;
  // A fragment with no capital and no full stop, because `verifier` sets it after a colon and may
  // add the path of the fault before closing the sentence.
  const char* phrase;
};

Explication explication(crm::Probleme probleme) {
  using crm::Probleme;
  // There is no `default`, so a compiler can warn when a new `Probleme` has no case here; the
  // return after the switch answers for a value that matches none.
  switch (probleme) {
    case Probleme::fichierAbsent:
      return {"fichierAbsent", "le fichier n’existe pas"};
    case Probleme::pasUnFichier:
      return {"pasUnFichier", "ce n’est pas un fichier ordinaire"};
    case Probleme::illisible:
      return {"illisible", "le fichier ne peut pas être lu"};
    case Probleme::tropGros:
      // The bound is written out in the sentence, so a change to the reader's limit has to be
      // repeated here.
      return {"tropGros", "le fichier fait 512000 octets ou plus"};
    case Probleme::pasJson:
      return {"pasJson", "ce n’est pas du JSON valide en UTF-8"};
    case Probleme::objetAttendu:
      return {"objetAttendu", "un objet est attendu"};
    case Probleme::tableauAttendu:
      return {"tableauAttendu", "un tableau est attendu"};
    case Probleme::texteAttendu:
      return {"texteAttendu", "un texte est attendu"};
    case Probleme::entierAttendu:
      return {"entierAttendu", "un nombre entier est attendu"};
    case Probleme::booleenAttendu:
      return {"booleenAttendu", "true ou false est attendu"};
    case Probleme::horsLimites:
      return {"horsLimites", "l’entier dépasse les 64 bits signés"};
    case Probleme::manquant:
      return {"manquant", "la clé obligatoire manque ou vaut null"};
    case Probleme::cleEnDouble:
      return {"cleEnDouble", "la clé est donnée deux fois"};
    case Probleme::versionInconnue:
      return {"versionInconnue", "seule la version 1 est acceptée"};
  }
  return {"refuse", "le fichier est refusé"};
}

// French keeps the singular for zero: 0 gives "0 espace", 1 gives "1 espace" and 2 gives "2
// espaces".
std::string pluriel(std::size_t n, const std::string& singulier, const std::string& plurielTexte) {
  return std::to_string(n) + " " + (n > 1 ? plurielTexte : singulier);
}

}  // namespace

// Checks a snapshot file by the system's own reading; true when it is usable. In French for a
// person, or as one JSON object for a program (the CRM's own tests).
bool verifier(const fs::path& fichier, bool enJson) {
  const auto lu = crm::lire(fichier);
  if (const auto* refus = std::get_if<crm::Refus>(&lu)) {
    const auto [code, phrase] = explication(refus->probleme);
    if (enJson) {
      // A file name may hold bytes that are not UTF-8; the `replace` handler keeps `dump` from
      // throwing on them.
      std::cout << host::printableJson(Json{
                       {"valide", false},
                       {"fichier", fichier.string()},
                       {"probleme", code},
                       {"chemin", refus->chemin},
                       {"explication",
                        phrase}}.dump(2, ' ', false, Json::error_handler_t::replace))
                << "\n";
      return false;
    }
    // An empty `chemin` means there is no place in the file to name, so " en " is left out with
    // it.
    std::cout << "Instantané refusé (" << host::printable(fichier.string()) << ") : " << phrase
              << (refus->chemin.empty() ? "" : " en " + refus->chemin) << ".\n";
    return false;
  }
  const auto& instantane = std::get<crm::Instantane>(lu);
  std::size_t chiffres = 0;
  // An absent list is walked as an empty one. Two spaces holding 4 and 1 figures add up to 5.
  for (const auto& espace : instantane.espaces.value_or(std::vector<crm::EspaceWidget>{})) {
    chiffres += espace.chiffres.size();
  }
  // Absent and empty lists both count as 0 in the report, here and in the two counts below.
  const auto espaces = instantane.espaces ? instantane.espaces->size() : 0;
  const auto lignes = instantane.programme ? instantane.programme->size() : 0;
  const auto alertes = instantane.alertes ? instantane.alertes->size() : 0;
  // A missing or unreadable date does not make the file invalid: `releve` is then absent, and the
  // JSON gives `releveLe` as null.
  const auto releve = crm::lireDate(instantane.misAJourLe);
  const bool horsLigne = crm::horsLigne(releve, host::now());
  if (enJson) {
    std::cout << host::printableJson(Json{
                     {"valide", true},
                     {"fichier", fichier.string()},
                     {"espaces", espaces},
                     {"chiffres", chiffres},
                     {"lignesDeProgramme", lignes},
                     {"alertes", alertes},
                     {"releveLe", releve ? Json(host::formatInternetDateTime(*releve)) : Json()},
                     {"horsLigne", horsLigne},
                     {"relie",
                      instantane.relie}}.dump(2, ' ', false, Json::error_handler_t::replace))
              << "\n";
    return true;
  }
  std::cout << "Instantané valide : " << pluriel(espaces, "espace", "espaces") << ", "
            << pluriel(chiffres, "chiffre", "chiffres") << ", "
            << pluriel(lignes, "ligne de programme", "lignes de programme") << ", "
            << pluriel(alertes, "alerte", "alertes");
  // This branch says "hors ligne" without looking at `horsLigne`, so it must stay in step with
  // what `crm::horsLigne` answers for an absent date.
  if (!releve) {
    std::cout << " ; sans date de relevé lisible, il s’affiche hors ligne";
  } else {
    std::cout << " ; relevé à " << crm::heureCourte(releve) << ", "
              << (horsLigne ? "déjà hors ligne" : "à jour");
  }
  // The sentence is built in pieces, and its full stop comes only here, after the last optional
  // part.
  std::cout << (instantane.relie ? "" : " ; l’application n’est pas reliée au compte") << ".\n";
  return true;
}

}  // namespace hote
