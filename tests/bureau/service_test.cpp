#include "bureau/service.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "tests/bureau/processus.hpp"
#include "tests/support/dossier_temporaire.hpp"
#include "tests/support/installation.hpp"

namespace bureau {
namespace {

using Json = nlohmann::ordered_json;

// Answers come back in order, on the thread that hands them out, whatever became of the
// extension meanwhile: refused requests, a new folder, a request after the service went.
TEST(Service, LesReponsesReviennentDansL_OrdreSurLeFilQuiLesDistribue) {
  plateforme::BacASable bac;
  bac.strict = true;
  bac.programme = crm::test::installationDe(WCRM_BINAIRES).extension;
  auto service = std::make_unique<Service>(bac, plateforme::Bornes{});
  std::vector<std::string> recues;
  const auto fil = std::this_thread::get_id();
  const auto noter = [&](Reponse reponse) {
    EXPECT_EQ(std::this_thread::get_id(), fil);
    if (const auto* phrase = std::get_if<std::string>(&reponse)) {
      recues.push_back("refus : " + *phrase);
    } else {
      recues.push_back(std::to_string(std::get<Json>(reponse).at("widgets").size()) + " widgets");
    }
  };
  service->demander({{"requete", "catalogue"}}, noter);
  service->demander({{"requete", "timeline"}, {"kind", "CRMMeteo"}}, noter);
  service->changerDossier(std::nullopt);
  service->demander({{"requete", "catalogue"}}, noter);
  while (recues.size() < 3) {
    pollfd attente{service->descripteur(), POLLIN, 0};
    ASSERT_EQ(poll(&attente, 1, 20000), 1);
    service->distribuer();
  }
  EXPECT_EQ(recues, (std::vector<std::string>{"5 widgets", "refus : Widget inconnu : « CRMMeteo ».",
                                              "5 widgets"}));
  // Gone with a request waiting: its callback is never called.
  service->demander({{"requete", "catalogue"}}, noter);
  service.reset();
  EXPECT_EQ(recues.size(), 3u);
}

// An extension that ends between two requests is reaped at once, its sandbox gone from the
// process table within a second, and the board hears one sentence of how it ended; the next
// request starts a new one, which is heard of no more.
TEST(Service, UneExtensionFinieEntreDeuxRequetesEstRecueillieEtDite) {
  crm::test::DossierTemporaire temporaire;
  // Answers its first request, then ends as told.
  const auto script = [&](const std::string& fin) {
    const auto chemin = temporaire.chemin() / "widgets-crm";
    std::ofstream(chemin) << "#!/bin/sh\nread l\nid=${l##*:}\n"
                          << R"(printf '{"widgets":[],"id":%s}\n' "${id%?}")"
                          << "\n"
                          << fin << "\n";
    std::filesystem::permissions(chemin, static_cast<std::filesystem::perms>(0755));
    return chemin;
  };
  const auto reelle = crm::test::installationDe(WCRM_BINAIRES).extension;
  const struct {
    const char* quoi;
    std::filesystem::path programme;
    bool tuer;  // killed by the test once it has answered
    std::string phrase;
  } cas[] = {
      {"tuée", reelle, true,
       "L’extension s’est arrêtée (signal 9, SIGKILL) ; elle sera relancée à la prochaine "
       "demande."},
      {"en erreur", script("exit 3"), false,
       "L’extension s’est arrêtée (code de sortie 3) ; elle sera relancée à la prochaine "
       "demande."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    plateforme::BacASable bac;
    bac.strict = true;
    bac.programme = c.programme;
    Service service(bac, plateforme::Bornes{});
    std::vector<std::string> arrets;
    service.surArret([&](const std::string& phrase) { arrets.push_back(phrase); });
    int reponses = 0;
    const auto servir = [&](std::chrono::milliseconds delai) {
      pollfd attente{service.descripteur(), POLLIN, 0};
      if (poll(&attente, 1, static_cast<int>(delai.count())) == 1) service.distribuer();
    };
    service.demander({{"requete", "catalogue"}}, [&](Reponse) { ++reponses; });
    while (reponses == 0) servir(std::chrono::seconds(20));
    // The sandbox, this process's child; one that ends on its own may be gone already.
    const auto bacs = test::enfants(getpid(), "", false);
    if (c.tuer) {
      ASSERT_EQ(bacs.size(), 1u);
      const auto extensions = test::enfants(getpid(), "widgets-crm", true);
      ASSERT_EQ(extensions.size(), 1u);
      kill(extensions.front(), SIGKILL);
    }
    // Its end is heard with no new request: waited for as long as any answer, never timed.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (arrets.empty() && std::chrono::steady_clock::now() < limite) {
      servir(std::chrono::milliseconds(50));
    }
    for (const auto ancien : bacs) {
      EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(ancien)));
    }
    EXPECT_TRUE(test::enfants(getpid(), "", false).empty());
    EXPECT_EQ(arrets, std::vector<std::string>{c.phrase});
    // The next request is served by a new extension, whose life ends unheard with the service.
    if (!c.tuer) continue;
    service.demander({{"requete", "catalogue"}}, [&](Reponse) { ++reponses; });
    while (reponses == 1) servir(std::chrono::seconds(20));
    servir(std::chrono::milliseconds(200));
    EXPECT_EQ(arrets.size(), 1u);
  }
}

// What waits for the extension, in the order it is served: a request named by a key replaces
// the one of that key still waiting, wherever it was; the previews go after the board's own.
TEST(FileDAttente, LaPlusRecenteRemplaceCelleQuiAttendEtLesApercusPassentApres) {
  const struct {
    const char* quoi;
    std::vector<std::pair<std::string, Attente>> ajoutees;
    std::vector<std::string> servies;
  } cas[] = {
      {"sans clé, dans l’ordre", {{"a", {}}, {"b", {}}, {"c", {}}}, {"a", "b", "c"}},
      {"une même clé : la dernière seule, à la fin",
       {{"p1", {"apercu 0", true}},
        {"q", {"apercu 1", true}},
        {"p2", {"apercu 0", true}},
        {"p3", {"apercu 0", true}}},
       {"q", "p3"}},
      {"trente changements pour deux aperçus : deux requêtes",
       [] {
         std::vector<std::pair<std::string, Attente>> a;
         for (int i = 0; i < 30; ++i) {
           for (const auto* cle : {"apercu 0", "apercu 1"})
             a.push_back({cle + std::string(" #") + std::to_string(i), {cle, true}});
         }
         return a;
       }(),
       {"apercu 0 #29", "apercu 1 #29"}},
      {"les widgets du bureau d’abord",
       {{"p", {"apercu 0", true}}, {"t1", {}}, {"c", {"choix 0", true}}, {"t2", {}}},
       {"t1", "t2", "p", "c"}},
      {"une clé du bureau aussi : la plus récente, à la fin",
       {{"t1", {"tuile", false}}, {"t2", {}}, {"t1bis", {"tuile", false}}},
       {"t2", "t1bis"}},
  };
  for (const auto& c : cas) {
    FileDAttente<std::string> file;
    for (const auto& [quoi, attente] : c.ajoutees) file.ajouter(quoi, attente);
    std::vector<std::string> servies;
    while (auto suivante = file.prendre()) servies.push_back(*suivante);
    EXPECT_EQ(servies, c.servies) << c.quoi;
    EXPECT_TRUE(file.vide()) << c.quoi;
  }
}

}  // namespace
}  // namespace bureau
