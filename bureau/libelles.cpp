#include "bureau/libelles.hpp"

namespace bureau {

std::string isole(std::string_view texte) {
  return "\u2068" + std::string(texte) + "\u2069";
}

const char* tailleLisible(host::WidgetFamily famille) {
  switch (famille) {
    case host::WidgetFamily::systemSmall:
      return "Petit";
    case host::WidgetFamily::systemMedium:
      return "Moyen";
    case host::WidgetFamily::systemLarge:
      return "Grand";
  }
  return "";
}

std::string aideApercu(const Offre& offre, host::WidgetFamily famille) {
  return "Ajouter « " + isole(offre.nom) + " » (" + tailleLisible(famille) + ")";
}

std::string etiquetteTuile(const Offre& offre, std::string_view dit) {
  return dit.empty() ? isole(offre.nom) : isole(offre.nom) + " : " + std::string(dit);
}

std::string titreEditeur(const Offre& offre) {
  return isole(offre.intention.value_or(offre.nom));
}

std::string parametreEditeur(const Offre& offre) {
  return offre.parametre ? isole(*offre.parametre) : std::string();
}

std::string ligneEditeur(const Ligne& ligne) {
  return ligne.disparu ? isole(ligne.titre) + " (n’est plus dans le CRM)" : isole(ligne.titre);
}

}  // namespace bureau
