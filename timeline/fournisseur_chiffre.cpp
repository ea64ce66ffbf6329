/*
 * Combines the snapshot file with the figure chosen in the widget's configuration, of which only
 * the id goes into an entry.
 */
#include "timeline/fournisseur_chiffre.hpp"

#include "model/lecture.hpp"
#include "timeline/fraicheur.hpp"

namespace crm {
namespace {

std::optional<std::string> identifiant(const ChoixChiffre& configuration) {
  if (const auto& choisi = configuration.chiffre.wrappedValue) return choisi->id;
  return std::nullopt;
}

}  // namespace

EntreeChiffre FournisseurChiffre::placeholder(const host::TimelineProviderContext&) const {
  return {host::now(), exempleCRM(), std::nullopt};
}

EntreeChiffre FournisseurChiffre::snapshot(const ChoixChiffre& configuration,
                                           const host::TimelineProviderContext& context) const {
  auto instantane = lireInstantane();
  // Outside a preview the entry is built from whatever was read, even nothing. The test for a
  // missing snapshot comes first, as relie can only be read on one that exists.
  if (context.isPreview && (!instantane || !instantane->relie)) return placeholder(context);
  // Read once, so that the entry and the CRM entry inside it bear the same instant.
  const auto maintenant = host::now();
  return {maintenant, EntreeCRM{maintenant, std::move(instantane), false},
          identifiant(configuration)};
}

host::Timeline<EntreeChiffre> FournisseurChiffre::timeline(
    const ChoixChiffre& configuration, const host::TimelineProviderContext&) const {
  std::vector<EntreeChiffre> entrees;
  for (auto& crm : entreesCRM(lireInstantane())) {
    // Copied before crm is moved into the new entry.
    const auto date = crm.date;
    entrees.push_back({date, std::move(crm), identifiant(configuration)});
  }
  return {std::move(entrees), host::TimelineReloadPolicy::after(host::now() + delaiRechargement)};
}

}  // namespace crm
