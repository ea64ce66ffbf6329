// The board against a hostile extension (`extension_hostile.cpp`): every answer as large as the
// host's bounds allow, asked again and again. The board holds no more of them than its budget,
// its window still answers at once, and its journal says what it refused.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "bureau/memoire.hpp"
#include "tests/bureau/bureau.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::binaires;
using test::Bureau;

// The board's own memory, whatever the extension sends: GTK, the fonts and the window with 64
// widgets and the gallery (under 60 MB, `bench/README.md`), and the answer its service's thread
// is reading, whose text the session parses whole (about 75 MB for 3.8 MB of small trees).
constexpr std::size_t propre = std::size_t{60} << 20;
constexpr std::size_t lecture = std::size_t{80} << 20;

std::size_t champ(pid_t pid, const std::string& nom) {
  std::ifstream statut(fs::path("/proc") / std::to_string(pid) / "status");
  for (std::string ligne; std::getline(statut, ligne);) {
    if (ligne.rfind(nom + ":", 0) == 0) return std::stoul(ligne.substr(nom.size() + 1)) * 1024;
  }
  return 0;
}

// Processor time of the board's own thread, the window's.
duration<double> processeurFenetre(pid_t pid) {
  std::ifstream stat(fs::path("/proc") / std::to_string(pid) / "task" / std::to_string(pid) /
                     "stat");
  std::string texte(std::istreambuf_iterator<char>(stat), {});
  std::istringstream champs(texte.substr(texte.rfind(')') + 2));
  std::vector<std::string> valeurs{std::istream_iterator<std::string>(champs), {}};
  return duration<double>(std::stod(valeurs.at(11)) + std::stod(valeurs.at(12))) /
         sysconf(_SC_CLK_TCK);
}

TEST_F(Bureau, UneExtensionHostileNeFaitPasEnflerLeBureau) {
  crm::test::preparerPrefixe(racine_, binaires, {"bureau-widgets"}, binaires / "extension-hostile");
  binairesBureau_ = racine_ / "bin";
  const struct {
    std::size_t widgets;
    bool galerie;
  } cas[] = {{8, false}, {64, false}, {64, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.widgets) + (c.galerie ? " widgets et la galerie" : " widgets"));
    std::vector<std::string> widgets;
    for (std::size_t i = 0; i < c.widgets; ++i)
      widgets.push_back("Hostile" + std::to_string(i % 6) + ":medium");
    demarrer(widgets);
    const auto pid = bureau_->pid();
    if (c.galerie) {
      xdotool({"key", "ctrl+n"}, fenetre_);
      ASSERT_FALSE(fenetre("Ajouter des widgets").empty());
    }
    // The CRM writes its snapshot again and again: every widget and preview asks again, and
    // every answer is 3.8 MB.
    const auto debut = processeurFenetre(pid);
    const auto depuis = steady_clock::now();
    std::size_t pic = 0;
    for (int fois = 0; fois < 5; ++fois) {
      ecrire(host::now() - 1min, fois);
      for (int i = 0; i < 20; ++i) {
        pic = std::max(pic, champ(pid, "VmRSS"));
        std::this_thread::sleep_for(100ms);
      }
    }
    // The window did next to nothing of it: answers are read on the service's thread.
    const auto travail = processeurFenetre(pid) - debut;
    EXPECT_LT(travail, (steady_clock::now() - depuis) / 10) << travail.count() << " s";

    // A key is handled at once: the gallery opens, or closes.
    const auto avant = steady_clock::now();
    const auto galerie = fenetre("Ajouter des widgets", false);
    ASSERT_TRUE(
        plateforme::executer({"xdotool", "windowfocus", "--sync", c.galerie ? galerie : fenetre_,
                              "key", c.galerie ? "Escape" : "ctrl+n"},
                             ""));
    EXPECT_TRUE(test::attendre(
        [&] { return fenetre("Ajouter des widgets", false).empty() == c.galerie; }, 3s));
    EXPECT_LT(steady_clock::now() - avant, 3s);

    pic = std::max(pic, champ(pid, "VmHWM"));
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitizer's allocator holds what is freed for a while, and shadows all of it.
    EXPECT_LE(pic, propre + memoireExtensionAuPlus + lecture) << pic / (1 << 20) << " Mio";
#endif
    EXPECT_TRUE(bureau_->vivant());
    EXPECT_EQ(bureau_->arreter(), 0);
    EXPECT_NE(bureau_->journal().find(" (medium) : La réponse de l’extension est ignorée : le "
                                      "bureau dépasserait les 64 Mio de mémoire qu’il accorde à "
                                      "ce qu’elle envoie.\n"),
              std::string::npos)
        << bureau_->journal().substr(0, 2000);
    bureau_.reset();
  }
}

}  // namespace
}  // namespace bureau
