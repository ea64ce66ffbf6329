#include "model/json.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "model/champs.hpp"

namespace crm {
namespace {

static_assert(rembourrageJson >= simdjson::SIMDJSON_PADDING);

using simdjson::ondemand::json_type;
using simdjson::ondemand::value;

// Where a value stands in the document: built on the stack while decoding, spelled out only
// when something is refused there.
struct Lieu {
  const Lieu* parent = nullptr;
  std::string_view cle;
  std::size_t indice = 0;

  // How many arrays and objects hold the value here.
  int conteneurs() const {
    int n = 0;
    for (const Lieu* l = parent; l != nullptr; l = l->parent) ++n;
    return n;
  }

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

[[noreturn]] void pasJson() {
  throw Rejet{Refus{Probleme::pasJson, {}}};
}

template <class T>
T verifie(simdjson::simdjson_result<T>&& resultat) {
  T sortie{};
  if (std::move(resultat).get(sortie)) pasJson();
  return sortie;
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

// A number exactly as JSON writes it: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?. simdjson
// parses numbers lazily, so a number nobody reads is checked here, whatever its size.
bool nombreJson(std::string_view texte) {
  std::size_t i = 0;
  const auto chiffres = [&] {
    const auto debut = i;
    while (i < texte.size() && texte[i] >= '0' && texte[i] <= '9') ++i;
    return i > debut;
  };
  if (i < texte.size() && texte[i] == '-') ++i;
  if (i < texte.size() && texte[i] == '0') {
    ++i;
  } else if (!chiffres()) {
    return false;
  }
  if (i < texte.size() && texte[i] == '.' && (++i, !chiffres())) return false;
  if (i < texte.size() && (texte[i] == 'e' || texte[i] == 'E')) {
    ++i;
    if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) ++i;
    if (!chiffres()) return false;
  }
  return i == texte.size();
}

inline std::string_view sansBlancFinal(std::string_view jeton) {
  auto n = jeton.size();
  while (n > 0 && (jeton[n - 1] == ' ' || jeton[n - 1] == '\t' || jeton[n - 1] == '\n' ||
                   jeton[n - 1] == '\r')) {
    --n;
  }
  return jeton.substr(0, n);
}

// The common integer, -?(0|[1-9][0-9]{0,17}): valid JSON and within the signed 64-bit range
// whatever its digits, so read in one pass; anything else takes the full checks.
bool entierCourt(std::string_view jeton, std::int64_t& sortie) {
  const bool negatif = !jeton.empty() && jeton[0] == '-';
  const auto chiffres = jeton.substr(negatif ? 1 : 0);
  if (chiffres.empty() || chiffres.size() > 18 || (chiffres[0] == '0' && chiffres.size() > 1)) {
    return false;
  }
  std::int64_t valeur = 0;
  for (const char c : chiffres) {
    if (c < '0' || c > '9') return false;
    valeur = valeur * 10 + (c - '0');
  }
  sortie = negatif ? -valeur : valeur;
  return true;
}

// A number's text as written; a value's is plain, the document's may fail.
std::string_view jeton(value& v) {
  return v.raw_json_token();
}
std::string_view jeton(simdjson::ondemand::document& d) {
  return verifie(d.raw_json_token());
}

// Nesting deeper than this many arrays and objects refuses the document: no record needs it,
// and the walk below is recursive.
constexpr int profondeurMaximale = 1024;

// Reads a value nobody asked for to its end, so that the whole document is valid JSON: keys and
// strings (escapes, surrogates), numbers of any size (grammar only), literals, nesting.
// `conteneurs` counts the arrays and objects that hold the value.
template <class Valeur>
void valider(Valeur& v, int conteneurs) {
  const auto type = verifie(v.type());
  if ((type == json_type::object || type == json_type::array) && conteneurs >= profondeurMaximale)
    pasJson();
  switch (type) {
    case json_type::object:
      for (auto champ : verifie(v.get_object())) {
        auto membre = verifie(std::move(champ));
        verifie(membre.unescaped_key());
        auto contenu = membre.value();
        valider(contenu, conteneurs + 1);
      }
      return;
    case json_type::array:
      for (auto element : verifie(v.get_array())) {
        auto contenu = verifie(std::move(element));
        valider(contenu, conteneurs + 1);
      }
      return;
    case json_type::string:
      verifie(v.get_string());
      return;
    case json_type::number:
      if (!nombreJson(sansBlancFinal(jeton(v)))) pasJson();
      return;
    case json_type::boolean:
      verifie(v.get_bool());
      return;
    case json_type::null:
      if (!verifie(v.is_null())) pasJson();
      return;
  }
  pasJson();
}

// A value of the wrong type: refused as such if it is valid JSON, else as not JSON.
template <class Valeur>
[[noreturn]] void malType(Valeur& v, Probleme probleme, const Lieu& lieu) {
  valider(v, lieu.conteneurs());
  rejeter(probleme, lieu);
}

// The value as a T, or the document refused: a value of another type, if valid JSON, as
// `probleme`. simdjson leaves a value of the wrong type unread, so it can still be checked.
template <class T, class Lire>
T obtenir(Lire&& lireValeur, value& v, Probleme probleme, const Lieu& lieu) {
  T sortie{};
  const auto erreur = lireValeur().get(sortie);
  if (erreur == simdjson::INCORRECT_TYPE) malType(v, probleme, lieu);
  if (erreur) pasJson();
  return sortie;
}

// A string's raw token runs from its opening quote to the next structural character, so its
// closing quote is the token's last character but blanks. Without a backslash, the text between
// the quotes is the string: copied once, never unescaped (the first stage already checked its
// UTF-8 and control characters).
void lire(value& v, std::string& sortie, const Lieu& lieu) {
  const auto brut = sansBlancFinal(v.raw_json_token());
  if (brut.size() >= 2 && brut.front() == '"') {
    const auto texte = brut.substr(1, brut.size() - 2);
    if (texte.find('\\') == std::string_view::npos) {
      sortie.assign(texte);
      return;
    }
  }
  sortie.assign(
      obtenir<std::string_view>([&] { return v.get_string(); }, v, Probleme::texteAttendu, lieu));
}

// An integer field takes an integer literal only: "1.0" and "1e2" are refused, since the file's
// writer never has a reason to write a count that way and a fraction would otherwise be lost.
void lire(value& v, std::int64_t& sortie, const Lieu& lieu) {
  const auto jeton = sansBlancFinal(crm::jeton(v));
  if (entierCourt(jeton, sortie)) return;
  if (jeton.empty() || (jeton[0] != '-' && (jeton[0] < '0' || jeton[0] > '9'))) {
    malType(v, Probleme::entierAttendu, lieu);
  }
  if (!nombreJson(jeton)) pasJson();
  if (jeton.find_first_of(".eE") != std::string_view::npos) rejeter(Probleme::entierAttendu, lieu);
  const auto [fin, erreur] = std::from_chars(jeton.data(), jeton.data() + jeton.size(), sortie);
  if (erreur != std::errc{} || fin != jeton.data() + jeton.size()) {
    rejeter(Probleme::horsLimites, lieu);
  }
}

void lire(value& v, bool& sortie, const Lieu& lieu) {
  sortie = obtenir<bool>([&] { return v.get_bool(); }, v, Probleme::booleenAttendu, lieu);
}

// Arrays are read into a scratch array of their element type, kept for the whole read, then
// moved into the record's array at its final size: one allocation per array instead of one per
// doubling. Nothing outlives the read. No record holds an array of its own type, so an element
// being read is never moved by its own elements' reading.
struct Brouillons {
  std::tuple<std::vector<EspaceWidget>, std::vector<ChiffreWidget>, std::vector<LigneWidget>,
             std::vector<AlerteWidget>>
      tableaux;
};

template <class T>
void lire(value& v, std::vector<T>& sortie, const Lieu& lieu, Brouillons& brouillons);
template <Enregistrement Record>
void lire(value& v, Record& sortie, const Lieu& lieu, Brouillons& brouillons);
template <class T>
void lire(value& v, T& sortie, const Lieu& lieu, Brouillons&) {
  lire(v, sortie, lieu);
}

// The first character of a value: enough to tell a null from anything else.
char premier(value& v) {
  return v.raw_json_token().front();
}

template <class T>
void lire(value& v, std::optional<T>& sortie, const Lieu& lieu, Brouillons& brouillons) {
  if (premier(v) == 'n' && verifie(v.is_null())) return;
  lire(v, sortie.emplace(), lieu, brouillons);
}

template <class T>
void lire(value& v, std::vector<T>& sortie, const Lieu& lieu, Brouillons& brouillons) {
  auto tableau = obtenir<simdjson::ondemand::array>([&] { return v.get_array(); }, v,
                                                    Probleme::tableauAttendu, lieu);
  auto& brouillon = std::get<std::vector<T>>(brouillons.tableaux);
  const auto debut = brouillon.size();
  std::size_t indice = 0;
  for (auto element : tableau) {
    auto membre = verifie(std::move(element));
    lire(membre, brouillon.emplace_back(), Lieu{&lieu, {}, indice++}, brouillons);
  }
  const auto premierLu = brouillon.begin() + static_cast<std::ptrdiff_t>(debut);
  sortie.assign(std::make_move_iterator(premierLu), std::make_move_iterator(brouillon.end()));
  brouillon.erase(premierLu, brouillon.end());
}

// A field's key as raw JSON text after its opening quote: the name then the closing quote, as
// two 8-byte words and their masks, so that a key is recognised by two loads and compares.
struct CleBrute {
  std::uint64_t mots[2] = {};
  std::uint64_t masques[2] = {};
};

constexpr CleBrute cleBrute(std::string_view nom) {
  // Evaluated at compile time only: a longer field name stops the build here.
  if (nom.size() >= 16) throw std::length_error("field name longer than 15 bytes");
  CleBrute cle;
  for (std::size_t i = 0; i <= nom.size(); ++i) {
    const auto octet = static_cast<std::uint8_t>(i < nom.size() ? nom[i] : '"');
    const auto decalage = 8 * (std::endian::native == std::endian::little ? i % 8 : 7 - i % 8);
    cle.mots[i / 8] |= std::uint64_t{octet} << decalage;
    cle.masques[i / 8] |= std::uint64_t{0xFF} << decalage;
  }
  return cle;
}

template <Enregistrement Record>
constexpr auto clesBrutes = std::apply(
    [](const auto&... champ) { return std::array{cleBrute(champ.cle)...}; }, champs<Record>);

// Whether the raw key at `brute` is `cle`. Reading 16 bytes there stays within the document or
// its padding.
inline bool estCle(const char* brute, const CleBrute& cle) {
  std::uint64_t mots[2];
  std::memcpy(mots, brute, sizeof mots);
  return (mots[0] & cle.masques[0]) == cle.mots[0] && (mots[1] & cle.masques[1]) == cle.mots[1];
}

// The key with its escapes undone, for a key whose raw text named no field: an escaped key may
// still name one. Unknown keys are rare, so scanning them again costs nothing that matters.
std::string_view cleDechiffree(simdjson::ondemand::field& champ) {
  const char* brute = champ.key().raw();
  const char* fin = brute;
  while (*fin != '"' && *fin != '\\') ++fin;
  if (*fin == '"') return {brute, static_cast<std::size_t>(fin - brute)};
  return verifie(champ.unescaped_key());
}

// Duplicate keys: a record's own key given twice is refused, because which value was meant is
// anyone's guess; duplicates among unknown keys are skipped like the keys themselves.
template <Enregistrement Record, class Valeur>
void lireObjet(Valeur& v, Record& sortie, const Lieu& lieu, Brouillons& brouillons) {
  if (verifie(v.type()) != json_type::object) malType(v, Probleme::objetAttendu, lieu);
  std::uint32_t vus = 0;
  for (auto element : verifie(v.get_object())) {
    auto champLu = verifie(std::move(element));
    const char* brute = champLu.key().raw();
    auto membre = champLu.value();
    const auto lireChamp = [&](auto&& nomme) {
      bool connu = false;
      pourChaqueChamp(champs<Record>, [&](const auto& champ, std::size_t indice) {
        if (connu || !nomme(indice, champ.cle)) return;
        connu = true;
        const Lieu ici{&lieu, champ.cle};
        const auto bit = std::uint32_t{1} << indice;
        if (vus & bit) rejeter(Probleme::cleEnDouble, ici);
        vus |= bit;
        auto& champSortie = sortie.*champ.membre;
        if constexpr (!estOptionnel<std::remove_cvref_t<decltype(champSortie)>>) {
          if (premier(membre) == 'n' && verifie(membre.is_null())) {
            rejeter(Probleme::manquant, ici);
          }
        }
        lire(membre, champSortie, ici, brouillons);
      });
      return connu;
    };
    if (lireChamp([&](std::size_t indice, std::string_view) {
          return estCle(brute, clesBrutes<Record>[indice]);
        })) {
      continue;
    }
    const auto cle = cleDechiffree(champLu);
    if (!lireChamp([&](std::size_t, std::string_view nom) { return nom == cle; })) {
      valider(membre, lieu.conteneurs() + 1);
    }
  }
  pourChaqueChamp(champs<Record>, [&](const auto& champ, std::size_t indice) {
    using Type = std::remove_cvref_t<decltype(sortie.*champ.membre)>;
    if (!estOptionnel<Type> && !(vus & (std::uint32_t{1} << indice))) {
      rejeter(Probleme::manquant, Lieu{&lieu, champ.cle});
    }
  });
}

template <Enregistrement Record>
void lire(value& v, Record& sortie, const Lieu& lieu, Brouillons& brouillons) {
  lireObjet(v, sortie, lieu, brouillons);
}

// A UTF-8 byte-order mark is skipped: some editors write one, and it carries no meaning.
std::string_view sansMarqueOrdre(std::string_view json) {
  constexpr std::string_view marque = "\xEF\xBB\xBF";
  if (json.starts_with(marque)) json.remove_prefix(marque.size());
  return json;
}

// simdjson's first stage checks UTF-8 and indexes the structure; the walk then decodes and
// checks everything else in reading order, so the first fault is the one reported; nothing may
// follow the top-level object.
template <class Record>
OuRefus<Record> decoderDocument(simdjson::padded_string_view json) {
  simdjson::ondemand::parser analyseur;
  try {
    auto document = verifie(analyseur.iterate(json));
    Record record;
    Brouillons brouillons;
    lireObjet(document, record, Lieu{}, brouillons);
    const char* suite = nullptr;
    if (document.current_location().get(suite) != simdjson::OUT_OF_BOUNDS) pasJson();
    return record;
  } catch (const Rejet& rejet) {
    return rejet.refus;
  }
}

// The value as JSON text, appended: written straight from the records, so that a snapshot is
// never held twice over as a document.
template <class T>
void ecrireJson(const T& valeur, std::string& sortie) {
  if constexpr (Enregistrement<T>) {
    sortie += '{';
    bool premier = true;
    pourChaqueChamp(champs<T>, [&](const auto& champ, std::size_t) {
      const auto& champValeur = valeur.*champ.membre;
      const auto membre = [&](const auto& v) {
        if (!premier) sortie += ',';
        premier = false;
        sortie += '"';
        sortie += champ.cle;  // the keys are the field table's own, plain ASCII
        sortie += "\":";
        ecrireJson(v, sortie);
      };
      if constexpr (estOptionnel<std::remove_cvref_t<decltype(champValeur)>>) {
        if (champValeur) membre(*champValeur);
      } else {
        membre(champValeur);
      }
    });
    sortie += '}';
  } else if constexpr (estTableau<T>) {
    sortie += '[';
    for (std::size_t i = 0; i < valeur.size(); ++i) {
      if (i > 0) sortie += ',';
      ecrireJson(valeur[i], sortie);
    }
    sortie += ']';
  } else if constexpr (std::is_same_v<T, std::string>) {
    ecrireTexte(valeur, sortie);
  } else if constexpr (std::is_same_v<T, bool>) {
    sortie += valeur ? "true" : "false";
  } else {
    static_assert(std::is_same_v<T, std::int64_t>);
    sortie += std::to_string(valeur);
  }
}

}  // namespace

template <class Record>
OuRefus<Record> decoder(std::string_view json) {
  const simdjson::padded_string copie(sansMarqueOrdre(json));
  return decoderDocument<Record>(copie);
}

template <class Record>
OuRefus<Record> decoderRembourre(std::string_view json) {
  const auto sansMarque = sansMarqueOrdre(json);
  return decoderDocument<Record>(simdjson::padded_string_view(sansMarque.data(), sansMarque.size(),
                                                              sansMarque.size() + rembourrageJson));
}

void ecrireTexte(const std::string& texte, std::string& sortie) {
  sortie += nlohmann::json(texte).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class Record>
std::string encoder(const Record& record) {
  std::string texte;
  ecrireJson(record, texte);
  return texte;
}

template <class Record>
void encoder(const Record& record, std::string& sortie) {
  ecrireJson(record, sortie);
}

#define CRM_ENREGISTREMENT(Record)                                     \
  template OuRefus<Record> decoder<Record>(std::string_view);          \
  template OuRefus<Record> decoderRembourre<Record>(std::string_view); \
  template std::string encoder<Record>(const Record&);                 \
  template void encoder<Record>(const Record&, std::string&);
CRM_ENREGISTREMENT(Instantane)
CRM_ENREGISTREMENT(EspaceWidget)
CRM_ENREGISTREMENT(ChiffreWidget)
CRM_ENREGISTREMENT(LigneWidget)
CRM_ENREGISTREMENT(AlerteWidget)
#undef CRM_ENREGISTREMENT

}  // namespace crm
