// The board's own words around the names the extension and the snapshot give it: a name holding a
// right-to-left override (U+202E) stays isolated, and the board's words read as written.

#include "bureau/libelles.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace bureau {
namespace {

// "CRM" then an override that would turn everything after it around, the name's own included.
const std::string retourne = "CRM \u202EKorvane";
const std::string isoleRetourne = "\u2068CRM \u202EKorvane\u2069";

TEST(Libelles, UnNomQuiRetourneLeTexteResteIsole) {
  const Offre offre{"CRMEspace", retourne, {host::WidgetFamily::systemMedium},
                    retourne,    retourne, retourne};
  const Offre sansIntention{"CRMAlertes", retourne, {host::WidgetFamily::systemLarge}};
  const struct {
    const char* ou;
    std::string texte;
    std::string attendu;
  } cas[] = {
      {"l’aide d’un aperçu", aideApercu(offre, host::WidgetFamily::systemMedium),
       "Ajouter « " + isoleRetourne + " » (Moyen)"},
      // What a widget says is the view's, as given: its marks are its own.
      {"ce que dit un widget", ditTuile({"\u20686\u2069", retourne}), "\u20686\u2069, " + retourne},
      {"ce que dit un widget muet", ditTuile({}), ""},
      {"le titre de l’éditeur", titreEditeur(offre), isoleRetourne},
      {"le titre de l’éditeur sans intention", titreEditeur(sansIntention), isoleRetourne},
      {"le paramètre de l’éditeur", parametreEditeur(offre), isoleRetourne},
      {"un choix", ligneEditeur({retourne, {"sav", retourne}, false, true}), isoleRetourne},
      {"un choix perdu", ligneEditeur({retourne, {"sav", retourne}, true, true}),
       isoleRetourne + " (n’est plus dans le CRM)"},
      {"une suppression", annonceSuppression(offre), "« " + isoleRetourne + " » supprimé."},
      {"un ajout en tête", annonceAjout(offre, host::WidgetFamily::systemMedium, 1),
       "« " + isoleRetourne + " » (moyen) ajouté en 1ʳᵉ position."},
      {"un ajout", annonceAjout(sansIntention, host::WidgetFamily::systemLarge, 64),
       "« " + isoleRetourne + " » (grand) ajouté en 64ᵉ position."},
      {"un ajout d’un petit", annonceAjout(offre, host::WidgetFamily::systemSmall, 2),
       "« " + isoleRetourne + " » (petit) ajouté en 2ᵉ position."},
      {"un retour refusé", refusRetour(offre, 64),
       "Ce bureau tient au plus 64 widgets : retirez-en un avant de remettre « " + isoleRetourne +
           " »."},
  };
  for (const auto& c : cas) EXPECT_EQ(c.texte, c.attendu) << c.ou;
}

// What a screen reader says is the name as given: the isolate marks are for drawing.
TEST(Libelles, LaVoixDitLeNomSansMarques) {
  const Offre offre{"CRMEspace", retourne, {host::WidgetFamily::systemMedium},
                    retourne,    retourne, retourne};
  const std::pair<std::string, std::string> cas[] = {
      {aideApercu(offre, host::WidgetFamily::systemLarge, Pour::voix),
       "Ajouter « " + retourne + " » (Grand)"},
      {parametreEditeur(offre, Pour::voix), retourne},
      {ligneEditeur({retourne, {"sav", retourne}, false, true}, Pour::voix), retourne},
      {ligneEditeur({retourne, {"sav", retourne}, true, true}, Pour::voix),
       retourne + " (n’est plus dans le CRM)"},
  };
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(texte, attendu);
}

// A name cannot close its isolate early, nor open one that would take the board's close.
TEST(Libelles, LesMarquesDIsolementDuNomNeComptentPas) {
  const std::pair<std::string, std::string> cas[] = {
      {"A\u2069\u202E", "\u2068A\u202E\u2069"},
      {"\u2066A\u2067B\u2068C", "\u2068ABC\u2069"},
      {"\u2065\u206A", "\u2068\u2065\u206A\u2069"},
  };
  for (const auto& [nom, attendu] : cas) EXPECT_EQ(isole(nom), attendu) << nom;
}

}  // namespace
}  // namespace bureau
