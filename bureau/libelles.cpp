/*
 * Builds the board's sentences as new strings, with no shared state. Names pass through `isole`
 * directly in the editor's title, the announcements and the refusal; elsewhere `nom` isolates them
 * or copies them unchanged, as the caller's `Pour` says. `ditTuile` alone joins its phrases
 * untouched.
 */
#include "bureau/libelles.hpp"

namespace bureau {

std::string isole(std::string_view texte) {
  // The name's own isolate marks go: a U+2069 inside would close this isolate early, and an
  // opening one would take this one's close.
  std::string isole = "\u2068";
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // U+2066 to U+2069 are the UTF-8 bytes E2 81 A6 to E2 81 A9. `compare` shortens its range at
    // the text's end, so the third byte needs its own bound check.
    if (texte.compare(i, 2, "\xE2\x81") == 0 && i + 2 < texte.size() &&
        static_cast<unsigned char>(texte[i + 2]) >= 0xA6 &&
        static_cast<unsigned char>(texte[i + 2]) <= 0xA9) {
      // With the loop's own step, this passes all three bytes of the mark.
      i += 2;
      continue;
    }
    isole += texte[i];
  }
  return isole + "\u2069";
}

namespace {

std::string nom(std::string_view texte, Pour pour) {
  return pour == Pour::ecran ? isole(texte) : std::string(texte);
}

}  // namespace

std::string aideApercu(const Offre& offre, host::WidgetFamily famille, Pour pour) {
  return "Ajouter « " + nom(offre.nom, pour) + " » (" + plateforme::tailleLisible(famille) + ")";
}

std::string ditTuile(const std::vector<std::string>& dit) {
  std::string texte;
  for (const auto& phrase : dit) texte += (texte.empty() ? "" : ", ") + phrase;
  return texte;
}

std::string titreEditeur(const Offre& offre) {
  return isole(offre.intention.value_or(offre.nom));
}

std::string parametreEditeur(const Offre& offre, Pour pour) {
  return offre.parametre ? nom(*offre.parametre, pour) : std::string();
}

std::string ligneEditeur(const Ligne& ligne, Pour pour) {
  // The suffix stays outside the isolate, so a right-to-left title cannot reorder it.
  return ligne.disparu ? nom(ligne.titre, pour) + " (n’est plus dans le CRM)"
                       : nom(ligne.titre, pour);
}

std::string annonceSuppression(const Offre& offre) {
  return "« " + isole(offre.nom) + " » supprimé.";
}

std::string annonceAjout(const Offre& offre, host::WidgetFamily famille, std::size_t position) {
  // The size's word within the sentence: its capital (an ASCII letter) made small.
  std::string taille = plateforme::tailleLisible(famille);
  if (!taille.empty() && taille[0] >= 'A' && taille[0] <= 'Z')
    taille[0] = static_cast<char>(taille[0] - 'A' + 'a');
  // Position 1 gives "1ʳᵉ", position 6 "6ᵉ".
  return "« " + isole(offre.nom) + " » (" + taille + ") ajouté en " + std::to_string(position) +
         (position == 1 ? "ʳᵉ" : "ᵉ") + " position.";
}

std::string refusRetour(const Offre& offre, std::size_t auPlus) {
  return "Ce bureau tient au plus " + std::to_string(auPlus) +
         " widgets : retirez-en un avant de remettre « " + isole(offre.nom) + " ».";
}

}  // namespace bureau
