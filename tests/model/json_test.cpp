/*
 * Takes JSON text through decoder and back through encoder, checking both values and exact
 * refusals. A Cas pairs a document with the Refus it must give, or none; small helpers build
 * documents around one valid prefix, and two tables feed the same parameterised test. Later tests
 * look at decoded values, written text, and equality with hashing. A refusal is compared by
 * problem and path together, so the right problem reported at the wrong place fails too.
 */
#include "model/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace crm {
namespace {

// A document accepted, or refused with this problem at this path.
struct Cas {
  // Ends up in the test's name, so within one table it must be unique and hold only letters,
  // digits and underscores, or GoogleTest stops at registration.
  std::string nom;
  std::string json;
  // Empty, written {} in the tables, means the document must be accepted.
  std::optional<Refus> refus;
};

// GoogleTest prints parameters with this operator; without it a failing case would show the
// struct's raw bytes instead of its name.
std::ostream& operator<<(std::ostream& os, const Cas& cas) {
  return os << cas.nom;
}

// Left without its closing brace, so that a case can close it at once or add members first.
const std::string minimal = R"({"version":1,"relie":true)";

// Given "x":1 it returns {"version":1,"relie":true,"x":1}. suite must hold at least one member: an
// empty one would leave a comma before the brace, which is not JSON.
std::string avec(const std::string& suite) {
  return minimal + "," + suite + "}";
}

// Returns only the espaces member, to be passed to avec. Each space has two figures, and the
// caller supplies the second figure of the last space: with combien 3 that is
// espaces[2].chiffres[1]. The entries before it are valid, so a path with a wrong index is
// noticed.
std::string espaces(int combien, const std::string& dernierChiffre) {
  std::string json = R"("espaces":[)";
  for (int i = 0; i < combien; ++i) {
    json += R"({"code":"c","libelle":"l","couleur":"#000000","fonce":"#000000","pale":"#000000",)"
            R"("chiffres":[{"libelle":"a","chiffre":1},)" +
            std::string(i + 1 == combien ? dernierChiffre : R"({"libelle":"b","chiffre":2})") +
            "]}";
    if (i + 1 < combien) json += ",";
  }
  return json + "]";
}

// The path stays empty when the problem is the document itself, as with broken syntax or a top
// level that is not an object.
Refus refus(Probleme probleme, std::string chemin = {}) {
  return {probleme, std::move(chemin)};
}

class Decodage : public testing::TestWithParam<Cas> {};

// Missing keys are reported once their object closes, before the text after it is looked at: {"":
// true}}} gives manquant for version, not pasJson. A known key given twice is refused, while an
// unknown one may repeat.
TEST_P(Decodage, AccepteOuRefuseLeDocumentEntier) {
  const auto& cas = GetParam();
  // From a copy, and in place as the file read hands the bytes over: zeroes after them.
  std::vector<char> tampon(cas.json.begin(), cas.json.end());
  // The length passed below covers only the JSON, not the zeroes. The resize has to come before
  // data() is taken, since growing may move the buffer.
  tampon.resize(cas.json.size() + rembourrageJson, '\0');
  // Both entry points must give the same answer. A failed ASSERT or a FAIL leaves the test at
  // once, so the second result then goes unchecked.
  for (const auto& resultat : {decoder<Instantane>(cas.json),
                               decoderRembourre<Instantane>({tampon.data(), cas.json.size()})}) {
    if (cas.refus) {
      ASSERT_TRUE(std::holds_alternative<Refus>(resultat)) << "accepté à tort";
      EXPECT_EQ(std::get<Refus>(resultat), *cas.refus);
    } else if (const auto* r = std::get_if<Refus>(&resultat)) {
      FAIL() << "refusé à tort en « " << r->chemin << " », problème "
             << static_cast<int>(r->probleme);
    }
  }
}

// A wrong type at espaces[0].code wins over the syntax error after it, yet [1 2] for nonLues is
// pasJson because the value itself is broken. null counts as absent, so it is refused for relie
// and accepted for discret. Integers must be written as such: 1.0 and 1e2 are entierAttendu, while
// 9223372036854775808 is horsLimites. Nesting counts from the top: root object, espaces, space,
// chiffres and figure make 5 levels, and 1020 brackets more reach 1025, one too many.
INSTANTIATE_TEST_SUITE_P(
    Instantane, Decodage,
    testing::Values(
        Cas{"minimal", minimal + "}", {}},
        Cas{"version_manquante", R"({"relie":true})", refus(Probleme::manquant, "version")},
        Cas{"cle_manquante_avant_des_fermetures_en_trop", R"({"": true}}})",
            refus(Probleme::manquant, "version")},
        Cas{"relie_manquant", R"({"version":1})", refus(Probleme::manquant, "relie")},
        Cas{"relie_null", R"({"version":1,"relie":null})", refus(Probleme::manquant, "relie")},
        Cas{"version_2_se_decode", R"({"version":2,"relie":true})", {}},
        Cas{"relie_faux", R"({"version":1,"relie":false})", {}},
        Cas{"discret_null", avec(R"("discret":null)"), {}},
        Cas{"discret_nombre", avec(R"("discret":1)"), refus(Probleme::booleenAttendu, "discret")},
        Cas{"discret_texte", avec(R"("discret":"true")"),
            refus(Probleme::booleenAttendu, "discret")},
        Cas{"nonLues_fraction", avec(R"("nonLues":2.5)"),
            refus(Probleme::entierAttendu, "nonLues")},
        Cas{"nonLues_texte", avec(R"("nonLues":"2")"), refus(Probleme::entierAttendu, "nonLues")},
        Cas{"nonLues_zero_fraction", avec(R"("nonLues":1.0)"),
            refus(Probleme::entierAttendu, "nonLues")},
        Cas{"nonLues_exposant", avec(R"("nonLues":1e2)"),
            refus(Probleme::entierAttendu, "nonLues")},
        Cas{"nonLues_max", avec(R"("nonLues":9223372036854775807)"), {}},
        Cas{"nonLues_min", avec(R"("nonLues":-9223372036854775808)"), {}},
        Cas{"nonLues_trop_grand", avec(R"("nonLues":9223372036854775808)"),
            refus(Probleme::horsLimites, "nonLues")},
        Cas{"nonLues_de_400_chiffres", avec(R"("nonLues":)" + std::string(400, '9')),
            refus(Probleme::horsLimites, "nonLues")},
        Cas{"nonLues_sous_le_minimum", avec(R"("nonLues":-9223372036854775809)"),
            refus(Probleme::horsLimites, "nonLues")},
        Cas{"chiffre_1e400", avec(espaces(1, R"({"libelle":"x","chiffre":1e400})")),
            refus(Probleme::entierAttendu, "espaces[0].chiffres[1].chiffre")},
        Cas{"espace_sans_chiffres",
            avec(R"("espaces":[{"code":"c","libelle":"l","couleur":"","fonce":"","pale":""}])"),
            refus(Probleme::manquant, "espaces[0].chiffres")},
        Cas{"chiffres_vides",
            avec(R"("espaces":[{"code":"c","libelle":"l","couleur":"","fonce":"","pale":"",)"
                 R"("chiffres":[]}])"),
            {}},
        Cas{"un_chiffre_sans_valeur_parmi_d_autres", avec(espaces(3, R"({"libelle":"x"})")),
            refus(Probleme::manquant, "espaces[2].chiffres[1].chiffre")},
        Cas{"chiffre_alerte_texte",
            avec(espaces(2, R"({"libelle":"x","chiffre":1,"alerte":"oui"})")),
            refus(Probleme::booleenAttendu, "espaces[1].chiffres[1].alerte")},
        Cas{"ligne_sans_heure", avec(R"("programme":[{"titre":"Visite"}])"), {}},
        Cas{"ligne_sans_titre", avec(R"("programme":[{"heure":"09:30"}])"),
            refus(Probleme::manquant, "programme[0].titre")},
        Cas{"alerte_date_illisible", avec(R"("alertes":[{"titre":"t","le":"hier"}])"), {}},
        Cas{"cles_inconnues_partout",
            avec(R"("x":[1,{"y":null}],"espaces":[{"code":"c","libelle":"l","couleur":"",)"
                 R"("fonce":"","pale":"","z":true,"chiffres":[{"libelle":"a","chiffre":1,)"
                 R"("w":"?"}]}],"programme":[{"titre":"t","v":0}],"alertes":[{"titre":"t",)"
                 R"("u":{}}])"),
            {}},
        Cas{"nombre_mal_forme_dans_une_cle_inconnue", avec(R"("x":01)"), refus(Probleme::pasJson)},
        Cas{"nombre_sans_chiffre_apres_le_point", avec(R"("x":[1.])"), refus(Probleme::pasJson)},
        Cas{"exposant_sans_chiffre", avec(R"("x":{"y":1e})"), refus(Probleme::pasJson)},
        Cas{"moins_seul", avec(R"("x":-)"), refus(Probleme::pasJson)},
        Cas{"plus_en_tete", avec(R"("x":+1)"), refus(Probleme::pasJson)},
        Cas{"litteral_tronque", avec(R"("x":tru)"), refus(Probleme::pasJson)},
        Cas{"echappement_inconnu_dans_une_cle_inconnue", avec(R"("\q":1)"),
            refus(Probleme::pasJson)},
        Cas{"surrogat_isole_dans_une_valeur_inconnue", avec(R"("x":["\udc00"])"),
            refus(Probleme::pasJson)},
        Cas{"virgule_en_trop", avec(R"("x":[1,])"), refus(Probleme::pasJson)},
        Cas{"valeur_mal_typee_et_mal_formee", avec(R"("nonLues":[1 2])"), refus(Probleme::pasJson)},
        Cas{"espaces_objet", avec(R"("espaces":{})"), refus(Probleme::tableauAttendu, "espaces")},
        Cas{"espace_nombre", avec(R"("espaces":[1])"), refus(Probleme::objetAttendu, "espaces[0]")},
        Cas{"tableau_au_sommet", "[]", refus(Probleme::objetAttendu)},
        Cas{"null_au_sommet", "null", refus(Probleme::objetAttendu)},
        Cas{"texte_vide", "", refus(Probleme::pasJson)},
        Cas{"pas_du_json", "version: 1", refus(Probleme::pasJson)},
        Cas{"dechets_apres", minimal + "} x", refus(Probleme::pasJson)},
        Cas{"utf8_invalide", avec("\"misAJourLe\":\"\xC3\x28\""), refus(Probleme::pasJson)},
        Cas{"octet_nul", avec(std::string("\"misAJourLe\":\"a\0b\"", 19)),
            refus(Probleme::pasJson)},
        Cas{"surrogat_isole", avec(R"("misAJourLe":"\ud800")"), refus(Probleme::pasJson)},
        Cas{"marque_d_ordre_utf8", "\xEF\xBB\xBF" + minimal + "}", {}},
        Cas{"cle_connue_en_double", R"({"version":1,"relie":true,"relie":false})",
            refus(Probleme::cleEnDouble, "relie")},
        Cas{"cle_inconnue_en_double", avec(R"("x":1,"x":2)"), {}},
        Cas{"crochets_ouverts", std::string(511999, '['), refus(Probleme::pasJson)},
        // The top-level object is the first of the 1024 levels allowed.
        Cas{"imbrication_1024",
            avec(R"("x":)" + std::string(1023, '[') + std::string(1023, ']')),
            {}},
        Cas{"imbrication_1024_avec_un_nombre",
            avec(R"("x":)" + std::string(1023, '[') + "1" + std::string(1023, ']')),
            {}},
        Cas{"imbrication_1025", avec(R"("x":)" + std::string(1024, '[') + std::string(1024, ']')),
            refus(Probleme::pasJson)},
        Cas{"imbrication_comptee_depuis_le_sommet",
            avec(espaces(1, R"({"libelle":"x","chiffre":1,"x":)" + std::string(1020, '[') +
                                std::string(1020, ']') + "}")),
            refus(Probleme::pasJson)},
        Cas{"erreur_de_type_avant_une_faute_de_syntaxe",
            avec(R"("espaces":[{"code":1,"libelle":"l","couleur":"","fonce":"","pale":"",)"
                 R"("chiffres":[]} 5])"),
            refus(Probleme::texteAttendu, "espaces[0].code")},
        Cas{"imbrication_profonde_dans_une_cle_inconnue",
            avec(R"("x":)" + std::string(2000, '[') + std::string(2000, ']')),
            refus(Probleme::pasJson)}),
    [](const auto& parametre) { return parametre.param.nom; });

// Any number the JSON grammar allows, of any size or precision, is skipped under a key no field
// names, at every level.
std::vector<Cas> nombresInconnus() {
  // Legal JSON, but beyond the usual number types: 18446744073709551616 is 2^64, one past the
  // unsigned 64-bit maximum, -9223372036854775809 is one below the signed minimum, 1e400 overflows
  // a double and 0.1e-400 underflows to zero.
  const std::string nombres[] = {"123456789012345678901",
                                 "18446744073709551616",
                                 "-9223372036854775809",
                                 "1e400",
                                 "-1e400",
                                 "0.1e-400",
                                 std::string(400, '9'),
                                 "-0.000000000000000000000000001E+99999"};
  std::vector<Cas> cas;
  // Eight numbers in five places give 40 cases. The index goes into the name because the numbers
  // hold characters a test name may not.
  for (std::size_t i = 0; i < std::size(nombres); ++i) {
    const auto& n = nombres[i];
    const auto suffixe = "_" + std::to_string(i);
    cas.push_back({"au_sommet" + suffixe, avec(R"("x":)" + n), {}});
    cas.push_back({"dans_un_chiffre" + suffixe,
                   avec(espaces(2, R"({"libelle":"x","chiffre":1,"x":[)" + n + "]}")),
                   {}});
    cas.push_back({"dans_un_espace" + suffixe,
                   avec(R"("espaces":[{"code":"c","libelle":"l","couleur":"","fonce":"",)"
                        R"("pale":"","chiffres":[],"x":{"y":)" +
                        n + "}}]"),
                   {}});
    cas.push_back(
        {"dans_une_ligne" + suffixe, avec(R"("programme":[{"titre":"t","x":)" + n + "}]"), {}});
    // The unknown key comes before titre, which is required: decoding has to resume right after
    // the number, or the case would be refused.
    cas.push_back(
        {"dans_une_alerte" + suffixe, avec(R"("alertes":[{"x":)" + n + R"(,"titre":"t"}])"), {}});
  }
  return cas;
}

INSTANTIATE_TEST_SUITE_P(NombresInconnus, Decodage, testing::ValuesIn(nombresInconnus()),
                         [](const auto& parametre) { return parametre.param.nom; });

TEST(Decodage, ObjetMinimalLaisseToutLeResteAbsent) {
  const auto instantane = std::get<Instantane>(decoder<Instantane>(minimal + "}"));
  EXPECT_EQ(instantane.version, 1);
  EXPECT_TRUE(instantane.relie);
  // These are tests for presence, not value: a discret that was present and false would make this
  // line fail.
  EXPECT_FALSE(instantane.discret || instantane.misAJourLe || instantane.espaces ||
               instantane.programme || instantane.alertes || instantane.nonLues);
}

// Shared by the decoding and encoding tests. A negative figure, an empty chiffres, a null detail
// and false flags make absent, empty and false stay apart.
const std::string complet = R"({
  "version": 1, "relie": true, "discret": false, "misAJourLe": "2025-03-14T08:30:00Z",
  "espaces": [
    {"code": "sav", "libelle": "SAV", "couleur": "#0E7A7A", "fonce": "#0A4A4A", "pale": "#B5DADA",
     "chiffres": [{"libelle": "SAV à traiter", "chiffre": -3, "lien": "/sav", "alerte": true}]},
    {"code": "installation", "libelle": "Installation", "couleur": "#D9730D", "fonce": "#7A3C05",
     "pale": "#F3CFA8", "chiffres": []}
  ],
  "programme": [{"heure": "09:30", "titre": "Rappel client", "detail": "#1284 · Rennes",
                 "lien": "/fiches/1284", "fait": true}],
  "alertes": [{"titre": "Pose planifiée", "detail": null, "le": "2025-03-14T09:00:00+01:00",
               "lue": false}],
  "nonLues": 1
})";

TEST(Decodage, DocumentCompletGardeChaqueValeurEtL_Ordre) {
  const auto instantane = std::get<Instantane>(decoder<Instantane>(complet));
  ASSERT_EQ(instantane.espaces->size(), 2u);
  EXPECT_EQ((*instantane.espaces)[0].code, "sav");
  EXPECT_EQ((*instantane.espaces)[1].code, "installation");
  EXPECT_EQ((*instantane.espaces)[0].chiffres[0],
            (ChiffreWidget{"SAV à traiter", -3, "/sav", true}));
  EXPECT_TRUE((*instantane.espaces)[1].chiffres.empty());
  EXPECT_EQ(instantane.programme->at(0),
            (LigneWidget{"09:30", "Rappel client", "#1284 · Rennes", "/fiches/1284", true}));
  // The null detail and the missing lien both read as nullopt, and le keeps its text as written,
  // offset included, rather than becoming an instant.
  EXPECT_EQ(instantane.alertes->at(0),
            (AlerteWidget{"Pose planifiée", std::nullopt, "2025-03-14T09:00:00+01:00", std::nullopt,
                          false}));
  EXPECT_EQ(instantane.nonLues, 1);
  EXPECT_EQ(instantane.discret, false);
}

// Records other than Instantane can be the root too, and paths then start from them: titre here,
// not alertes[0].titre.
TEST(Decodage, ChaqueEnregistrementSeDecodeSeul) {
  EXPECT_EQ(std::get<ChiffreWidget>(decoder<ChiffreWidget>(R"({"libelle":"a","chiffre":3})")),
            (ChiffreWidget{"a", 3, std::nullopt, std::nullopt}));
  EXPECT_EQ(std::get<Refus>(decoder<AlerteWidget>(R"({"detail":"d"})")),
            refus(Probleme::manquant, "titre"));
}

// Texts written as JSON strings: quotes, backslashes and control characters escaped, the rest
// of UTF-8 as it is, bytes that are not UTF-8 replaced, so the answer always parses.
TEST(Encodage, EcritChaqueTexteEnChaineJson) {
  // Of the control characters, those below 0x20 are escaped, so 0x7f goes through as it is. Each
  // invalid byte becomes its own U+FFFD, bytes EF BF BD: ff fe gives two. The literals are split
  // before b because a hex escape would take that letter as another digit.
  const std::pair<std::string, std::string> cas[] = {
      {"Pose \"PAC\" C:\\", R"("Pose \"PAC\" C:\\")"},
      {"ligne\nsuite\ttab\r", R"("ligne\nsuite\ttab\r")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {"Hors ligne · 08:45 ’ › —", R"("Hors ligne · 08:45 ’ › —")"},
      {"</script><b>", R"("</script><b>")"},
      {"a\xff\xfe" "b", "\"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\""},
  };
  for (const auto& [texte, attendu] : cas) {
    // The 64-bit minimum is written as a subtraction because 9223372036854775808 does not fit a
    // signed 64-bit literal before the minus applies. lien is absent and so has no key in the
    // expected text.
    const ChiffreWidget chiffre{texte, -9223372036854775807 - 1, std::nullopt, true};
    EXPECT_EQ(encoder(chiffre),
              R"({"libelle":)" + attendu + R"(,"chiffre":-9223372036854775808,"alerte":true})");
  }
}

TEST(Encodage, OmetLesChampsAbsentsEtSuitL_OrdreDesChamps) {
  const auto instantane = std::get<Instantane>(decoder<Instantane>(complet));
  // detail was null and lien was not there, so neither is written, while lue stays because false
  // is a value.
  EXPECT_EQ(encoder(instantane.alertes->at(0)),
            R"({"titre":"Pose planifiée","le":"2025-03-14T09:00:00+01:00","lue":false})");
  Instantane seul;
  seul.version = 1;
  // relie is not optional, so its false is written even though nothing set it here.
  EXPECT_EQ(encoder(seul), R"({"version":1,"relie":false})");

  const auto relu = std::get<Instantane>(decoder<Instantane>(encoder(instantane)));
  EXPECT_EQ(relu.espaces, instantane.espaces);
  EXPECT_EQ(relu.programme, instantane.programme);
  EXPECT_EQ(relu.alertes, instantane.alertes);
  EXPECT_EQ(relu.misAJourLe, instantane.misAJourLe);
}

TEST(Egalite, UnAbsentN_EstPasUnFauxEtLeHachageSuitL_Egalite) {
  const ChiffreWidget sansAlerte{"a", 1, std::nullopt, std::nullopt};
  const ChiffreWidget alerteFausse{"a", 1, std::nullopt, false};
  EXPECT_NE(sansAlerte, alerteFausse);

  const auto& espaces = EspaceWidget::exemples();
  // Inserting the same spaces twice must leave the count unchanged. That needs equal copies to
  // hash alike, and the samples to differ from each other, or the set would be smaller than the
  // list.
  std::unordered_set<EspaceWidget> ensemble(espaces.begin(), espaces.end());
  ensemble.insert(espaces.begin(), espaces.end());
  EXPECT_EQ(ensemble.size(), espaces.size());
  EXPECT_EQ(std::hash<EspaceWidget>{}(espaces[2]),
            std::hash<EspaceWidget>{}(EspaceWidget(espaces[2])));
  // Hashing in general lets unequal values collide, so this asks for more than equality does:
  // absent and false must enter the hash differently.
  EXPECT_NE(std::hash<ChiffreWidget>{}(sansAlerte), std::hash<ChiffreWidget>{}(alerteFausse));
}

}  // namespace
}  // namespace crm
