#pragma once

#include <optional>

#include "host/timeline.hpp"
#include "host/timeline_provider.hpp"
#include "model/instantane.hpp"
#include "timeline/choix_espace.hpp"
#include "timeline/entree.hpp"

namespace crm {

// The space widget's timeline provider. Holds nothing: every request reads the snapshot anew.
class Fournisseur {
 public:
  using Entry = Entree;
  using Intent = ChoixEspace;

  // The overview sample, now; never reads the file.
  Entree placeholder(const host::TimelineProviderContext& context) const;
  // The state now; a preview without a usable, connected snapshot shows the overview sample.
  Entree snapshot(const ChoixEspace& configuration,
                  const host::TimelineProviderContext& context) const;
  // The state now and, while the snapshot is fresh, again when it goes stale; reload in 900 s.
  host::Timeline<Entree> timeline(const ChoixEspace& configuration,
                                  const host::TimelineProviderContext& context) const;

 private:
  // The state at instant `a`, from a snapshot already read: one read serves a whole timeline,
  // so that its entries never mix two versions of the file.
  static Etat etat(const std::optional<Instantane>& instantane, const ChoixEspace& configuration,
                   host::Instant a);
};

static_assert(host::AppIntentTimelineProvider<Fournisseur>);

}  // namespace crm
