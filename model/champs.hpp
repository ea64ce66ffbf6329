/*
 * Pairs JSON keys with pointers to the members they name, in one compile-time tuple per record
 * type. Code that walks a record takes `champs<Record>` and applies each `membre` to an instance;
 * the traits below let it tell optional and array members from the rest. The primary template is
 * null, and `Enregistrement` rests on that: a type becomes a record by gaining a specialization.
 */
#pragma once

// The JSON key of each field of each record, in field order. Decoding, encoding and hashing
// all walk these tables, so a record's fields are listed once.

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "model/instantane.hpp"

namespace crm {

template <class Record, class Type>
struct Champ {
  // A view that owns nothing: the tables give it string literals, which last as long as the
  // program.
  std::string_view cle;
  Type Record::*membre;
};
// Clang 14 deduces no aggregate's template arguments on its own.
template <class Record, class Type>
Champ(std::string_view, Type Record::*) -> Champ<Record, Type>;

// A specialization must be declared before the first use of `champs` for its type.
template <class Record>
inline constexpr auto champs = nullptr;

template <>
inline constexpr auto champs<ChiffreWidget> = std::tuple{
    Champ{"libelle", &ChiffreWidget::libelle},
    Champ{"chiffre", &ChiffreWidget::chiffre},
    Champ{"lien", &ChiffreWidget::lien},
    Champ{"alerte", &ChiffreWidget::alerte},
};

template <>
inline constexpr auto champs<EspaceWidget> = std::tuple{
    Champ{"code", &EspaceWidget::code},       Champ{"libelle", &EspaceWidget::libelle},
    Champ{"couleur", &EspaceWidget::couleur}, Champ{"fonce", &EspaceWidget::fonce},
    Champ{"pale", &EspaceWidget::pale},       Champ{"chiffres", &EspaceWidget::chiffres},
};

template <>
inline constexpr auto champs<LigneWidget> = std::tuple{
    Champ{"heure", &LigneWidget::heure},   Champ{"titre", &LigneWidget::titre},
    Champ{"detail", &LigneWidget::detail}, Champ{"lien", &LigneWidget::lien},
    Champ{"fait", &LigneWidget::fait},
};

template <>
inline constexpr auto champs<AlerteWidget> = std::tuple{
    Champ{"titre", &AlerteWidget::titre}, Champ{"detail", &AlerteWidget::detail},
    Champ{"le", &AlerteWidget::le},       Champ{"lien", &AlerteWidget::lien},
    Champ{"lue", &AlerteWidget::lue},
};

// A field added to `Instantane` needs an entry here, or the walks pass over it.
template <>
inline constexpr auto champs<Instantane> = std::tuple{
    Champ{"version", &Instantane::version}, Champ{"relie", &Instantane::relie},
    Champ{"discret", &Instantane::discret}, Champ{"misAJourLe", &Instantane::misAJourLe},
    Champ{"espaces", &Instantane::espaces}, Champ{"programme", &Instantane::programme},
    Champ{"alertes", &Instantane::alertes}, Champ{"nonLues", &Instantane::nonLues},
};

// Matches the bare type only: a const or reference type gives false, so strip those first.
// `estTableau` works the same way.
template <class T>
inline constexpr bool estOptionnel = false;
template <class T>
inline constexpr bool estOptionnel<std::optional<T>> = true;

template <class T>
inline constexpr bool estTableau = false;
template <class T>
inline constexpr bool estTableau<std::vector<T>> = true;

// `EspaceWidget` satisfies this through its tuple; `int` falls back to the null primary and does
// not.
template <class Record>
concept Enregistrement = !std::is_null_pointer_v<std::remove_cvref_t<decltype(champs<Record>)>>;

}  // namespace crm
