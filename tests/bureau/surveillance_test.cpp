#include "bureau/surveillance.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/support/dossier_temporaire.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// What the watch reported, in order: "instantané", "dossier présent", "dossier absent".
class Surveillee : public testing::Test {
 protected:
  void SetUp() override {
    surveillance_.emplace(
        dossier_, [this] { vus_.push_back("instantané"); },
        [this](bool present) { vus_.push_back(present ? "dossier présent" : "dossier absent"); });
  }
  // The main loop turned until `attendus` came (or two seconds passed), then a little longer
  // so that nothing more than asked is missed.
  std::vector<std::string> apres(std::size_t attendus) {
    const auto fin = steady_clock::now() + 2s;
    while (vus_.size() < attendus && steady_clock::now() < fin)
      g_main_context_iteration(nullptr, FALSE);
    const auto encore = steady_clock::now() + 200ms;
    while (steady_clock::now() < encore) g_main_context_iteration(nullptr, FALSE);
    return std::exchange(vus_, {});
  }
  void ecrire(const fs::path& p) { std::ofstream(p) << "{}"; }

  crm::test::DossierTemporaire temporaire_;
  fs::path dossier_ = temporaire_.chemin() / "Library" / "Application Support" / "CRM";
  std::optional<Surveillance> surveillance_;
  std::vector<std::string> vus_;
};

using Vus = std::vector<std::string>;

TEST_F(Surveillee, LeDossierEtSonInstantane) {
  EXPECT_FALSE(surveillance_->present());
  // Created later, one level after another: seen once it is there.
  fs::create_directories(dossier_.parent_path());
  EXPECT_EQ(apres(0), Vus{});
  fs::create_directory(dossier_);
  EXPECT_EQ(apres(2), (Vus{"dossier présent", "instantané"}));
  EXPECT_TRUE(surveillance_->present());

  // The snapshot written in place, then replaced by a rename; other files are nobody's business.
  ecrire(dossier_ / "donnees.json");
  EXPECT_FALSE(apres(1).empty());
  ecrire(dossier_ / ".donnees.json.tmp");
  EXPECT_EQ(apres(0), Vus{});
  fs::rename(dossier_ / ".donnees.json.tmp", dossier_ / "donnees.json");
  EXPECT_FALSE(apres(1).empty());
  ecrire(dossier_ / "autre.txt");
  EXPECT_EQ(apres(0), Vus{});
  fs::remove(dossier_ / "donnees.json");
  EXPECT_EQ(apres(1), Vus{"instantané"});

  // The folder replaced by another: a new one to mount.
  fs::rename(dossier_, dossier_.parent_path() / "ancien");
  fs::create_directory(dossier_);
  auto vus = apres(2);
  ASSERT_FALSE(vus.empty());
  EXPECT_EQ(vus.back(), "instantané");
  EXPECT_NE(std::find(vus.begin(), vus.end(), "dossier présent"), vus.end());

  // Removed, with what was above it.
  fs::remove_all(dossier_.parent_path().parent_path());
  EXPECT_EQ(apres(2), (Vus{"dossier absent", "instantané"}));
  EXPECT_FALSE(surveillance_->present());
}

}  // namespace
}  // namespace bureau
