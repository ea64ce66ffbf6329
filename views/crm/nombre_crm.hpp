#pragma once

#include "host/element.hpp"
#include "model/instantane.hpp"
#include "views/space/palette.hpp"

namespace crm {

// The big number of a figure, or a grey bar in its place in discreet mode.
struct NombreCRM {
  ChiffreWidget chiffre;
  Palette p;
  bool discret = false;
  bool horsLigne = false;
  double taille = 22;

  host::Element body() const;
};

static_assert(host::View<NombreCRM>);

}  // namespace crm
