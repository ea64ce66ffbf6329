// The board and the user's session: started when it opens, from the primary menu's check, and
// one user's board per session, a second start presenting the first.

#include <sys/stat.h>

#include <algorithm>

#include "bureau/lancement.hpp"
#include "tests/bureau/bureau.hpp"
#include "tests/bureau/portail.hpp"
#include "tests/bureau/processus.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::Affichage;
using test::binaires;
using test::Bureau;

std::string lireOctets(const fs::path& fichier) {
  std::ifstream flux(fichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

class Session : public Bureau {
 protected:
  void SetUp() override {
    Bureau::SetUp();
    umask(022);
  }

  // The primary menu's first entry, "Lancer à l’ouverture de session", from the keyboard, as
  // each time it opens: the menu closes with it.
  void basculer() {
    xdotool({"key", "F10"}, fenetre_);
    xdotool({"key", "Return"});
  }

  // The entry the board writes for itself: the program it runs, as the system names it.
  std::string entree() const {
    return *entreeLancement(fs::canonical(binaires / "bureau-widgets"));
  }

  // Whether the entry is the board's own, a regular file in place of whatever was there.
  bool inscrit() const {
    return fs::is_regular_file(fs::symlink_status(lancement_)) &&
           lireOctets(lancement_) == entree();
  }

  fs::path autostart_ = configuration_ / "autostart";
  fs::path lancement_ = autostart_ / nomLancement;
  fs::path dehors_ = racine_ / "dehors.desktop";
};

TEST_F(Session, LaCaseInscritEtRetireLeLancement) {
  demarrer({"CRMEspace:medium"});
  // Checked: the entry written, the folders created private.
  basculer();
  ASSERT_TRUE(test::attendre([&] { return inscrit(); }));
  EXPECT_EQ(fs::status(autostart_).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(lancement_).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read |
                                                      fs::perms::others_read);
  const auto verdict = plateforme::executer({"desktop-file-validate", lancement_.string()}, "");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->code, 0) << verdict->sortie << verdict->erreurs;
  // Unchecked: removed.
  basculer();
  ASSERT_TRUE(test::attendre([&] { return !fs::exists(fs::symlink_status(lancement_)); }));

  // Someone else's entry, through a link, read when the menu opens: checked, so the choice
  // removes the link, never its target.
  std::ofstream(dehors_) << entree();
  fs::create_symlink(dehors_, lancement_);
  basculer();
  ASSERT_TRUE(test::attendre([&] { return !fs::exists(fs::symlink_status(lancement_)); }));
  EXPECT_EQ(lireOctets(dehors_), entree());

  // A hidden entry behind a link reads as unchecked: checking writes the board's own in the
  // link's place and leaves the file outside as it was.
  const std::string cachee = "[Desktop Entry]\nType=Application\nName=x\nExec=x\nHidden=true\n";
  std::ofstream(dehors_) << cachee;
  fs::create_symlink(dehors_, lancement_);
  basculer();
  ASSERT_TRUE(test::attendre([&] { return inscrit(); }));
  EXPECT_EQ(lireOctets(dehors_), cachee);
  EXPECT_TRUE(bureau_->vivant());
  EXPECT_EQ(bureau_->arreter(), 0);
  EXPECT_EQ(bureau_->journal().find("bureau-widgets : "), std::string::npos) << bureau_->journal();
}

TEST_F(Session, UnLancementImpossibleLeDitEtLaCaseResteCommeElleEtait) {
  // A folder the board cannot write: read-only, or, as root writes into any folder, a file in
  // its place.
  const bool racine = geteuid() == 0;
  if (racine) {
    std::ofstream(autostart_) << "x";
  } else {
    fs::create_directories(autostart_);
    fs::permissions(autostart_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  demarrer({"CRMEspace:medium"});
  basculer();
  EXPECT_TRUE(test::attendre([&] { return toast().has_value(); })) << "no toast";
  EXPECT_FALSE(fs::exists(lancement_));
  // The folder made writable: the check stayed unchecked, and the same choice now writes it.
  if (racine) fs::remove(autostart_);
  if (!racine) fs::permissions(autostart_, fs::perms::owner_all);
  basculer();
  ASSERT_TRUE(test::attendre([&] { return inscrit(); }));
  EXPECT_EQ(bureau_->arreter(), 0);
  EXPECT_NE(
      bureau_->journal().find(
          "bureau-widgets : Le lancement à l’ouverture de session ne peut pas être inscrit dans "
          "« " +
          lancement_.string() + " ».\n"),
      std::string::npos)
      << bureau_->journal();
}

// The board windows on the screen, by their X ids.
std::vector<std::string> planches() {
  const auto trouvees = plateforme::executer(
      {"xdotool", "search", "--onlyvisible", "--name", "^Widgets du CRM$"}, "");
  std::vector<std::string> ids;
  if (!trouvees) return ids;
  std::istringstream lignes(trouvees->sortie);
  for (std::string id; std::getline(lignes, id);) ids.push_back(id);
  return ids;
}

std::string focus() {
  const auto lu = plateforme::executer({"xdotool", "getwindowfocus"}, "");
  return lu && lu->code == 0 ? lu->sortie.substr(0, lu->sortie.find('\n')) : "";
}

// Whether the session bus names the user's board.
bool nomPris() {
  const auto lu =
      plateforme::executer({"dbus-send", "--session", "--print-reply",
                            "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.NameHasOwner", "string:fr.korvane.BureauWidgets"},
                           "");
  return lu && lu->sortie.find("boolean true") != std::string::npos;
}

class UnSeul : public Bureau {
 protected:
  void SetUp() override {
    Bureau::SetUp();
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_SCALE", "1", 1);
    ecran_ = std::make_unique<test::Ecran>(Affichage::x11, 1600, 1000, 1);
    bus_.emplace(0);
  }

  // The user's own board: no widgets named, no folder.
  static std::unique_ptr<test::Programme> utilisateur() {
    return std::make_unique<test::Programme>(
        std::vector<std::string>{(binaires / "bureau-widgets").string()});
  }

  std::optional<test::Portail> bus_;  // a session bus of the test's own
};

TEST_F(UnSeul, UnSecondBureauPresenteLePremier) {
  auto premier = utilisateur();
  ASSERT_TRUE(test::attendre([] { return planches().size() == 1; })) << premier->journal();
  const auto sienne = planches().front();
  // A board of its own folder is its own, beside the first; it takes the keyboard.
  test::Programme autre({(binaires / "bureau-widgets").string(), "--dossier", partage_.string()});
  ASSERT_TRUE(test::attendre([] { return planches().size() == 2; }));
  const auto ids = planches();
  const auto autreId = ids.front() == sienne ? ids.back() : ids.front();
  xdotool({}, autreId);
  ASSERT_EQ(focus(), autreId);

  // The user's board started again: it hands over to the first, which takes the keyboard back,
  // and ends at once with nothing said and no extension of its own.
  auto second = utilisateur();
  ASSERT_TRUE(test::attendre([&] { return !second->vivant(); }));
  EXPECT_EQ(second->arreter(), 0);
  EXPECT_EQ(second->journal().find("bureau-widgets : "), std::string::npos) << second->journal();
  EXPECT_TRUE(test::attendre([&] { return focus() == sienne; })) << focus();
  EXPECT_EQ(planches().size(), 2u);
  EXPECT_TRUE(premier->vivant());
  EXPECT_EQ(test::enfants(premier->pid(), "widgets-crm", true).size(), 1u);

  // Widgets named on the command line: a board of its own too.
  test::Programme nommes({(binaires / "bureau-widgets").string(), "CRMEspace:medium"});
  EXPECT_TRUE(test::attendre([] { return planches().size() == 3; }));
  EXPECT_TRUE(autre.vivant());
  EXPECT_TRUE(nommes.vivant());
  EXPECT_EQ(premier->arreter(), 0);
}

// The second start comes while the first still waits for its catalogue: the window shows once,
// when it is ready, and the second start has ended by then or soon after, without a word.
TEST_F(UnSeul, UnSecondBureauPendantLeChargementNeSePerdPas) {
  auto premier = utilisateur();
  ASSERT_TRUE(test::attendre([] { return nomPris(); }, seconds(20)));
  auto second = utilisateur();
  ASSERT_TRUE(test::attendre([] { return planches().size() == 1; })) << premier->journal();
  ASSERT_TRUE(test::attendre([&] { return !second->vivant(); }));
  EXPECT_EQ(second->arreter(), 0);
  EXPECT_EQ(second->journal().find("bureau-widgets : "), std::string::npos) << second->journal();
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(planches().size(), 1u);
  EXPECT_TRUE(premier->vivant());
  EXPECT_EQ(premier->arreter(), 0);
}

// The board's name held on the test's bus by a program that is not a board: this test, on a
// connection of its own, which answers the bus's pings as any GIO program does.
class Tenant {
 public:
  Tenant() {
    connexion_ = g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connexion_) throw std::runtime_error("le bus du test est injoignable");
    GVariant* reponse = g_dbus_connection_call_sync(
        connexion_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "fr.korvane.BureauWidgets", 4u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reponse) g_variant_unref(reponse);
  }
  ~Tenant() {
    g_dbus_connection_close_sync(connexion_, nullptr, nullptr);
    g_object_unref(connexion_);
  }
  Tenant(const Tenant&) = delete;
  Tenant& operator=(const Tenant&) = delete;

 private:
  GDBusConnection* connexion_ = nullptr;
};

// Another program holding the name: said in one sentence, no window, no extension left.
TEST_F(UnSeul, UnNomTenuParUnAutreProgrammeEstDit) {
  Tenant tenant;
  ASSERT_TRUE(nomPris());
  auto bureau = utilisateur();
  ASSERT_TRUE(test::attendre([&] { return !bureau->vivant(); }, seconds(10)));
  EXPECT_EQ(bureau->arreter(), 1);
  EXPECT_EQ(bureau->journal(),
            "bureau-widgets : Le nom du bureau sur le bus de session, « fr.korvane.BureauWidgets "
            "», est pris par un autre programme.\n");
  EXPECT_TRUE(planches().empty());
}

// A first board that no longer answers (stopped): a second start says so within seconds, far
// from GLib's own 25, and leaves the first as it was.
TEST_F(UnSeul, UnPremierBureauMuetEstDit) {
  auto premier = utilisateur();
  ASSERT_TRUE(test::attendre([] { return planches().size() == 1; })) << premier->journal();
  kill(premier->pid(), SIGSTOP);
  auto second = utilisateur();
  const bool fini = test::attendre([&] { return !second->vivant(); }, seconds(10));
  kill(premier->pid(), SIGCONT);
  ASSERT_TRUE(fini);
  EXPECT_EQ(second->arreter(), 1);
  EXPECT_EQ(second->journal(),
            "bureau-widgets : Le bureau déjà ouvert dans cette session ne répond pas.\n");
  EXPECT_TRUE(premier->vivant());
  EXPECT_EQ(planches().size(), 1u);
  EXPECT_EQ(premier->arreter(), 0);
}

// A first board that ends while a second start waits for its answer: the second is then the
// user's board, starts its own extension and shows its window.
TEST_F(UnSeul, UnPremierBureauQuiFinitLaissePlaceAuSecond) {
  auto premier = utilisateur();
  ASSERT_TRUE(test::attendre([] { return planches().size() == 1; })) << premier->journal();
  kill(premier->pid(), SIGSTOP);
  auto second = utilisateur();
  std::this_thread::sleep_for(1500ms);
  kill(premier->pid(), SIGKILL);
  premier->arreter();
  ASSERT_TRUE(test::attendre([&] { return planches().size() == 1 && nomPris(); }))
      << second->journal();
  EXPECT_TRUE(test::attendre(
      [&] { return test::enfants(second->pid(), "widgets-crm", true).size() == 1; }));
  EXPECT_TRUE(second->vivant());
  EXPECT_EQ(second->arreter(), 0);
  EXPECT_EQ(second->journal().find("bureau-widgets : "), std::string::npos) << second->journal();
}

// Two starts at once: one board; the other hands over to it and ends without a word.
TEST_F(UnSeul, DeuxLancementsSimultanesFontUnSeulBureau) {
  auto un = utilisateur();
  auto deux = utilisateur();
  ASSERT_TRUE(test::attendre([&] { return !un->vivant() || !deux->vivant(); }))
      << un->journal() << deux->journal();
  auto& perdant = un->vivant() ? deux : un;
  auto& gagnant = un->vivant() ? un : deux;
  EXPECT_EQ(perdant->arreter(), 0);
  EXPECT_EQ(perdant->journal().find("bureau-widgets : "), std::string::npos) << perdant->journal();
  ASSERT_TRUE(test::attendre([] { return planches().size() == 1; })) << gagnant->journal();
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(planches().size(), 1u);
  EXPECT_EQ(test::enfants(gagnant->pid(), "widgets-crm", true).size(), 1u);
  EXPECT_EQ(gagnant->arreter(), 0);
}

// How many windows show on the screen, whatever their titles.
std::size_t fenetresVisibles() {
  const auto trouvees =
      plateforme::executer({"xdotool", "search", "--onlyvisible", "--name", "."}, "");
  if (!trouvees) return 0;
  return static_cast<std::size_t>(
      std::count(trouvees->sortie.begin(), trouvees->sortie.end(), '\n'));
}

// GTK publishes the application's action group and each window's on the session bus, where any
// process of the session may call them: none of the board's actions is there, and calling them
// by name from outside does nothing.
TEST_F(UnSeul, LesActionsDuBureauNeSontPasSurLeBus) {
  auto premier = utilisateur();
  ASSERT_TRUE(test::attendre([] { return planches().size() == 1; })) << premier->journal();
  const std::string application = "/fr/korvane/BureauWidgets";
  const std::string fenetre = application + "/window/1";
  const auto appeler = [](const std::string& chemin, std::vector<std::string> appel) {
    std::vector<std::string> arguments{
        "gdbus",         "call", "--session", "--dest", "fr.korvane.BureauWidgets",
        "--object-path", chemin, "--method"};
    arguments.insert(arguments.end(), appel.begin(), appel.end());
    return plateforme::executer(arguments, "");
  };
  for (const auto& chemin : {application, fenetre}) {
    for (const char* methode : {"org.gtk.Actions.List", "org.gtk.Actions.DescribeAll"}) {
      const auto lu = appeler(chemin, {methode});
      ASSERT_TRUE(lu);
      ASSERT_EQ(lu->code, 0) << chemin << " " << lu->erreurs;
      for (const char* action : {"ajouter", "a-propos", "annuler", "lancer", "retablir"}) {
        EXPECT_EQ(lu->sortie.find("'" + std::string(action) + "'"), std::string::npos)
            << chemin << " " << methode << " " << lu->sortie;
      }
    }
  }
  const auto avant = fenetresVisibles();
  for (const auto& chemin : {application, fenetre}) {
    appeler(chemin, {"org.gtk.Actions.SetState", "lancer", "<true>", "{}"});
    appeler(chemin, {"org.gtk.Actions.Activate", "retablir", "[<uint64 999999>]", "{}"});
    appeler(chemin, {"org.gtk.Actions.Activate", "ajouter", "[]", "{}"});
    appeler(chemin, {"org.gtk.Actions.Activate", "a-propos", "[]", "{}"});
  }
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(fs::exists(fs::symlink_status(configuration_ / "autostart" / nomLancement)));
  EXPECT_EQ(fenetresVisibles(), avant);
  EXPECT_TRUE(premier->vivant());
  EXPECT_EQ(premier->arreter(), 0);
  EXPECT_EQ(premier->journal().find("bureau-widgets : "), std::string::npos) << premier->journal();
}

// Without a session bus the user's board still starts, as the only one it can know of.
TEST_F(Session, SansBusDeSessionLeBureauDemarreQuandMeme) {
  setenv("GDK_BACKEND", "x11", 1);
  ecran_ = std::make_unique<test::Ecran>(Affichage::x11, 1600, 1000, 1);
  test::Programme seul({(binaires / "bureau-widgets").string()});
  EXPECT_TRUE(test::attendre([] { return planches().size() == 1; })) << seul.journal();
  EXPECT_EQ(seul.arreter(), 0);
}

}  // namespace
}  // namespace bureau
