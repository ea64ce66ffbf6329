#pragma once

#include "host/element.hpp"

namespace crm {

// The brand stamp: "CRM" in orange in a rounded outline, tilted like an ink stamp; every
// dimension follows its height.
struct Tampon {
  double hauteur;

  host::Element body() const;
};

}  // namespace crm
