#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crm {

// One figure of a space.
struct ChiffreWidget {
  std::string libelle;
  std::int64_t chiffre = 0;
  std::optional<std::string> lien;
  std::optional<bool> alerte;

  friend bool operator==(const ChiffreWidget&, const ChiffreWidget&) = default;
};

// One space of the CRM; its colours are colour texts such as "#0B7A4B".
struct EspaceWidget {
  std::string code;
  std::string libelle;
  std::string couleur;
  std::string fonce;
  std::string pale;
  std::vector<ChiffreWidget> chiffres;

  friend bool operator==(const EspaceWidget&, const EspaceWidget&) = default;

  // The code of the overview space, which some lists leave out.
  static constexpr std::string_view codeEnsemble = "ensemble";

  // The overview space, code "ensemble".
  static const EspaceWidget& exemple();
  static const std::vector<EspaceWidget>& exemples();
};

// One line of today's programme; `heure` is shown as written, never parsed.
struct LigneWidget {
  std::optional<std::string> heure;
  std::string titre;
  std::optional<std::string> detail;
  std::optional<std::string> lien;
  std::optional<bool> fait;

  friend bool operator==(const LigneWidget&, const LigneWidget&) = default;

  static const std::vector<LigneWidget>& exemples();
};

// One alert; `le` is a date text.
struct AlerteWidget {
  std::string titre;
  std::optional<std::string> detail;
  std::optional<std::string> le;
  std::optional<std::string> lien;
  std::optional<bool> lue;

  friend bool operator==(const AlerteWidget&, const AlerteWidget&) = default;

  static const std::vector<AlerteWidget>& exemples();
};

// The snapshot the CRM application writes; `misAJourLe` is a date text.
struct Instantane {
  std::int64_t version = 0;
  bool relie = false;
  std::optional<bool> discret;
  std::optional<std::string> misAJourLe;
  std::optional<std::vector<EspaceWidget>> espaces;
  std::optional<std::vector<LigneWidget>> programme;
  std::optional<std::vector<AlerteWidget>> alertes;
  std::optional<std::int64_t> nonLues;

  static const Instantane& exemple();
};

}  // namespace crm

template <>
struct std::hash<crm::ChiffreWidget> {
  std::size_t operator()(const crm::ChiffreWidget&) const noexcept;
};
template <>
struct std::hash<crm::EspaceWidget> {
  std::size_t operator()(const crm::EspaceWidget&) const noexcept;
};
template <>
struct std::hash<crm::LigneWidget> {
  std::size_t operator()(const crm::LigneWidget&) const noexcept;
};
template <>
struct std::hash<crm::AlerteWidget> {
  std::size_t operator()(const crm::AlerteWidget&) const noexcept;
};
