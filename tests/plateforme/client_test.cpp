/*
 * Tests the two halves of the dialogue with the extension: the JSON requests the client builds,
 * and how its readers accept or refuse an answer. Requests are compared as serialised text, while
 * answers are built here as JSON values and given straight to the readers, so no process is
 * started. The tests are mostly tables: a row holds an input, the expected result and often a
 * French label that a failed expectation prints. The last part covers the names of sizes and
 * sources, the default size and the display of local times, which needs the process's time zone
 * pinned while it runs.
 */
#include "plateforme/client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/fuseau.hpp"

namespace plateforme {
namespace {

using namespace std::chrono;
using host::ColorScheme;
using host::WidgetFamily;
using host::WidgetRenderingMode;

// Each request as a host sends it, against the bytes the hosts wrote by hand before the client
// existed: the wire must not change by a byte, field order included.
struct Octets {
  // What sends the request; printed when the bytes differ, since the loop over the table gives
  // every row the same source line.
  const char* qui;
  // Already serialised when the table is built, so the loop only compares two texts.
  std::string envoye;
  const char* attendu;
};

// dump() without an indent writes compact JSON on one line, which the expected texts rely on. They
// have "requete" before "kind", so the JSON object must keep insertion order and not sort its
// keys.
std::string octets(const Requete& requete) {
  return requete.json().dump();
}

// The order counts: it is written as is into "apparences":["light","dark"].
const std::vector<ColorScheme> clairEtSombre{ColorScheme::light, ColorScheme::dark};

// The order of the chained calls is the order of the fields, so two rows with the same fields
// called in another order expect different bytes. A field set twice keeps its first place and
// takes the last value: entree(0).entree(1) gives a single "entree":1. A setter that is not called
// leaves its key out.
TEST(Requetes, ChaqueRequeteDesHotesGardeSesOctets) {
  // An empty optional given to choisi() writes "choix":null, which differs on the wire from
  // leaving choisi() out, where no "choix" key appears.
  const std::optional<std::string> aucun;
  // A filled optional must give the same bytes as the plain text: "choix":"sav".
  const std::optional<std::string> sav{"sav"};
  const Octets cas[] = {
      {"le catalogue (galerie, montrer, galerie --html, le bureau au démarrage)",
       octets(Requete::catalogue()), R"({"requete":"catalogue"})"},
      {"choix (l’éditeur, l’ajout, la galerie du bureau, montrer)",
       octets(Requete::choix("CRMEspace")), R"({"requete":"choix","kind":"CRMEspace"})"},
      {"choix --ids a b", octets(Requete::choix("CRMEspace").ids({"a", "b"})),
       R"({"requete":"choix","kind":"CRMEspace","ids":["a","b"]})"},
      {"requete K snapshot --apercu",
       octets(Requete::entrees(Source::snapshot, "CRMChiffre").apercu(true)),
       R"({"requete":"snapshot","kind":"CRMChiffre","apercu":true})"},
      {"requete K placeholder --choix sav",
       octets(Requete::entrees(Source::placeholder, "CRMEspace").apercu(false).choisi("sav")),
       R"({"requete":"placeholder","kind":"CRMEspace","apercu":false,"choix":"sav"})"},
      {"la chronologie de montrer et de la galerie, sans choix",
       octets(Requete::entrees(Source::timeline, "CRMAlertes").choisi(aucun)),
       R"({"requete":"timeline","kind":"CRMAlertes","choix":null})"},
      {"la chronologie de montrer et de la galerie, le choix par défaut",
       octets(Requete::entrees(Source::timeline, "CRMEspace").choisi(sav)),
       R"({"requete":"timeline","kind":"CRMEspace","choix":"sav"})"},
      {"une vue de montrer, le choix par défaut",
       octets(Requete::vue("CRMEspace").choisi(sav).famille(WidgetFamily::systemMedium).entree(2)),
       R"({"requete":"vue","kind":"CRMEspace","choix":"sav","famille":"systemMedium","entree":2})"},
      {"une vue de montrer, entrée après entrée: la clé garde sa place",
       octets(Requete::vue("CRMAlertes").famille(WidgetFamily::systemSmall).entree(0).entree(1)),
       R"({"requete":"vue","kind":"CRMAlertes","famille":"systemSmall","entree":1})"},
      {"une image de galerie --html",
       octets(Requete::vue("CRMEspaces")
                  .famille(WidgetFamily::systemLarge)
                  .apparence(ColorScheme::dark)
                  .rendu(WidgetRenderingMode::accented)
                  .source(Source::timeline)
                  .choisi(aucun)
                  .apercu(false)
                  .entree(3)),
       R"({"requete":"vue","kind":"CRMEspaces","famille":"systemLarge","apparence":"dark",)"
       R"("rendu":"accented","source":"timeline","choix":null,"apercu":false,"entree":3})"},
      {"vue, disposer, toucher, rendre --choix sav",
       octets(Requete::vue("CRMEspace")
                  .famille(WidgetFamily::systemSmall)
                  .apparence(ColorScheme::light)
                  .rendu(WidgetRenderingMode::vibrant)
                  .source(Source::placeholder)
                  .apercu(true)
                  .entree(0)
                  .choisi("sav")),
       R"({"requete":"vue","kind":"CRMEspace","famille":"systemSmall","apparence":"light",)"
       R"("rendu":"vibrant","source":"placeholder","apercu":true,"entree":0,"choix":"sav"})"},
      {"un widget du bureau, configuré",
       octets(Requete::entrees(Source::timeline, "CRMEspace")
                  .apercu(false)
                  .vues(WidgetFamily::systemMedium, WidgetRenderingMode::fullColor, clairEtSombre)
                  .choisi("sav")),
       R"({"requete":"timeline","kind":"CRMEspace","apercu":false,"vues":{"famille":)"
       R"("systemMedium","rendu":"fullColor","apparences":["light","dark"]},"choix":"sav"})"},
      {"un aperçu de la galerie du bureau, sans choix",
       octets(Requete::entrees(Source::snapshot, "CRMProgramme")
                  .apercu(true)
                  .vues(WidgetFamily::systemLarge, WidgetRenderingMode::fullColor, clairEtSombre)),
       R"({"requete":"snapshot","kind":"CRMProgramme","apercu":true,"vues":{"famille":)"
       R"("systemLarge","rendu":"fullColor","apparences":["light","dark"]}})"},
  };
  for (const auto& [qui, envoye, attendu] : cas) {
    EXPECT_EQ(envoye, attendu) << qui;
  }
}

// --- What the readers make of an answer's edges.

Json entree(const char* date) {
  // The smallest entry the reader accepts when no views are asked for. The date is not checked
  // here, so a row can pass a malformed one on purpose.
  return Json{{"date", date}};
}

// Takes the entry by value, so the caller's own is left as it was. The views are empty objects,
// which is enough for the reader: it wants both keys there, and `sombre` false leaves out the dark
// one to provoke the refusal.
Json avecVues(Json entree, bool sombre = true) {
  entree["vues"] = Json{{"light", Json::object()}};
  if (sombre) entree["vues"]["dark"] = Json::object();
  return entree;
}

// An empty vector still gives an "entrees" key with an empty list, which is accepted; an answer
// without that key is refused.
Json chronologie(std::vector<Json> entrees) {
  return Json{{"entrees", std::move(entrees)}};
}

struct Datee {
  const char* quoi;
  Json reponse;
  // Handed to the reader as its second argument: whether the views were asked for, and so whether
  // an entry without both of them is refused.
  bool vues;
  std::size_t entrees;  // read, when the answer is accepted
  const char* erreur;   // "" when it is
};

// One bad entry refuses the whole answer: a readable entry followed by one without a date yields
// an error and no timeline, not a timeline of one.
TEST(Chronologies, LesEntreesDatees) {
  // The parentheses matter: they ask for entreesAuPlus copies of one entry, where braces would
  // make a list of two elements. The table expects the literal 64 and a message that names it, so
  // changing the constant means updating these rows too.
  const std::vector<Json> soixanteQuatre(entreesAuPlus, entree("2025-03-14T08:30:00Z"));
  auto soixanteCinq = soixanteQuatre;
  soixanteCinq.push_back(entree("2025-03-14T08:30:00Z"));
  auto illisible = chronologie({entree("2025-03-14T08:30:00Z")});
  // Text that is no date refuses the answer although its entry is readable.
  illisible["rechargement"] = "bientôt";
  auto sansRechargement = chronologie({entree("2025-03-14T08:30:00Z")});
  // Null, unlike unreadable text, does not refuse the answer.
  sansRechargement["rechargement"] = nullptr;

  const Datee cas[] = {
      {"deux entrées",
       chronologie({entree("2025-03-14T08:30:00Z"), entree("2025-03-14T09:00:00Z")}), false, 2, ""},
      {"aucune entrée", chronologie({}), false, 0, ""},
      {"pas de liste", Json{{"entries", Json::array()}}, false, 0,
       "La chronologie reçue ne liste pas ses entrées."},
      {"une liste qui n’en est pas une", Json{{"entrees", "aucune"}}, false, 0,
       "La chronologie reçue ne liste pas ses entrées."},
      {"pas un objet", Json::array({1, 2}), false, 0,
       "La chronologie reçue ne liste pas ses entrées."},
      {"une entrée sans date", chronologie({entree("2025-03-14T08:30:00Z"), Json{{"vue", 1}}}),
       false, 0, "Une entrée de la chronologie reçue n’a pas de date lisible."},
      {"une date illisible", chronologie({entree("14/03/2025 08:30")}), false, 0,
       "Une entrée de la chronologie reçue n’a pas de date lisible."},
      {"une date en nombre", chronologie({Json{{"date", 1741941000}}}), false, 0,
       "Une entrée de la chronologie reçue n’a pas de date lisible."},
      {"une entrée qui n’est pas un objet", chronologie({Json("2025-03-14T08:30:00Z")}), false, 0,
       "Une entrée de la chronologie reçue n’a pas de date lisible."},
      {"64 entrées, la borne", chronologie(soixanteQuatre), false, 64, ""},
      {"65 entrées", chronologie(soixanteCinq), false, 0,
       "La chronologie reçue compte plus de 64 entrées."},
      {"vues demandées, claire et sombre", chronologie({avecVues(entree("2025-03-14T08:30:00Z"))}),
       true, 1, ""},
      {"vues demandées, la claire seule",
       chronologie({avecVues(entree("2025-03-14T08:30:00Z"), false)}), true, 0,
       "Une entrée de la chronologie reçue n’a pas ses vues claire et sombre."},
      {"vues demandées, aucune", chronologie({entree("2025-03-14T08:30:00Z")}), true, 0,
       "Une entrée de la chronologie reçue n’a pas ses vues claire et sombre."},
      {"vues non demandées, la claire seule",
       chronologie({avecVues(entree("2025-03-14T08:30:00Z"), false)}), false, 1, ""},
      {"un rechargement illisible", illisible, false, 0,
       "La date de rechargement reçue est illisible."},
      {"un rechargement nul", sansRechargement, false, 1, ""},
  };
  for (const auto& [quoi, reponse, vues, entrees, erreur] : cas) {
    const auto lue = lireEntreesDatees(reponse, vues);
    EXPECT_EQ(lue.erreur, erreur) << quoi;
    // Error and timeline exclude each other: a timeline is there exactly when the error is empty.
    EXPECT_EQ(lue.chronologie.has_value(), std::string(erreur).empty()) << quoi;
    // In refused rows the expected count of 0 is only a filler and is not compared.
    if (lue.chronologie) {
      EXPECT_EQ(lue.chronologie->entrees.size(), entrees) << quoi;
    }
  }
}

// The dates are sent out of order on purpose: 10:00, 08:30, then 09:00+01:00, which is 08:00 UTC.
// A reader that sorted them would put the last one first and fail.
TEST(Chronologies, LesEntreesGardentLOrdreEnvoyeEtLeRechargementSaDate) {
  auto reponse = chronologie({entree("2025-03-14T10:00:00Z"), entree("2025-03-14T08:30:00Z"),
                              entree("2025-03-14T09:00:00+01:00")});
  reponse["rechargement"] = "2025-03-14T12:00:00Z";
  const auto lue = lireEntreesDatees(reponse, false);
  ASSERT_TRUE(lue.chronologie) << lue.erreur;
  const auto le = sys_days{2025y / March / 14};
  const auto& e = lue.chronologie->entrees;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].date, le + 10h);
  EXPECT_EQ(e[1].date, le + 8h + 30min);
  // The offset is subtracted: 09:00 at +01:00 is 08:00 UTC.
  EXPECT_EQ(e[2].date, le + 8h);
  // The rank is the position in the list as sent, from 0, whatever the dates say.
  EXPECT_EQ(e[0].rang, 0u);
  EXPECT_EQ(e[2].rang, 2u);
  EXPECT_EQ(lue.chronologie->rechargement, le + 12h);
  // Without a "rechargement" key the answer is still accepted, and the reload date is empty.
  EXPECT_EQ(lireEntreesDatees(chronologie({}), false).chronologie->rechargement, std::nullopt);
}

// The reader wants a "date" that is a string and a "vue" key, and looks no further: "hier" comes
// back unchanged and a null view is accepted. A numeric date or a missing key gives no view.
TEST(Vues, LaVueRecueGardeSaDateTelleQuelleEtLaisseL_ArbreAuLecteur) {
  const struct {
    const char* quoi;
    Json reponse;
    std::optional<std::string> date;
  } cas[] = {
      {"une vue", Json{{"date", "2025-03-14T08:30:00Z"}, {"vue", {{"type", "text"}}}},
       "2025-03-14T08:30:00Z"},
      {"une date illisible, rendue telle quelle", Json{{"date", "hier"}, {"vue", nullptr}}, "hier"},
      {"sans date", Json{{"vue", Json::object()}}, std::nullopt},
      {"une date en nombre", Json{{"date", 3}, {"vue", Json::object()}}, std::nullopt},
      {"sans vue", Json{{"date", "2025-03-14T08:30:00Z"}}, std::nullopt},
  };
  for (const auto& [quoi, reponse, date] : cas) {
    const auto lue = lireVue(reponse);
    // Brings both outcomes to an optional date, so one comparison checks refusal and text
    // together.
    EXPECT_EQ(lue ? std::optional(lue->date) : std::nullopt, date) << quoi;
    if (lue) {
      EXPECT_EQ(lue->vue, reponse.at("vue")) << quoi;
    }
  }
}

// The names typed are matched exactly: neither a capital, nor the wire name "systemSmall", nor the
// French word is accepted.
TEST(Noms, LesTaillesParLeursNoms) {
  const struct {
    const char* tape;
    std::optional<WidgetFamily> famille;
    const char* lisible;
  } cas[] = {
      {"small", WidgetFamily::systemSmall, "Petit"},
      {"medium", WidgetFamily::systemMedium, "Moyen"},
      {"large", WidgetFamily::systemLarge, "Grand"},
      {"Medium", std::nullopt, ""},
      {"systemSmall", std::nullopt, ""},
      {"moyen", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& [tape, famille, lisible] : cas) {
    EXPECT_EQ(familleNommee(tape), famille) << tape;
    // An unknown name has no family to dereference, so its row ends here and its empty readable
    // name is not compared.
    if (!famille) continue;
    EXPECT_EQ(nomFamille(*famille), tape);
    EXPECT_STREQ(tailleLisible(*famille), lisible);
  }
  // The text typed is quoted back in the message. In the second case its escape byte must come out
  // as the four visible characters \x1B, so that a terminal prints the colour sequence and does
  // not obey it.
  EXPECT_EQ(tailleInconnue("énorme"), "Taille inconnue : « énorme » (small, medium ou large).");
  EXPECT_EQ(tailleInconnue("\x1b[31mrouge"),
            "Taille inconnue : « \\x1B[31mrouge » (small, medium ou large).");
}

// "vue" is a request of its own on the wire but not a source, so it must be refused here.
TEST(Noms, LesSourcesParLeursNoms) {
  const struct {
    const char* tape;
    std::optional<Source> source;
  } cas[] = {
      {"placeholder", Source::placeholder},
      {"snapshot", Source::snapshot},
      {"timeline", Source::timeline},
      {"Timeline", std::nullopt},
      {"vue", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [tape, source] : cas) {
    EXPECT_EQ(sourceNommee(tape), source) << tape;
    if (source) {
      // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
      EXPECT_STREQ(nomSource(*source), tape);
    }
  }
}

// Medium wins wherever it stands in the list. Without it the first offered is taken, not the
// smallest: large then small gives large.
TEST(Noms, LaTailleParDefautEstLaMoyenneSiOffertSinonLaPremiere) {
  const struct {
    std::vector<WidgetFamily> offertes;
    WidgetFamily parDefaut;
  } cas[] = {
      {{WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge},
       WidgetFamily::systemMedium},
      {{WidgetFamily::systemLarge, WidgetFamily::systemMedium}, WidgetFamily::systemMedium},
      {{WidgetFamily::systemSmall, WidgetFamily::systemLarge}, WidgetFamily::systemSmall},
      {{WidgetFamily::systemLarge, WidgetFamily::systemSmall}, WidgetFamily::systemLarge},
      {{WidgetFamily::systemSmall}, WidgetFamily::systemSmall},
  };
  for (const auto& [offertes, parDefaut] : cas) {
    // Only the list of sizes changes from row to row; it must not be empty, as the failure message
    // reads its first element.
    const Offre offre{"CRMEspace", "Espace", offertes, "", std::nullopt, std::nullopt};
    EXPECT_EQ(familleParDefaut(offre), parDefaut) << nomFamille(offertes.front());
  }
}

// `paris` has to live until the last expectation, as its destructor puts the former time zone
// back. 14 March is still winter time, so 08:05 UTC reads 09:05; 1 July is summer time, so 07:05
// UTC also reads 09:05. 23:30 at -02:00 is 01:30 UTC the next day, shown as 02:30 without any sign
// of the change of day.
TEST(Heures, UneDateDeL_ExtensionEnHeureLocale) {
  // Central European time with its summer rule, spelled out so that no time zone data is needed.
  const crm::test::Fuseau paris{"CET-1CEST,M3.5.0,M10.5.0/3"};
  const auto le = sys_days{2025y / March / 14};
  EXPECT_EQ(heureLocale(std::optional<host::Instant>(le + 8h + 5min)), "09:05");
  EXPECT_EQ(heureLocale(std::optional<host::Instant>()), "?");
  EXPECT_EQ(heureLocale("2025-07-01T07:05:00Z"), "09:05");
  EXPECT_EQ(heureLocale("2025-03-14T23:30:00-02:00"), "02:30");
  // A text that is no date shows nothing, as the hosts always printed it; only a missing
  // date reads "?".
  EXPECT_EQ(heureLocale("bientôt"), "");
  // An empty text counts as a text that is no date, not as a missing date.
  EXPECT_EQ(heureLocale(""), "");
}

}  // namespace
}  // namespace plateforme
