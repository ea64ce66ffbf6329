#pragma once

#include "host/timeline.hpp"
#include "host/timeline_provider.hpp"
#include "timeline/choix_chiffre.hpp"
#include "timeline/entree_chiffre.hpp"

namespace crm {

// The figure widget's timeline provider: the CRM entries, each with the chosen figure's id.
// Holds nothing: every request reads the snapshot anew.
class FournisseurChiffre {
 public:
  using Entry = EntreeChiffre;
  using Intent = ChoixChiffre;

  // The sample entry, without a choice; never reads the file.
  EntreeChiffre placeholder(const host::TimelineProviderContext& context) const;
  // The snapshot now; a preview without a usable, connected snapshot shows the placeholder.
  EntreeChiffre snapshot(const ChoixChiffre& configuration,
                         const host::TimelineProviderContext& context) const;
  // The entries of `entreesCRM` with the choice, and a reload 900 s after the request.
  host::Timeline<EntreeChiffre> timeline(const ChoixChiffre& configuration,
                                         const host::TimelineProviderContext& context) const;
};

static_assert(host::AppIntentTimelineProvider<FournisseurChiffre>);

}  // namespace crm
