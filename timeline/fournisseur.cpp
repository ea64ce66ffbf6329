/*
 * Supplies the space widget's entries: `etat` turns a snapshot, a choice and a date into what to
 * show, and the three provider methods call it or fall back on the sample. Each method reads the
 * clock once, so its dates agree.
 */
#include "timeline/fournisseur.hpp"

#include <algorithm>

#include "model/date.hpp"
#include "model/lecture.hpp"
#include "timeline/fraicheur.hpp"

namespace crm {

Etat Fournisseur::etat(const std::optional<Instantane>& instantane,
                       const ChoixEspace& configuration, host::Instant a) {
  if (!instantane || !instantane->relie) return {Etat::pasRelie{}};

  // Absent spaces are no spaces: nothing to show, whatever the choice.
  if (!instantane->espaces) return {Etat::aChoisir{}};
  const auto& espaces = *instantane->espaces;
  const auto& choisi = configuration.espace.wrappedValue;
  // Without a choice this is the first space, or `end()` when the list is empty. A chosen code
  // that has disappeared also gives `end()`, hence `aChoisir` rather than another space.
  const auto espace =
      choisi ? std::ranges::find(espaces, choisi->id, &EspaceWidget::code) : espaces.begin();
  if (espace == espaces.end()) return {Etat::aChoisir{}};

  const auto releve = lireDate(instantane->misAJourLe);
  return {Etat::donnees{
      .espace = *espace,
      .programme = instantane->programme.value_or(std::vector<LigneWidget>{}),
      .discret = instantane->discret.value_or(false),
      .releve = releve,
      .horsLigne = horsLigne(releve, a),
  }};
}

Entree Fournisseur::placeholder(const host::TimelineProviderContext&) const {
  const auto maintenant = host::now();
  return {maintenant, exempleEnsemble(maintenant)};
}

Entree Fournisseur::snapshot(const ChoixEspace& configuration,
                             const host::TimelineProviderContext& context) const {
  const auto maintenant = host::now();
  Entree entree{maintenant, etat(lireInstantane(), configuration, maintenant)};
  // Only `pasRelie` gives way to the sample; a preview with no space to show keeps `aChoisir`.
  if (context.isPreview && std::holds_alternative<Etat::pasRelie>(entree.etat.cas)) {
    return {maintenant, exempleEnsemble(maintenant)};
  }
  return entree;
}

host::Timeline<Entree> Fournisseur::timeline(const ChoixEspace& configuration,
                                             const host::TimelineProviderContext&) const {
  const auto maintenant = host::now();
  // Read once, so that both entries describe the same snapshot.
  const auto instantane = lireInstantane();
  std::vector<Entree> entrees{{maintenant, etat(instantane, configuration, maintenant)}};
  // The reading time is taken whether or not the application is connected.
  if (const auto limite =
          bascule(instantane ? lireDate(instantane->misAJourLe) : std::nullopt, maintenant)) {
    // The state is computed again because `horsLigne` depends on the date it is given.
    entrees.push_back({*limite, etat(instantane, configuration, *limite)});
  }
  // The reload delay counts from now, not from the last entry.
  return {std::move(entrees), host::TimelineReloadPolicy::after(maintenant + delaiRechargement)};
}

}  // namespace crm
