// The built-in samples, shown where no snapshot of the user can be: each is built once, on first
// use, and never changed afterwards.

#include "model/instantane.hpp"

namespace crm {
namespace {

// The values fill `EspaceWidget` by position, and the first five are all strings, so two swapped
// arguments would still compile.
EspaceWidget espace(std::string code, std::string libelle, std::string couleur, std::string fonce,
                    std::string pale, std::vector<ChiffreWidget> chiffres) {
  return {std::move(code),  std::move(libelle), std::move(couleur),
          std::move(fonce), std::move(pale),    std::move(chiffres)};
}

// Sample figures carry no link, and raise an alert only when the caller asks for it.
ChiffreWidget chiffre(std::string libelle, std::int64_t valeur, bool alerte = false) {
  return {std::move(libelle), valeur, std::nullopt, alerte};
}

}  // namespace

// The static local is initialized once, even with concurrent first calls, and the returned
// reference stays valid until the program ends.
const EspaceWidget& EspaceWidget::exemple() {
  static const EspaceWidget ensemble =
      espace(std::string(codeEnsemble), "Vue d'ensemble", "#0B7A4B", "#08372A", "#F3F6F1",
             {
                 chiffre("Fiches à confirmer", 7),
                 chiffre("Poses cette semaine", 12),
                 chiffre("SAV ouverts", 4),
                 chiffre("À encaisser", 9),
             });
  return ensemble;
}

// The overall space is not among these; `Instantane::exemple` puts it in front of them.
const std::vector<EspaceWidget>& EspaceWidget::exemples() {
  static const std::vector<EspaceWidget> espaces{
      espace("confirmation", "Confirmation", "#2563C9", "#1D3F7A", "#BFD0F0",
             {chiffre("À confirmer", 7)}),
      espace("installation", "Installation", "#D9730D", "#7A3C05", "#F3CFA8",
             {chiffre("Poses à planifier", 5)}),
      espace("sav", "SAV", "#0E7A7A", "#0A4A4A", "#B5DADA", {chiffre("SAV à traiter", 3, true)}),
      espace("console", "Console DEV", "#2F3B35", "#1B2621", "#C3CCC7",
             {chiffre("Configuration à corriger", 0)}),
  };
  return espaces;
}

// Each row is time, title, detail, link and done flag, in field order.
const std::vector<LigneWidget>& LigneWidget::exemples() {
  static const std::vector<LigneWidget> lignes{
      {"09:30", "Rappel client", "#1284 · Rennes", std::nullopt, false},
      {"11:00", "Visite technique", "#1291 · Angers", std::nullopt, false},
      {"14:00", "Pose PAC air/eau", "#1240 · Tours", std::nullopt, false},
  };
  return lignes;
}

// The last flag is `lue`: two alerts are unread and one is read. `nonLues` in
// `Instantane::exemple` is written by hand as 2, so the two must change together.
const std::vector<AlerteWidget>& AlerteWidget::exemples() {
  static const std::vector<AlerteWidget> alertes{
      {"Fiche à confirmer", "#1290 · Tours", std::nullopt, std::nullopt, false},
      {"Pose planifiée", "#1284 · Rennes", std::nullopt, std::nullopt, false},
      {"Document refusé", "#1271 · Angers", std::nullopt, std::nullopt, true},
  };
  return alertes;
}

const Instantane& Instantane::exemple() {
  // The lambda is called on the spot, which allows building the list in steps while the result
  // stays const.
  static const Instantane instantane = [] {
    std::vector<EspaceWidget> espaces{EspaceWidget::exemple()};
    // One overall space and the four others make five. Both calls to `exemples` return the same
    // static vector, so the two iterators belong together.
    espaces.insert(espaces.end(), EspaceWidget::exemples().begin(), EspaceWidget::exemples().end());
    // Designated initializers must follow the order in which `Instantane` declares its fields.
    // With no `misAJourLe`, the sample claims no reading time.
    return Instantane{
        .version = 1,
        .relie = true,
        .discret = false,
        .misAJourLe = std::nullopt,
        .espaces = std::move(espaces),
        .programme = LigneWidget::exemples(),
        .alertes = AlerteWidget::exemples(),
        .nonLues = 2,
    };
  }();
  return instantane;
}

}  // namespace crm
