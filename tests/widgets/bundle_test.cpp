/*
 * Plays whole conversations against the bundle: requests go in as JSON text, one per line, through
 * `host::serveWidgetBundle`, and the parsed answers come back through `reponses`. The tests find
 * an answer by its position, so they depend on one answer per request, in the order sent. They
 * cover the error replies, the views attached to a snapshot's entries, and the gallery catalogue.
 * Messages and descriptions are compared character for character, typographic apostrophes
 * included, so rewording one means changing it here too.
 */
#include "widgets/widgets_crm.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "host/widget_bundle.hpp"
#include "timeline/json_entrees.hpp"

namespace crm {
namespace {

using Json = nlohmann::json;

// The bundle's answers to these lines, one per line, in order.
std::vector<Json> reponses(const std::string& lignes) {
  std::istringstream entree(lignes);
  std::ostringstream sortie;
  // EXPECT rather than ASSERT: a fatal assertion needs a function returning void, and this one
  // returns the answers.
  EXPECT_EQ(host::serveWidgetBundle(WidgetsCRM{}, entree, sortie), 0);
  std::vector<Json> lues;
  std::istringstream resultat(sortie.str());
  // `Json::parse` throws on a line that is not JSON, an empty one included, which fails the
  // calling test.
  for (std::string ligne; std::getline(resultat, ligne);) lues.push_back(Json::parse(ligne));
  return lues;
}

TEST(Bundle, UneRequeteMalFormeeRecoitUneErreurSurSaLigne) {
  // Each pair holds a request and the full text expected under "erreur". Adjacent raw literals
  // join into one string without a newline, which matters because a newline would split the
  // request in two. Neighbouring cases separate close errors: `["light", 3]` makes "vues"
  // malformed, while `["sepia"]` is well formed but names an unknown appearance.
  const std::pair<std::string, std::string> cas[] = {
      {"pas du json", "Message illisible : ce n’est pas un objet JSON."},
      {"[1, 2]", "Message illisible : ce n’est pas un objet JSON."},
      {R"({})", "Le message ne dit pas sa « requete »."},
      {R"({"requete": 3})", "Le message ne dit pas sa « requete »."},
      {R"({"requete": "timeline"})", "Le message ne dit pas de quel widget (« kind ») il s’agit."},
      {R"({"requete": "timeline", "kind": "CRMMeteo"})", "Widget inconnu : « CRMMeteo »."},
      {R"({"requete": "demain", "kind": "CRMAlertes"})", "Requête inconnue : « demain »."},
      {R"({"requete": "choix", "kind": "CRMAlertes"})",
       "Le widget « CRMAlertes » ne se configure pas."},
      {R"({"requete": "choix", "kind": "CRMEspace", "ids": "sav"})",
       "« ids » doit être une liste d’identifiants."},
      {R"({"requete": "timeline", "kind": "CRMEspace", "choix": 42})",
       "« choix » doit être l’identifiant choisi, un texte."},
      {R"({"requete": "snapshot", "kind": "CRMEspace", "apercu": "oui"})",
       "« apercu » doit valoir true ou false."},
      {R"({"requete": "vue", "kind": "CRMChiffre", "famille": "systemLarge"})",
       "Le widget « CRMChiffre » n’existe pas dans la taille « systemLarge »."},
      {R"({"requete": "vue", "kind": "CRMEspace", "famille": "systemSmall", "rendu": "sepia"})",
       "Rendu inconnu : « sepia »."},
      {R"({"requete": "vue", "kind": "CRMEspace", "famille": "systemSmall", "entree": "a"})",
       "« entree » doit être un numéro d’entrée."},
      {R"({"requete": "timeline", "kind": "CRMEspace", "vues": "sombre"})",
       "« vues » doit dire « famille », « rendu » et une liste d’« apparences »."},
      {R"({"requete": "timeline", "kind": "CRMEspace", "vues": {"famille": "systemSmall"}})",
       "« vues » doit dire « famille », « rendu » et une liste d’« apparences »."},
      {R"({"requete": "timeline", "kind": "CRMEspace",)"
       R"( "vues": {"famille": 3, "apparences": ["light"]}})",
       "« vues » doit dire « famille », « rendu » et une liste d’« apparences »."},
      {R"({"requete": "timeline", "kind": "CRMEspace",)"
       R"( "vues": {"famille": "systemSmall", "rendu": 5, "apparences": ["light"]}})",
       "« vues » doit dire « famille », « rendu » et une liste d’« apparences »."},
      {R"({"requete": "timeline", "kind": "CRMEspace",)"
       R"( "vues": {"famille": "systemSmall", "apparences": []}})",
       "« vues » doit dire « famille », « rendu » et une liste d’« apparences »."},
      {R"({"requete": "timeline", "kind": "CRMChiffre",)"
       R"( "vues": {"famille": "systemLarge", "apparences": ["light"]}})",
       "Le widget « CRMChiffre » n’existe pas dans la taille « systemLarge »."},
      {R"({"requete": "timeline", "kind": "CRMAlertes",)"
       R"( "vues": {"famille": "systemLarge", "apparences": ["light", 3]}})",
       "« vues » doit dire « famille », « rendu » et une liste d’« apparences »."},
      {R"({"requete": "timeline", "kind": "CRMAlertes",)"
       R"( "vues": {"famille": "systemLarge", "apparences": ["sepia"]}})",
       "Apparence inconnue : « sepia »."},
  };
  std::string lignes;
  for (const auto& [ligne, message] : cas) lignes += ligne + "\n";
  // A valid request closes the batch, to be answered after all the errors; it needs no final
  // newline, since it ends the input.
  lignes += R"({"requete": "catalogue"})";
  const auto lues = reponses(lignes);
  // Fatal, because the loop indexes `lues` by case: 22 cases plus the catalogue must give 23
  // answers, and one too few would read past the end.
  ASSERT_EQ(lues.size(), std::size(cas) + 1);
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    // The whole object is compared, so an additional key beside "erreur" fails too; the request is
    // printed to identify the case.
    EXPECT_EQ(lues[i], (Json{{"erreur", cas[i].second}})) << cas[i].first;
  }
  // And the conversation goes on.
  EXPECT_EQ(lues.back()["widgets"].size(), 5u);
}

// The host holds each entry's views with its timeline: the same trees the view request draws.
TEST(Bundle, UneTimelinePorteLesVuesDeSesEntrees) {
  // Four requests: a snapshot carrying views, the same entry drawn in dark, then drawn with no
  // "apparence", which must match the light view, and last a timeline that asks for no views.
  const auto lues = reponses(
      R"({"requete": "snapshot", "kind": "CRMAlertes", "apercu": true,)"
      R"( "vues": {"famille": "systemLarge", "apparences": ["dark", "light", "dark"]}})"
      "\n"
      R"({"requete": "vue", "kind": "CRMAlertes", "famille": "systemLarge", "apparence": "dark",)"
      R"( "source": "snapshot", "apercu": true})"
      "\n"
      R"({"requete": "vue", "kind": "CRMAlertes", "famille": "systemLarge", "source": "snapshot",)"
      R"( "apercu": true})"
      "\n"
      R"({"requete": "timeline", "kind": "CRMAlertes"})"
      "\n");
  ASSERT_EQ(lues.size(), 4u);
  const auto& vues = lues[0]["entrees"].at(0)["vues"];
  // "dark" is asked for twice, yet the views are keyed by appearance, so three requested
  // appearances give two views.
  ASSERT_EQ(vues.size(), 2u);
  EXPECT_EQ(vues["dark"], lues[1]["vue"]);
  EXPECT_EQ(vues["light"], lues[2]["vue"]);
  // Without this, the two equalities above would also hold if drawing ignored the appearance
  // altogether.
  EXPECT_NE(vues["dark"], vues["light"]);
  // The key must be absent, not null or empty, when the request has no "vues".
  EXPECT_FALSE(lues[3]["entrees"].at(0).contains("vues"));
}

TEST(Bundle, LeCatalogueDansL_OrdreDeLaGalerie) {
  // The value is copied out because the vector returned by `reponses` dies at the end of this
  // statement; a reference would dangle.
  const auto catalogue = reponses(R"({"requete": "catalogue"})"
                                  "\n")
                             .at(0)["widgets"];
  std::vector<std::string> kinds;
  for (const auto& widget : catalogue) kinds.push_back(widget["kind"]);
  // The indices used below rest on this order: 0 is CRMEspace, 4 is CRMAlertes.
  EXPECT_EQ(kinds, (std::vector<std::string>{"CRMEspace", "CRMProgramme", "CRMEspaces",
                                             "CRMChiffre", "CRMAlertes"}));
  EXPECT_EQ(catalogue[0]["description"],
            "Les chiffres d’un de vos espaces du CRM et votre programme du jour.");
  EXPECT_EQ(catalogue[1]["description"],
            "Vos rendez-vous et rappels d’aujourd’hui : heure, type, numéro de fiche et ville.");
  EXPECT_EQ(catalogue[2]["description"], "Le chiffre principal de chacun de vos espaces du CRM.");
  EXPECT_EQ(catalogue[4]["description"],
            "Vos dernières alertes du CRM (sans nom de client) et combien sont non lues.");
  EXPECT_EQ(catalogue[0]["entite"], "Espace du CRM");
}

}  // namespace
}  // namespace crm
