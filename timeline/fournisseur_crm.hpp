#pragma once

#include "host/timeline.hpp"
#include "host/timeline_provider.hpp"
#include "timeline/entree_crm.hpp"

namespace crm {

// The timeline provider of the alerts, spaces and programme widgets. Holds nothing: every
// request reads the snapshot anew.
class FournisseurCRM {
 public:
  using Entry = EntreeCRM;

  // The sample entry; never reads the file.
  EntreeCRM placeholder(const host::TimelineProviderContext& context) const;
  // The snapshot now; a preview without a usable, connected snapshot shows the sample.
  void getSnapshot(const host::TimelineProviderContext& context,
                   const host::Completion<EntreeCRM>& completion) const;
  // The entries of `entreesCRM`, and a reload 900 s after the request.
  void getTimeline(const host::TimelineProviderContext& context,
                   const host::Completion<host::Timeline<EntreeCRM>>& completion) const;
};

static_assert(host::TimelineProvider<FournisseurCRM>);

}  // namespace crm
