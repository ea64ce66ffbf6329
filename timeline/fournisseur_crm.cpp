/*
 * Answers each request from one read of the snapshot file, calling the completion exactly once
 * before the method returns.
 */
#include "timeline/fournisseur_crm.hpp"

#include "model/lecture.hpp"
#include "timeline/fraicheur.hpp"

namespace crm {

EntreeCRM FournisseurCRM::placeholder(const host::TimelineProviderContext&) const {
  return exempleCRM();
}

void FournisseurCRM::getSnapshot(const host::TimelineProviderContext& context,
                                 const host::Completion<EntreeCRM>& completion) const {
  auto instantane = lireInstantane();
  // Only a preview falls back to the sample; any other request gets the snapshot as read, even if
  // it is missing or not connected.
  if (context.isPreview && (!instantane || !instantane->relie)) {
    completion(exempleCRM());
    return;
  }
  completion(EntreeCRM{host::now(), std::move(instantane), false});
}

void FournisseurCRM::getTimeline(
    const host::TimelineProviderContext&,
    const host::Completion<host::Timeline<EntreeCRM>>& completion) const {
  auto entrees = entreesCRM(lireInstantane());
  completion(
      {std::move(entrees), host::TimelineReloadPolicy::after(host::now() + delaiRechargement)});
}

}  // namespace crm
