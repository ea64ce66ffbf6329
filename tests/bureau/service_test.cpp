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

}  // namespace
}  // namespace bureau
