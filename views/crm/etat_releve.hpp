#pragma once

#include <optional>

#include "host/element.hpp"
#include "host/instant.hpp"
#include "timeline/entree_crm.hpp"
#include "views/space/palette.hpp"

namespace crm {

// The badge at the end of a header: offline, discreet, or the time the data was read.
struct EtatReleve {
  EntreeCRM entree;
  Palette p;

  host::Element body() const;

  // The same badge from the states themselves, as the space widget's header draws it.
  static host::Element badge(bool horsLigne, bool discret, std::optional<host::Instant> releve,
                             const Palette& p);
};

static_assert(host::View<EtatReleve>);

}  // namespace crm
