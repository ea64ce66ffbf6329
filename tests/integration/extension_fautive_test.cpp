// What the host does with a launcher, a terminal or an extension that misbehaves.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/instant.hpp"
#include "model/date.hpp"
#include "plateforme/bac_a_sable.hpp"
#include "tests/integration/hote.hpp"
#include "tests/support/dossier_temporaire.hpp"
#include "tests/support/installation.hpp"

namespace hote_test {
namespace {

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

// Text from the snapshot is data: escape sequences in it reach the terminal as visible escapes.
TEST_F(Hote, LeTexteNeCommandePasLeTerminal) {
  auto instantane = Json::parse(std::ifstream(partage_ / "donnees.json"));
  instantane["programme"][0]["titre"] =
      "A\x1b]0;pris\x07"
      "B\x1b[2J"
      "C\xc2\x9b"
      "31mD\x7f";
  std::ofstream(partage_ / "donnees.json") << instantane.dump();
  const std::string attendu = "A\\x1B]0;pris\\x07B\\x1B[2JC\\u009B31mD\\x7F";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"montrer"},
        std::vector<std::string>{"requete", "CRMProgramme", "snapshot"}}) {
    const auto resultat = hote(partage_, arguments);
    EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
    for (const char controle : {'\x1b', '\x07', '\x7f'})
      EXPECT_EQ(resultat.sortie.find(controle), std::string::npos) << arguments[0];
    EXPECT_EQ(resultat.sortie.find("\xc2\x9b"), std::string::npos) << arguments[0];
    if (arguments[0] == "montrer") {
      EXPECT_NE(resultat.sortie.find(attendu), std::string::npos);
    } else {
      // In JSON, the same text as escapes that read back to the same string.
      const auto relu = Json::parse(resultat.sortie);
      EXPECT_EQ(relu["entrees"][0]["entree"]["instantane"]["programme"][0]["titre"],
                instantane["programme"][0]["titre"]);
    }
  }
}

// An answer that cannot be written is a failure; a launcher's ignored SIGCHLD changes nothing.
TEST_F(Hote, LaSortieEtLesSignauxDuLanceur) {
  const auto hoteWidgets = (binaires / "hote-widgets").string();
  for (const char* commande : {"galerie", "verifier"}) {
    const auto plein =
        plateforme::executer({"sh", "-c", "exec \"$0\" --dossier \"$1\" \"$2\" > /dev/full",
                              hoteWidgets, partage_.string(), commande},
                             "");
    ASSERT_TRUE(plein.has_value());
    EXPECT_EQ(plein->code, 1) << commande;
    EXPECT_EQ(plein->erreurs,
              "hote-widgets : La réponse n’a pas pu être écrite sur la sortie standard.\n");
  }
  const auto ignore = plateforme::executer(
      {"env", "--ignore-signal=CHLD", hoteWidgets, "--dossier", partage_.string(), "galerie"}, "");
  ASSERT_TRUE(ignore.has_value());
  EXPECT_EQ(ignore->code, 0) << ignore->erreurs;
  EXPECT_EQ(Json::parse(ignore->sortie).size(), 5u);
}

// In place of the extension, a script that misbehaves: each way it fails is told apart, in one
// sentence, promptly. Answers repeat their request's id: 1 for montrer's first request. The
// scripts use the shell's own commands: the extension may not start processes.
TEST_F(Hote, UneExtensionFautive) {
  const auto bin = racine_ / "bin";
  const auto extension =
      crm::test::preparerPrefixe(racine_, binaires, {"hote-widgets"}, {}).extension;
  struct Cas {
    std::string script;
    std::string message;
    bool executable = true;
  };
  const Cas cas[] = {
      {"while read l; do :; done", "L’extension n’a pas répondu en 300 ms."},
      {"exec cat /dev/zero", "La réponse de l’extension dépasse 16 Mio."},
      {"printf '{\"id\": 1, \"wid'; kill -KILL $$",
       "L’extension a été arrêtée par le signal 9 (SIGKILL)."},
      {"kill -SEGV $$", "L’extension a été arrêtée par le signal 11 (SIGSEGV)."},
      {"echo 'en panne' >&2; exit 3", "L’extension s’est arrêtée en erreur (code 3) : en panne."},
      {"exit 0", "L’extension s’est arrêtée sans répondre."},
      {"echo pas du JSON", "L’extension a répondu autre chose qu’un objet JSON."},
      {"read l; echo '{\"id\": 2}'",
       "L’extension a répondu dans le désordre : à la requête 2 quand la 1 attendait."},
      {"echo '{\"widgets\": []}'",
       "La réponse de l’extension ne dit pas à quelle requête elle répond."},
      {"i=0; printf '{\"id\":1,\"x\":'; while [ $i -lt 600 ]; do printf '['; i=$((i+1)); done; "
       "echo",
       "La réponse de l’extension s’imbrique sur plus de 512 niveaux."},
      {"echo '{\"id\":1,\"widgets\": [{\"kind\": 1}]}'",
       "La réponse de l’extension n’a pas la forme attendue."},
      {"echo '{\"id\":1,\"widgets\": [{}]}'",
       "La réponse de l’extension n’a pas la forme attendue."},
      {"echo '{\"id\":1,\"widgets\": [{\"kind\": \"k\", \"nom\": \"n\", \"description\": \"d\", "
       "\"familles\": []}]}'",
       "La réponse de l’extension n’a pas la forme attendue."},
      {"echo '{\"id\":1,\"erreur\": \"\\u001b[2J\"}'", "\\x1B[2J"},
      {"true", "Le bac à sable de l’extension n’a pas pu être mis en place : bwrap: execvp ",
       false},
  };
  for (const auto& [script, message, executable] : cas) {
    std::ofstream(extension, std::ios::trunc) << "#!/bin/sh\n" << script << "\n";
    // Readable by all: a host run as root runs its extension as "nobody".
    fs::permissions(extension,
                    executable ? static_cast<fs::perms>(0755) : static_cast<fs::perms>(0644));
    // Only the script that never answers gets a short time limit: starting a sandbox on a busy
    // machine may take longer.
    const auto delai = script.starts_with("while read") ? "0.3" : "5";
    const auto resultat = plateforme::executer({(bin / "hote-widgets").string(), "--delai", delai,
                                                "--dossier", partage_.string(), "montrer"},
                                               "");
    ASSERT_TRUE(resultat.has_value());
    EXPECT_EQ(resultat->code, 1) << script;
    EXPECT_EQ(resultat->erreurs.substr(0, 15 + message.size()), "hote-widgets : " + message)
        << script;
  }
}

// An extension that answers a view with a tree no view builds: each bound of the reader, and each
// fault, gives its sentence, and nothing is laid out.
TEST_F(Hote, UnArbreHostile) {
  const auto bin = racine_ / "bin";
  const auto extension =
      crm::test::preparerPrefixe(racine_, binaires, {"hote-widgets"}, {}).extension;
  // The answer's start and end around a tree the script prints.
  const std::string avant = "printf '{\"id\":1,\"date\":\"2026-12-16T08:00:00Z\",\"vue\":'; ";
  const std::string apres = "; echo '}'";
  const std::pair<std::string, std::string> cas[] = {
      {"printf '{\"kind\":\"marquee\"}'",
       "Arbre de vue refusé : genre d’élément inconnu « marquee » (à vue)."},
      {"printf '{\"kind\":\"frame\",\"width\":-3,\"alignment\":\"center\",\"children\":[{\"kind\":"
       "\"spacer\"}]}'",
       "Arbre de vue refusé : « width » doit être un nombre de 0 à 1000000, pas -3 (à vue)."},
      {"i=0; while [ $i -lt 70 ]; do printf '{\"kind\":\"opacity\",\"opacity\":1,\"children\":[';"
       " i=$((i+1)); done; printf '{\"kind\":\"spacer\"}'; i=0; while [ $i -lt 70 ]; do printf "
       "']}'; i=$((i+1)); done",
       "Arbre de vue refusé : l’arbre a plus de 64 niveaux d’éléments"},
      {"printf "
       "'{\"kind\":\"hstack\",\"alignment\":\"center\",\"children\":[{\"kind\":\"spacer\"}'; "
       "i=0; while [ $i -lt 5000 ]; do printf ',{\"kind\":\"spacer\"}'; i=$((i+1)); done; printf "
       "']}'",
       "Arbre de vue refusé : l’arbre a plus de 4096 éléments"},
      {"printf '{\"kind\":\"text\",\"string\":\"'; i=0; while [ $i -lt 6600 ]; do printf "
       "aaaaaaaaaa; i=$((i+1)); done; printf '\"}'",
       "Arbre de vue refusé : « string » a plus de 65536 octets (à vue)."},
      // Long words wrapped at every width, lines unlimited: refused before Pango spends minutes.
      {"printf '{\"kind\":\"fixedSize\",\"horizontal\":false,\"vertical\":true,\"children\":"
       "[{\"kind\":\"hstack\",\"alignment\":\"center\",\"children\":['; j=0; while [ $j -lt "
       "6 ]; do [ $j -gt 0 ] && printf ,; printf '{\"kind\":\"text\",\"string\":\"'; i=0; "
       "while [ $i -lt 4000 ]; do printf a; i=$((i+1)); done; printf '\"}'; j=$((j+1)); done; "
       "printf ']}]}'",
       "La vue demande trop de texte à mesurer : elle n’est pas disposée."},
  };
  for (const auto& [arbre, message] : cas) {
    std::ofstream(extension, std::ios::trunc) << "#!/bin/sh\nread l\n"
                                              << avant << arbre << apres << "\n";
    fs::permissions(extension, static_cast<fs::perms>(0755));
    for (const bool toucher : {false, true}) {
      std::vector<std::string> commande{(bin / "hote-widgets").string(),
                                        "--dossier",
                                        partage_.string(),
                                        toucher ? "toucher" : "disposer",
                                        "CRMEspace",
                                        "--famille",
                                        "medium"};
      if (toucher) commande.insert(commande.end(), {"--a", "1,1"});
      const auto resultat = plateforme::executer(commande, "");
      ASSERT_TRUE(resultat.has_value());
      EXPECT_EQ(resultat->code, 1) << arbre;
      EXPECT_EQ(resultat->sortie, "") << arbre;
      EXPECT_EQ(resultat->erreurs.substr(0, 15 + message.size()), "hote-widgets : " + message)
          << arbre;
    }
  }
}

}  // namespace
}  // namespace hote_test
