#include "model/json.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <simdjson.h>

#include "model/champs.hpp"

namespace crm {
namespace {

static_assert(rembourrageJson >= simdjson::SIMDJSON_PADDING);

using simdjson::dom::element;
using simdjson::dom::element_type;

// Where a value stands in the document: built on the stack while decoding, spelled out only
// when something is refused there.
struct Lieu {
  const Lieu* parent = nullptr;
  std::string_view cle;
  std::size_t indice = 0;

  std::string chemin() const {
    std::vector<const Lieu*> suite;
    for (const Lieu* l = this; l->parent != nullptr; l = l->parent) suite.push_back(l);
    std::string texte;
    for (auto it = suite.rbegin(); it != suite.rend(); ++it) {
      if ((*it)->cle.empty()) {
        texte += '[' + std::to_string((*it)->indice) + ']';
      } else {
        if (!texte.empty()) texte += '.';
        texte += (*it)->cle;
      }
    }
    return texte;
  }
};

// Thrown inside the decoder only, to leave a document at its first fault; never escapes it.
struct Rejet {
  Refus refus;
};

[[noreturn]] void rejeter(Probleme probleme, const Lieu& lieu) {
  throw Rejet{Refus{probleme, lieu.chemin()}};
}

template <class Tuple, class Fn>
void pourChaqueChamp(const Tuple& liste, Fn&& fn) {
  std::apply(
      [&](const auto&... champ) {
        std::size_t indice = 0;
        (fn(champ, indice++), ...);
      },
      liste);
}

void lire(element valeur, std::string& sortie, const Lieu& lieu) {
  std::string_view texte;
  if (valeur.get_string().get(texte)) rejeter(Probleme::texteAttendu, lieu);
  sortie.assign(texte);
}

// An integer field takes an integer literal only: "1.0" and "1e2" are refused, since the file's
// writer never has a reason to write a count that way and a fraction would otherwise be lost.
void lire(element valeur, std::int64_t& sortie, const Lieu& lieu) {
  switch (valeur.type()) {
    case element_type::INT64:
      sortie = valeur.get_int64().value_unsafe();
      return;
    case element_type::UINT64:
      rejeter(Probleme::horsLimites, lieu);
    default:
      rejeter(Probleme::entierAttendu, lieu);
  }
}

void lire(element valeur, bool& sortie, const Lieu& lieu) {
  if (valeur.get_bool().get(sortie)) rejeter(Probleme::booleenAttendu, lieu);
}

template <class T>
void lire(element valeur, std::vector<T>& sortie, const Lieu& lieu);
template <Enregistrement Record>
void lire(element valeur, Record& sortie, const Lieu& lieu);

template <class T>
void lire(element valeur, std::optional<T>& sortie, const Lieu& lieu) {
  if (valeur.is_null()) return;
  lire(valeur, sortie.emplace(), lieu);
}

template <class T>
void lire(element valeur, std::vector<T>& sortie, const Lieu& lieu) {
  simdjson::dom::array tableau;
  if (valeur.get_array().get(tableau)) rejeter(Probleme::tableauAttendu, lieu);
  sortie.reserve(tableau.size());
  std::size_t indice = 0;
  for (element membre : tableau) {
    lire(membre, sortie.emplace_back(), Lieu{&lieu, {}, indice++});
  }
}

// Duplicate keys: a record's own key given twice is refused, because which value was meant is
// anyone's guess; duplicates among unknown keys are skipped like the keys themselves.
template <Enregistrement Record>
void lire(element valeur, Record& sortie, const Lieu& lieu) {
  simdjson::dom::object objet;
  if (valeur.get_object().get(objet)) rejeter(Probleme::objetAttendu, lieu);

  std::uint32_t vus = 0;
  for (const auto [cle, membre] : objet) {
    pourChaqueChamp(champs<Record>, [&](const auto& champ, std::size_t indice) {
      if (champ.cle != cle) return;
      const Lieu ici{&lieu, champ.cle};
      const auto bit = std::uint32_t{1} << indice;
      if (vus & bit) rejeter(Probleme::cleEnDouble, ici);
      vus |= bit;
      auto& champSortie = sortie.*champ.membre;
      if constexpr (!estOptionnel<std::remove_cvref_t<decltype(champSortie)>>) {
        if (membre.is_null()) rejeter(Probleme::manquant, ici);
      }
      lire(membre, champSortie, ici);
    });
  }
  pourChaqueChamp(champs<Record>, [&](const auto& champ, std::size_t indice) {
    using Type = std::remove_cvref_t<decltype(sortie.*champ.membre)>;
    if (!estOptionnel<Type> && !(vus & (std::uint32_t{1} << indice))) {
      rejeter(Probleme::manquant, Lieu{&lieu, champ.cle});
    }
  });
}

// A UTF-8 byte-order mark is skipped: some editors write one, and it carries no meaning.
std::string_view sansMarqueOrdre(std::string_view json) {
  constexpr std::string_view marque = "\xEF\xBB\xBF";
  if (json.starts_with(marque)) json.remove_prefix(marque.size());
  return json;
}

template <class Record>
OuRefus<Record> decoderDocument(std::string_view json, bool rembourre) {
  json = sansMarqueOrdre(json);
  simdjson::dom::parser analyseur;
  element racine;
  const auto erreur = rembourre ? analyseur.parse(json.data(), json.size(), false).get(racine)
                                : analyseur.parse(json.data(), json.size(), true).get(racine);
  if (erreur) return Refus{Probleme::pasJson, {}};
  try {
    Record record;
    lire(racine, record, Lieu{});
    return record;
  } catch (const Rejet& rejet) {
    return rejet.refus;
  }
}

template <class T>
nlohmann::ordered_json versJson(const T& valeur) {
  if constexpr (Enregistrement<T>) {
    auto objet = nlohmann::ordered_json::object();
    pourChaqueChamp(champs<T>, [&](const auto& champ, std::size_t) {
      const auto& champValeur = valeur.*champ.membre;
      if constexpr (estOptionnel<std::remove_cvref_t<decltype(champValeur)>>) {
        if (champValeur) objet[std::string(champ.cle)] = versJson(*champValeur);
      } else {
        objet[std::string(champ.cle)] = versJson(champValeur);
      }
    });
    return objet;
  } else if constexpr (estTableau<T>) {
    auto tableau = nlohmann::ordered_json::array();
    for (const auto& element : valeur) tableau.push_back(versJson(element));
    return tableau;
  } else {
    return valeur;
  }
}

}  // namespace

template <class Record>
OuRefus<Record> decoder(std::string_view json) {
  return decoderDocument<Record>(json, false);
}

template <class Record>
OuRefus<Record> decoderRembourre(std::string_view json) {
  return decoderDocument<Record>(json, true);
}

template <class Record>
nlohmann::ordered_json encoder(const Record& record) {
  return versJson(record);
}

#define CRM_ENREGISTREMENT(Record)                                     \
  template OuRefus<Record> decoder<Record>(std::string_view);          \
  template OuRefus<Record> decoderRembourre<Record>(std::string_view); \
  template nlohmann::ordered_json encoder<Record>(const Record&);
CRM_ENREGISTREMENT(Instantane)
CRM_ENREGISTREMENT(EspaceWidget)
CRM_ENREGISTREMENT(ChiffreWidget)
CRM_ENREGISTREMENT(LigneWidget)
CRM_ENREGISTREMENT(AlerteWidget)
#undef CRM_ENREGISTREMENT

}  // namespace crm
