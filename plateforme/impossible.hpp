#pragma once

#include <string>

namespace plateforme {

// What the platform's side could not do, as asked: the sentence says why, in French, ready to be
// shown as it is.
struct Impossible {
  std::string phrase;
};

}  // namespace plateforme
