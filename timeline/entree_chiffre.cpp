#include "timeline/entree_chiffre.hpp"

#include "timeline/choix_chiffre.hpp"

namespace crm {

std::optional<ChiffreTrouve> chiffreTrouve(const std::optional<Instantane>& instantane,
                                           std::optional<std::string_view> choix) {
  if (!instantane || !instantane->espaces) return std::nullopt;
  std::optional<ChiffreTrouve> premier;
  for (const auto& espace : *instantane->espaces) {
    if (espace.code == EspaceWidget::codeEnsemble) continue;
    for (const auto& chiffre : espace.chiffres) {
      // Without a choice, the first figure is the answer.
      if (!choix || identifiantChiffre(espace, chiffre) == *choix) {
        return ChiffreTrouve{espace, chiffre};
      }
      if (!premier) premier = ChiffreTrouve{espace, chiffre};
    }
  }
  // A stale choice falls back to the default figure rather than to nothing.
  return premier;
}

}  // namespace crm
