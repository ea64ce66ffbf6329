#pragma once

// The commands about one entry's view: `vue` prints its tree, `disposer` lays it out in its
// widget, `toucher` says what a tap at a point opens, `rendre` draws it into a PNG or SVG file.

#include "hote/arguments.hpp"
#include "plateforme/session.hpp"

namespace hote {

enum class CommandeVue { vue, disposer, toucher, rendre };

// What the command asked, checked before the extension starts, then the request and what is done
// with its answer. `choixDonne`, `echelleDonnee`: those options were on the command line.
int executerVue(CommandeVue commande, const Arguments& a, bool choixDonne, bool echelleDonnee,
                plateforme::Session& session);

}  // namespace hote
