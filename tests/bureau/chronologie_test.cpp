/*
 * Checks how the board turns JSON and command-line text into its own values, and how it picks what
 * to show and when to ask again. A timeline reply becomes either a `Chronologie` or one exact
 * sentence saying why not; its dated entries then give the entry showing at an instant, the
 * instant of the next change and that of the next request. The second half works from a fixed
 * catalogue of offers: it reads widgets typed on the command line, refuses malformed catalogues,
 * builds a default board and drops stored widgets the catalogue has stopped offering. Many tests
 * start from one good value and spoil copies of it, so a refusal can be traced to the change made.
 */
#include "bureau/chronologie.hpp"

#include <gtest/gtest.h>

#include "bureau/tableau.hpp"

namespace bureau {
namespace {

using Json = nlohmann::json;
using namespace std::chrono;

// 16 December 2026, 09:00 UTC, and instants around it.
const host::Instant neufHeures = sys_days{2026y / 12 / 16} + 9h;
// Negative offsets are allowed: a(-10min) is 08:50, which the cases use for instants already past.
host::Instant a(minutes m) {
  return neufHeures + m;
}

// The two views differ on purpose, a text for light and a spacer for dark, so a test can tell
// whether the reader swapped them. Both are well formed, so a case has just one thing to spoil.
Json entree(host::Instant date, const char* texte = "neuf heures") {
  return {
      {"date", host::formatInternetDateTime(date)},
      {"entree", Json::object()},
      {"vues", {{"light", {{"kind", "text"}, {"string", texte}}}, {"dark", {{"kind", "spacer"}}}}}};
}

TEST(Chronologie, UneReponseEstLueStrictement) {
  const auto bonne = entree(a(0min));
  auto sansSombre = bonne;
  sansSombre["vues"].erase("dark");
  auto dateIllisible = bonne;
  dateIllisible["date"] = "demain";
  // One entry past the limit of 64 that the sentence names. The entries themselves are good, so
  // the count is what gets the reply refused.
  Json tropLongue = Json::array();
  for (int i = 0; i < 65; ++i) tropLongue.push_back(bonne);
  // The sentences are compared whole, so rewording one means changing it here too. An entry that
  // is no object at all, the 42, gets the same sentence as one whose date cannot be read.
  const std::pair<Json, std::string> cas[] = {
      {Json::array(), "La chronologie reçue ne liste pas ses entrées."},
      {{{"entrees", "aucune"}}, "La chronologie reçue ne liste pas ses entrées."},
      {{{"entrees", {dateIllisible}}},
       "Une entrée de la chronologie reçue n’a pas de date lisible."},
      {{{"entrees", {42}}}, "Une entrée de la chronologie reçue n’a pas de date lisible."},
      {{{"entrees", {sansSombre}}},
       "Une entrée de la chronologie reçue n’a pas ses vues claire et sombre."},
      {{{"entrees", tropLongue}}, "La chronologie reçue compte plus de 64 entrées."},
      {{{"entrees", {bonne}}, {"rechargement", 3}}, "La date de rechargement reçue est illisible."},
  };
  for (const auto& [reponse, phrase] : cas) {
    const auto lue = lireChronologie(reponse, Budget{});
    EXPECT_FALSE(lue.chronologie) << reponse.dump();
    EXPECT_EQ(lue.erreur, phrase) << reponse.dump();
  }
}

// The board holds trees, in the order of their dates; a view the toolkit refuses is held as the
// sentence that says why, nothing of its text; a preview keeps the earliest entry alone.
TEST(Chronologie, LesEntreesSontLuesEnArbresDansL_OrdreDeLeursDates) {
  auto refusee = entree(a(15min));
  // The kind is one the toolkit does not know. The 5000-character string is there to be left out:
  // the refusal must name the kind yet stay under 200 bytes.
  refusee["vues"]["light"] = {{"kind", "marquee"}, {"string", std::string(5000, 'x')}};
  // The entries are sent latest first, 09:30, 09:15, 09:00, so a reader that kept the order
  // received would fail the index checks below.
  const Json reponse{
      {"entrees", {entree(a(30min), "neuf heures et demie"), refusee, entree(a(0min))}},
      {"rechargement", host::formatInternetDateTime(a(15min))}};
  const auto lue = lireChronologie(reponse, Budget{});
  ASSERT_TRUE(lue.chronologie) << lue.erreur;
  const auto& entrees = lue.chronologie->entrees;
  ASSERT_EQ(entrees.size(), 3u);
  EXPECT_EQ(entrees[0].date, a(0min));
  EXPECT_EQ(entrees[2].vue(host::ColorScheme::light).arbre,
            host::Element(host::node::Text{"neuf heures et demie"}));
  EXPECT_EQ(entrees[2].vue(host::ColorScheme::dark).arbre, host::Element(host::node::Spacer{}));
  // A refused view does not fail the whole timeline: the entry keeps its place at 09:15, with no
  // tree and the reason in `refus`.
  EXPECT_FALSE(entrees[1].clair.arbre);
  EXPECT_NE(entrees[1].clair.refus.find("marquee"), std::string::npos) << entrees[1].clair.refus;
  EXPECT_LT(entrees[1].clair.refus.size(), 200u);
  EXPECT_EQ(lue.chronologie->rechargement, a(15min));

  // The limit of one must apply after sorting. The earliest entry comes last in the reply, so
  // keeping the first one received would give 09:30 instead of 09:00.
  const auto apercu = lireChronologie(reponse, Budget{}, 1);
  ASSERT_TRUE(apercu.chronologie) << apercu.erreur;
  ASSERT_EQ(apercu.chronologie->entrees.size(), 1u);
  EXPECT_EQ(apercu.chronologie->entrees[0].date, a(0min));
}

// Entries at 09:00 and 09:30 (online, then offline): what shows, and when it changes.
TEST(Chronologie, ChaqueEntreeSeMontreDepuisSaDate) {
  // The reload at 09:15 must not count as a change of entry: at 09:00 the next change is still
  // 09:30.
  const Chronologie chronologie{{{a(0min), {}, {}}, {a(30min), {}, {}}}, a(15min)};
  // An entry's date belongs to it: at 09:29 entry 0 shows and 09:30 is next, while at 09:30
  // exactly entry 1 shows and nothing follows. The last entry then stays, however late it gets.
  const struct {
    host::Instant t;
    std::optional<std::size_t> montree;
    std::optional<host::Instant> suivante;
  } cas[] = {
      {a(-5min), 0, a(0min)},  // before the first: the first, until it starts
      {a(0min), 0, a(30min)},      {a(29min), 0, a(30min)},
      {a(30min), 1, std::nullopt}, {a(90min), 1, std::nullopt},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(entreeA(chronologie, c.t), c.montree) << host::formatInternetDateTime(c.t);
    EXPECT_EQ(prochaineEntree(chronologie, c.t), c.suivante) << host::formatInternetDateTime(c.t);
  }
  // With no entries there is no index to give, so a caller has to test the result before using it.
  EXPECT_EQ(entreeA(Chronologie{}, a(0min)), std::nullopt);
}

TEST(Chronologie, QuandRedemander) {
  const EntreeRecue neuf{a(0min), {}, {}};
  const EntreeRecue neufTrente{a(30min), {}, {}};
  // The reload date wins over the last entry's date, and whichever is used is raised to one minute
  // after the request. A reload at 08:50 for a request made at 09:00 therefore gives 09:01, which
  // keeps a stale timeline from causing back-to-back requests. With neither date, the wait is
  // fifteen minutes.
  const struct {
    const char* quoi;
    Chronologie chronologie;
    host::Instant attendu;
  } cas[] = {
      {"au rechargement demandé", {{neuf, neufTrente}, a(15min)}, a(15min)},
      {"sans rechargement : à la dernière entrée", {{neuf, neufTrente}, std::nullopt}, a(30min)},
      {"jamais moins d’une minute après la demande", {{neuf}, a(-10min)}, a(1min)},
      {"dernière entrée déjà passée", {{neuf}, std::nullopt}, a(1min)},
      {"ni entrée ni rechargement : un quart d’heure", {}, a(15min)},
  };
  for (const auto& c : cas)
    EXPECT_EQ(prochaineDemande(c.chronologie, a(0min)), c.attendu) << c.quoi;
}

// The first offer has three sizes and the second just small, which lets the tests below tell a
// preferred size from a fallback.
const std::vector<Offre> catalogue{
    {"CRMEspace",
     "CRM Korvane",
     {host::WidgetFamily::systemSmall, host::WidgetFamily::systemMedium,
      host::WidgetFamily::systemLarge}},
    {"CRMChiffre", "Un chiffre du CRM", {host::WidgetFamily::systemSmall}},
};

TEST(Tableau, LesWidgetsDeLaLigneDeCommande) {
  // The form is kind, then optionally size, then optionally choice, separated by colons. Without a
  // size, medium is taken when offered, otherwise small. Whatever follows the second colon is the
  // choice, so the colon inside "SAV : à traiter" stays in it. A trailing colon gives an empty
  // choice, which is not the same as no choice.
  const std::pair<std::string, Instance> lus[] = {
      {"CRMEspace", {"CRMEspace", host::WidgetFamily::systemMedium, std::nullopt, std::nullopt}},
      {"CRMChiffre", {"CRMChiffre", host::WidgetFamily::systemSmall, std::nullopt, std::nullopt}},
      {"CRMEspace:large:sav", {"CRMEspace", host::WidgetFamily::systemLarge, "sav", std::nullopt}},
      {"CRMChiffre:small:sav|SAV : à traiter",
       {"CRMChiffre", host::WidgetFamily::systemSmall, "sav|SAV : à traiter", std::nullopt}},
      {"CRMEspace:small:", {"CRMEspace", host::WidgetFamily::systemSmall, "", std::nullopt}},
  };
  for (const auto& [texte, instance] : lus)
    EXPECT_EQ(lireInstance(texte, catalogue), instance) << texte;

  // Refused text is quoted back in a displayable form: the escape byte becomes the four characters
  // \x1B, and the invalid byte 0xFF becomes the replacement character.
  const std::pair<std::string, std::string> refuses[] = {
      {"CRMMeteo", "Widget inconnu : « CRMMeteo » (CRMEspace, CRMChiffre)."},
      {"", "Widget inconnu : «  » (CRMEspace, CRMChiffre)."},
      {"CRMEspace:immense", "Taille inconnue : « immense » (small, medium ou large)."},
      {"CRMChiffre:large", "Le widget « Un chiffre du CRM » n’existe pas dans la taille large."},
      {"CRM\x1b[2JEspace", "Widget inconnu : « CRM\\x1B[2JEspace » (CRMEspace, CRMChiffre)."},
      {"CRMEspace:small:\xff", "Le choix « \uFFFD » n’est pas du texte UTF-8 valide."},
  };
  for (const auto& [texte, phrase] : refuses) {
    try {
      lireInstance(texte, catalogue);
      // Reached when the call returns instead of throwing; without it, a text wrongly accepted
      // would go unnoticed.
      ADD_FAILURE() << texte;
    } catch (const Refus& refus) {
      EXPECT_EQ(refus.phrase, phrase);
    }
  }
  // The catalogue comes from the extension: bounded, and each widget named.
  const auto offre =
      nlohmann::json{{"kind", "CRMEspace"}, {"nom", "CRM Korvane"}, {"familles", {"systemSmall"}}};
  // The unspoiled offer has to be accepted first, otherwise the refusals below would prove nothing
  // about the field each one changes.
  EXPECT_TRUE(lireCatalogue({{"widgets", {offre}}}));
  const auto sans = [&](const char* cle) {
    auto o = offre;
    o.erase(cle);
    return o;
  };
  auto vide = offre;
  vide["nom"] = "";
  auto long_ = offre;
  long_["nom"] = std::string(201, 'x');
  auto inconnue = offre;
  inconnue["familles"] = {"systemHuge"};
  // One bad offer is enough to refuse the whole catalogue, rather than being skipped.
  const nlohmann::json refusees[] = {
      {{"widgets", nlohmann::json::array({sans("kind")})}},
      {{"widgets", nlohmann::json::array({sans("nom")})}},
      {{"widgets", nlohmann::json::array({vide})}},
      {{"widgets", nlohmann::json::array({long_})}},
      {{"widgets", nlohmann::json::array({inconnue})}},
      {{"widgets", std::vector<nlohmann::json>(65, offre)}},
      {{"widgets", "tous"}},
  };
  // The dump is cut to 200 bytes because the case with 65 offers would flood the failure message.
  for (const auto& r : refusees) EXPECT_FALSE(lireCatalogue(r)) << r.dump().substr(0, 200);

  // One widget per offer, in catalogue order, with the same rule for sizes as a command-line
  // widget that gives none.
  EXPECT_EQ(tableauParDefaut(catalogue),
            (std::vector<Instance>{
                {"CRMEspace", host::WidgetFamily::systemMedium, std::nullopt, std::nullopt},
                {"CRMChiffre", host::WidgetFamily::systemSmall, std::nullopt, std::nullopt}}));
}

TEST(Tableau, UnTableauEnregistreGardeCeQueLeCatalogueOffre) {
  std::vector<Instance> instances{
      {"CRMEspace", host::WidgetFamily::systemLarge, "sav", "SAV"},
      {"CRMMeteo", host::WidgetFamily::systemSmall, std::nullopt, std::nullopt},
      {"CRMChiffre", host::WidgetFamily::systemLarge, std::nullopt, std::nullopt},
      {"CRMChiffre", host::WidgetFamily::systemSmall, "sav|SAV", std::nullopt},
  };
  // The vector is filtered in place and the return value holds one sentence per widget removed. A
  // kind missing from the catalogue can be named only by its identifier, while a known kind in a
  // size not offered is named by its display name.
  EXPECT_EQ(retenirOfferts(instances, catalogue),
            (std::vector<std::string>{
                "Le widget « CRMMeteo » n’est plus offert : il est retiré du bureau.",
                "Le widget « Un chiffre du CRM » n’existe plus dans la taille large : il est "
                "retiré du bureau."}));
  // What remains keeps its order, choice and title. The choice is not checked, since the catalogue
  // of offers lists kinds and sizes, not choices.
  EXPECT_EQ(instances,
            (std::vector<Instance>{
                {"CRMEspace", host::WidgetFamily::systemLarge, "sav", "SAV"},
                {"CRMChiffre", host::WidgetFamily::systemSmall, "sav|SAV", std::nullopt}}));

  // What the gallery and the editor show comes with the catalogue; a widget without it is
  // still offered, by its name.
  const nlohmann::json reponse = {
      {"widgets",
       {{{"kind", "CRMEspace"},
         {"nom", "CRM Korvane"},
         {"description", "Les chiffres d’un espace."},
         {"familles", {"systemSmall"}},
         {"intention", "Espace du CRM"},
         {"parametre", "Espace"}},
        {{"kind", "CRMAlertes"}, {"nom", "Dernières alertes"}, {"familles", {"systemMedium"}}}}}};
  const auto lu = lireCatalogue(reponse);
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->at(0).description, "Les chiffres d’un espace.");
  EXPECT_EQ(lu->at(0).intention, "Espace du CRM");
  EXPECT_EQ(lu->at(0).parametre, "Espace");
  // The two absences read differently: a missing description becomes an empty string, a missing
  // intention an empty optional.
  EXPECT_EQ(lu->at(1).description, "");
  EXPECT_FALSE(lu->at(1).intention);
}

}  // namespace
}  // namespace bureau
