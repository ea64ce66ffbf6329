// The real host program and extension, run on folders of the test's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/instant.hpp"
#include "platform/bac_a_sable.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

const fs::path binaires = WCRM_BINAIRES;

class Hote : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(partage_);
    fs::create_directories(vide_);
    // The example of the repository, read 10 minutes ago.
    std::ifstream exemple(WCRM_EXEMPLE);
    auto instantane = Json::parse(exemple);
    instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - 10min);
    std::ofstream(partage_ / "donnees.json") << instantane.dump();
  }
  plateforme::Resultat hote(const fs::path& dossier, std::vector<std::string> arguments) {
    std::vector<std::string> commande{(binaires / "hote-widgets").string(), "--dossier",
                                      dossier.string()};
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    auto resultat = plateforme::executer(commande, "");
    EXPECT_TRUE(resultat.has_value());
    return resultat.value_or(plateforme::Resultat{});
  }
  Json json(const fs::path& dossier, std::vector<std::string> arguments) {
    const auto resultat = hote(dossier, std::move(arguments));
    EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
    return Json::parse(resultat.sortie);
  }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
  fs::path vide_ = racine_ / "vide";
};

std::vector<std::string> textes(const Json& element) {
  std::vector<std::string> vus;
  if (element.value("kind", "") == "text") vus.push_back(element["string"]);
  for (const char* cle : {"content", "children"}) {
    if (!element.contains(cle)) continue;
    const auto& suite = element[cle];
    for (const auto& enfant : suite.is_array() ? suite : Json::array({suite})) {
      const auto sous = textes(enfant);
      vus.insert(vus.end(), sous.begin(), sous.end());
    }
  }
  return vus;
}

TEST_F(Hote, LaGalerie) {
  const auto galerie = json(partage_, {"galerie"});
  ASSERT_EQ(galerie.size(), 5u);
  const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> attendus{
      {"CRMEspace", "CRM Korvane", {"systemSmall", "systemMedium", "systemLarge"}},
      {"CRMProgramme", "Programme du jour", {"systemMedium", "systemLarge"}},
      {"CRMEspaces", "Tous mes espaces", {"systemMedium", "systemLarge"}},
      {"CRMChiffre", "Un chiffre du CRM", {"systemSmall"}},
      {"CRMAlertes", "Dernières alertes", {"systemMedium", "systemLarge"}},
  };
  for (std::size_t i = 0; i < attendus.size(); ++i) {
    const auto& [kind, nom, familles] = attendus[i];
    EXPECT_EQ(galerie[i]["kind"], kind);
    EXPECT_EQ(galerie[i]["nom"], nom);
    EXPECT_EQ(galerie[i]["familles"], familles);
    EXPECT_EQ(galerie[i].contains("intention"), kind == "CRMEspace" || kind == "CRMChiffre");
  }
  EXPECT_EQ(galerie[3]["intention"], "Chiffre du CRM");
  EXPECT_EQ(galerie[3]["parametre"], "Chiffre");
  EXPECT_EQ(galerie[3]["description"],
            "Un seul chiffre, celui que vous choisissez (clic droit › Modifier le widget).");
}

TEST_F(Hote, LesChoix) {
  const auto espaces = json(partage_, {"choix", "CRMEspace"});
  ASSERT_EQ(espaces["choix"].size(), 5u);
  EXPECT_EQ(espaces["choix"][1], (Json{{"id", "confirmation"}, {"titre", "Confirmation"}}));
  EXPECT_EQ(espaces["defaut"]["id"], "ensemble");

  const auto resolus = json(partage_, {"choix", "CRMChiffre", "--ids", "sav|SAV à traiter",
                                       "inconnu", "confirmation|À confirmer"});
  EXPECT_EQ(
      resolus["choix"],
      (Json::array({{{"id", "confirmation|À confirmer"}, {"titre", "Confirmation › À confirmer"}},
                    {{"id", "sav|SAV à traiter"}, {"titre", "SAV › SAV à traiter"}}})));

  EXPECT_EQ(json(vide_, {"choix", "CRMEspace"}),
            (Json{{"choix", Json::array()}, {"defaut", nullptr}}));
  const auto statique = hote(partage_, {"choix", "CRMAlertes"});
  EXPECT_EQ(statique.code, 1);
  EXPECT_EQ(statique.erreurs, "hote-widgets : Le widget « CRMAlertes » ne se configure pas.\n");
}

TEST_F(Hote, LesRequetes) {
  const auto avant = host::now();
  const auto timeline = json(partage_, {"requete", "CRMEspace", "timeline", "--choix", "sav"});
  ASSERT_EQ(timeline["entrees"].size(), 2u);
  const auto& premiere = timeline["entrees"][0]["entree"];
  EXPECT_EQ(premiere["etat"]["cas"], "donnees");
  EXPECT_EQ(premiere["etat"]["espace"]["code"], "sav");
  EXPECT_EQ(premiere["etat"]["horsLigne"], false);
  EXPECT_EQ(timeline["entrees"][1]["entree"]["etat"]["horsLigne"], true);
  EXPECT_GE(timeline["rechargement"].get<std::string>(),
            host::formatInternetDateTime(avant + 900s));

  const auto sans = json(vide_, {"requete", "CRMEspace", "timeline"});
  ASSERT_EQ(sans["entrees"].size(), 1u);
  EXPECT_EQ(sans["entrees"][0]["entree"]["etat"], (Json{{"cas", "pasRelie"}}));

  const auto apercu = json(vide_, {"requete", "CRMAlertes", "snapshot", "--apercu"});
  EXPECT_EQ(apercu["entrees"][0]["entree"]["exemple"], true);
  EXPECT_EQ(apercu["rechargement"], nullptr);

  const auto chiffre =
      json(partage_, {"requete", "CRMChiffre", "timeline", "--choix", "sav|SAV à traiter"});
  for (const auto& entree : chiffre["entrees"])
    EXPECT_EQ(entree["entree"]["choix"], "sav|SAV à traiter");
}

TEST_F(Hote, LesVues) {
  const auto vue = json(partage_, {"vue", "CRMProgramme", "--famille", "medium", "--apparence",
                                   "sombre", "--rendu", "accentue"});
  EXPECT_EQ(
      textes(vue["vue"]),
      (std::vector<std::string>{"CRM", "Programme du jour", textes(vue["vue"])[2], "08:00",
                                "Pose PAC air/eau", "#1240 · Tours", "09:30", "Rappel client",
                                "#1284 · Rennes", "11:00", "Visite technique", "#1291 · Angers"}));
  EXPECT_EQ(vue["vue"]["kind"], "containerBackground");

  const auto chiffre = json(partage_, {"vue", "CRMChiffre", "--famille", "small", "--choix",
                                       "sav|SAV à traiter", "--entree", "1"});
  EXPECT_EQ(textes(chiffre["vue"]).at(0), "SAV");
  EXPECT_EQ(textes(chiffre["vue"]).back().substr(0, 10), "Hors ligne");

  struct Cas {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Cas erreurs[] = {
      {{"vue", "CRMChiffre", "--famille", "large"},
       "Le widget « CRMChiffre » n’existe pas dans la taille « systemLarge »."},
      {{"vue", "CRMAlertes", "--famille", "medium", "--entree", "5"},
       "Il n’y a pas d’entrée 5 : la réponse en compte 2."},
      {{"vue", "CRMAlertes", "--famille", "enorme"},
       "Taille inconnue : « enorme » (small, medium ou large)."},
      {{"requete", "CRMMeteo", "timeline"}, "Widget inconnu : « CRMMeteo »."},
      {{"requete", "CRMAlertes", "demain"},
       "Requête inconnue : « demain » (placeholder, snapshot ou timeline)."},
  };
  for (const auto& [arguments, message] : erreurs) {
    const auto resultat = hote(partage_, arguments);
    EXPECT_EQ(resultat.code, 1) << message;
    EXPECT_EQ(resultat.erreurs, "hote-widgets : " + message + "\n");
    EXPECT_EQ(resultat.sortie, "");
  }
  const auto absent = hote(racine_ / "absent", {"galerie"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_NE(absent.erreurs.find("n’existe pas"), std::string::npos);
}

TEST_F(Hote, LaVerification) {
  const auto bon = hote(partage_, {"verifier"});
  EXPECT_EQ(bon.code, 0);
  EXPECT_EQ(bon.sortie.substr(0, bon.sortie.find(';')),
            "Instantané valide : 5 espaces, 15 chiffres, 6 lignes de programme, 4 alertes ");
  EXPECT_NE(bon.sortie.find("à jour"), std::string::npos);

  std::ofstream(racine_ / "casse.json")
      << R"({"version":1,"relie":true,"espaces":[{"code":"a","libelle":"A","couleur":"","fonce":"","pale":"","chiffres":[{"libelle":"x","chiffre":1},{"libelle":"y","chiffre":"3"}]}]})";
  const auto casse = hote(partage_, {"verifier", (racine_ / "casse.json").string()});
  EXPECT_EQ(casse.code, 1);
  EXPECT_EQ(casse.sortie,
            "Instantané refusé (" + (racine_ / "casse.json").string() +
                ") : un nombre entier est attendu en espaces[0].chiffres[1].chiffre.\n");

  const auto absent = hote(vide_, {"verifier"});
  EXPECT_EQ(absent.code, 1);
  EXPECT_NE(absent.sortie.find("le fichier n’existe pas"), std::string::npos);
}

TEST_F(Hote, SansBubblewrapL_ExtensionNeTournePas) {
  // Without bwrap on the path, the host refuses rather than run the extension unconfined.
  const auto resultat = plateforme::executer(
      {"/usr/bin/env", "PATH=/nulle-part", (binaires / "hote-widgets").string(), "--dossier",
       partage_.string(), "galerie"},
      "");
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 1);
  EXPECT_EQ(resultat->sortie, "");
  EXPECT_EQ(resultat->erreurs,
            "hote-widgets : Impossible de lancer bubblewrap (bwrap), sans lequel l’extension ne "
            "tourne pas.\n");
}

// The sandbox itself: a probe started like the extension may read the snapshot, and nothing
// else it should not.
TEST_F(Hote, LeBacASable) {
  const auto voisin = racine_ / "secret.txt";
  std::ofstream(voisin) << "à ne pas lire";
  const int ecoute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(ecoute, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  ASSERT_EQ(bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(listen(ecoute, 1), 0);
  ASSERT_EQ(getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille), 0);

  plateforme::BacASable bac;
  bac.dossierPartage = partage_;
  bac.strict = true;
  bac.programme = binaires / "sonde";
  const auto resultat = plateforme::executer(
      plateforme::commandeBwrap(
          bac, {bac.programme.string(), voisin.string(), std::to_string(ntohs(adresse.sin_port))}),
      "");
  close(ecoute);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 0) << resultat->erreurs;
  EXPECT_EQ(resultat->sortie,
            "lecture du voisin : impossible\n"
            "écriture dans le partage : impossible\n"
            "connexion au port local : impossible\n"
            "lecture de l’instantané : possible\n");
  EXPECT_FALSE(fs::exists(partage_ / "ecrit-par-la-sonde"));
}

}  // namespace
