#pragma once

// The board's own texts around the names the extension and the snapshot give it (a widget's
// name, its description, a configuration's titles, a choice's title): each such name isolated
// (U+2068 … U+2069), so that a right-to-left override or any strong character in it stays inside
// it and never turns the board's words around it.

#include <string>
#include <string_view>
#include <vector>

#include "bureau/configuration.hpp"
#include "bureau/tableau.hpp"
#include "host/environment.hpp"

namespace bureau {

// `texte` between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
std::string isole(std::string_view texte);

// Where a text goes: drawn on the screen, its names isolated; or spoken by a screen reader
// (accessible names and descriptions), where the marks would only be noise.
enum class Pour { ecran, voix };

// The word a person reads for a size family: "Petit", "Moyen", "Grand".
using plateforme::tailleLisible;

// A gallery preview's tooltip and accessible label: "Ajouter « NOM » (Moyen)".
std::string aideApercu(const Offre& offre, host::WidgetFamily famille, Pour pour = Pour::ecran);

// What a widget on the board, or a link inside it, is described or named by for screen readers:
// the phrases its view says, as given, joined by ", "; nothing for a mute one.
std::string ditTuile(const std::vector<std::string>& dit);

// The editor's title (the intent's, else the widget's name) and its parameter's.
std::string titreEditeur(const Offre& offre);
std::string parametreEditeur(const Offre& offre, Pour pour = Pour::ecran);

// One row of the editor's list: the choice's title, and for a lost one
// " (n’est plus dans le CRM)".
std::string ligneEditeur(const Ligne& ligne, Pour pour = Pour::ecran);

// A removal's toast: "« NOM » supprimé."
std::string annonceSuppression(const Offre& offre);

// Where an added widget went, counted from 1: "« NOM » (moyen) ajouté en 6ᵉ position."
std::string annonceAjout(const Offre& offre, host::WidgetFamily famille, std::size_t position);

// Why a removed widget cannot come back to a full board of `auPlus` widgets.
std::string refusRetour(const Offre& offre, std::size_t auPlus);

}  // namespace bureau
