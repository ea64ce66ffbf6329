#include "bureau/service.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

namespace bureau {
namespace {

using Json = nlohmann::ordered_json;

// Answers come back in order, on the thread that hands them out, whatever became of the
// extension meanwhile: refused requests, a new folder, a request after the service went.
TEST(Service, LesReponsesReviennentDansL_OrdreSurLeFilQuiLesDistribue) {
  plateforme::BacASable bac;
  bac.strict = true;
  bac.programme = std::filesystem::path(WCRM_BINAIRES) / "widgets-crm";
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
