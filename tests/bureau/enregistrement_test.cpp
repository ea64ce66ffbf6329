/*
 * Checks how a board of widgets is turned into JSON, read back, saved and reloaded. The first
 * tests stay in memory: the text from ecrireTableau goes to analyserTableau, which must return the
 * same instances or a verdict. The Chargement tests then run enregistrerTableau and chargerTableau
 * on real files in a temporary folder, and look at what is left on the disk afterwards. One rule
 * links them: an existing board that cannot be read is either set aside whole under another name,
 * or left in place with saving forbidden. The loader is handed a fixed time, so that the dated
 * names can be compared exactly.
 */
#include "bureau/enregistrement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/dossier_temporaire.hpp"
#include "tests/support/fuseau.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using host::WidgetFamily;

// 17 December 2026, 08:40:00 UTC: 09:40:00 in the zone the tests set.
const system_clock::time_point maintenant = sys_days{2026y / 12 / 17} + 8h + 40min;

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement, and the code under test then sees every byte. A missing parent folder
// raises nothing here: the file simply isn't written.
void ecrireOctets(const fs::path& fichier, const std::string& octets) {
  std::ofstream(fichier, std::ios::binary) << octets;
}

// A file that cannot be opened reads as an empty string, so comparing the result with a non-empty
// content also proves that the file is there.
std::string lireOctets(const fs::path& fichier) {
  std::ifstream flux(fichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

// What the folder holds, at every depth.
std::vector<std::string> noms(const fs::path& dossier) {
  std::vector<std::string> liste;
  for (const auto& e : fs::recursive_directory_iterator(dossier))
    liste.push_back(fs::relative(e.path(), dossier));
  // A directory is walked in no specified order; without the sort, two listings of the same folder
  // could compare as different.
  std::sort(liste.begin(), liste.end());
  return liste;
}

// The paths as the board's sentences quote them, between French quotation marks with a plain space
// inside each.
std::string cite(const fs::path& chemin) {
  return "« " + chemin.string() + " »";
}

// A loader that waits on a FIFO fails here instead of hanging the run: after the delay, a
// writer opens the FIFO and leaves, which lets the blocked reader go.
TableauCharge chargerSansAttendre(const fs::path& fichier) {
  // The async policy is needed: a deferred task would only start at `get`, on this thread, and
  // `wait_for` would never report it ready. Capturing `fichier` by reference is fine because `get`
  // below ends the task before this function returns.
  auto charge = std::async(std::launch::async, [&] { return chargerTableau(fichier, maintenant); });
  if (charge.wait_for(5s) != std::future_status::ready) {
    ADD_FAILURE() << "le chargement attend sur " << fichier;
    // O_NONBLOCK keeps the rescue itself from hanging: opening a FIFO for writing succeeds at once
    // if a reader is there and fails at once if not. Closing the descriptor then gives the reader
    // its end of file.
    const int fd = open(fichier.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  // Waits for the loader in every case, so the result is still checked by the caller after a
  // timeout has been recorded as a failure.
  return charge.get();
}

// The two shapes a widget can take: this one has a choice with its title, the next has neither.
// Most tests below build their boards from this pair.
const Instance espace{"CRMEspace", WidgetFamily::systemMedium, "sav", "SAV"};
const Instance alertes{"CRMAlertes", WidgetFamily::systemLarge, std::nullopt, std::nullopt};

TEST(Enregistrement, LeCheminSuitLaRegleXDG) {
  const struct {
    const char* xdg;
    fs::path maison;
    std::optional<fs::path> attendu;
  } cas[] = {
      {"/xdg/config", "/maison", "/xdg/config/bureau-widgets/tableau.json"},
      {"xdg/relatif", "/maison", "/maison/.config/bureau-widgets/tableau.json"},
      {"", "/maison", "/maison/.config/bureau-widgets/tableau.json"},
      {nullptr, "/maison", "/maison/.config/bureau-widgets/tableau.json"},
      {"/xdg/config", "", "/xdg/config/bureau-widgets/tableau.json"},
      // Without an absolute folder, the board would be written wherever it was started.
      {nullptr, "", std::nullopt},
      {"", "maison/relative", std::nullopt},
  };
  // A relative XDG folder, an empty one and an unset one all fall back on the home folder's
  // .config. An absolute one is enough by itself, even with an empty home.
  for (const auto& c : cas)
    EXPECT_EQ(cheminTableau(c.xdg, c.maison), c.attendu) << (c.xdg ? c.xdg : "(absente)");
}

TEST(Enregistrement, LeTexteSeLitAL_Oeil) {
  // The whole text is compared, so key order, two-space indentation and the final newline are all
  // fixed. A widget without a choice has no "choix" key at all, rather than a null one.
  EXPECT_EQ(ecrireTableau({espace, alertes}), R"({
  "version": 1,
  "widgets": [
    {
      "kind": "CRMEspace",
      "famille": "systemMedium",
      "choix": {
        "id": "sav",
        "titre": "SAV"
      }
    },
    {
      "kind": "CRMAlertes",
      "famille": "systemLarge"
    }
  ]
}
)");
}

TEST(Enregistrement, UnTableauEcritSeRelitTelQuel) {
  // What a round trip could lose: the empty board, the same widget placed twice, the order, the
  // difference between no title and an empty title, and characters that JSON must escape (quote,
  // backslash, control character).
  const std::vector<Instance> tableaux[] = {
      {},
      {alertes, {"CRMChiffre", WidgetFamily::systemSmall, std::nullopt, std::nullopt}},
      {espace, alertes, espace},
      // A choice from the command line has no title; an entity may have an empty one.
      {{"CRMEspace", WidgetFamily::systemLarge, "sav|SAV : à traiter", std::nullopt},
       {"CRMEspace", WidgetFamily::systemSmall, "id:42", ""}},
      {{"CRMEspace", WidgetFamily::systemMedium, "équipe-nord",
        "Équipe « Nord » — 東京 \"principal\" \\ \x01"}},
  };
  for (const auto& tableau : tableaux) {
    const auto texte = ecrireTableau(tableau);
    const auto analyse = analyserTableau(texte);
    EXPECT_EQ(analyse.verdict, Analyse::Verdict::valide) << texte;
    EXPECT_EQ(analyse.instances, tableau) << texte;
  }
}

// What the next start would refuse would cost the whole board: it is left out of the file.
TEST(Enregistrement, SeulCeQueLeBureauRelitEstEcrit) {
  // One byte past the bound, the smallest length that must be refused.
  const std::string idTropLong(choixAuPlus + 1, 'x');
  // What remains of a widget whose id is refused: the widget stays, but its title goes along with
  // the id, since a title alone would not be read back.
  const Instance sansChoix{"CRMEspace", WidgetFamily::systemMedium, std::nullopt, std::nullopt};
  // Each pair holds the board given, then the board read back. The loss is as small as it can be:
  // a bad title costs only the title, a bad id the choice, a bad kind that widget alone, and a
  // board one widget too long is cut to the bound.
  const std::pair<std::vector<Instance>, std::vector<Instance>> cas[] = {
      {{{"CRMEspace", WidgetFamily::systemMedium, "", std::nullopt}}, {sansChoix}},
      {{{"CRMEspace", WidgetFamily::systemMedium, idTropLong, "SAV"}}, {sansChoix}},
      {{{"CRMEspace", WidgetFamily::systemMedium, "sav\xff", std::nullopt}}, {sansChoix}},
      {{{"CRMEspace", WidgetFamily::systemMedium, "sav", idTropLong}},
       {{"CRMEspace", WidgetFamily::systemMedium, "sav", std::nullopt}}},
      {{{"", WidgetFamily::systemSmall, std::nullopt, std::nullopt}, alertes}, {alertes}},
      {{{std::string(texteAuPlus + 1, 'k'), WidgetFamily::systemSmall, std::nullopt, std::nullopt},
        alertes},
       {alertes}},
      {std::vector<Instance>(instancesAuPlus + 1, espace),
       std::vector<Instance>(instancesAuPlus, espace)},
  };
  for (const auto& [tableau, relu] : cas) {
    const auto analyse = analyserTableau(ecrireTableau(tableau));
    EXPECT_EQ(analyse.verdict, Analyse::Verdict::valide);
    EXPECT_EQ(analyse.instances, relu) << (tableau.empty() ? "" : tableau.back().kind);
  }

  // Control characters take six bytes each once escaped: a board of the longest such choices
  // would pass the file's bound, so titles go, then the last widgets.
  const std::string controles(choixAuPlus, '\x01');
  // Both the id and the title are at their longest and made only of escaped characters, so each
  // widget adds about twelve times `choixAuPlus` bytes to the file.
  const std::vector<Instance> lourd(instancesAuPlus,
                                    {"CRMEspace", WidgetFamily::systemSmall, controles, controles});
  const auto texte = ecrireTableau(lourd);
  EXPECT_LE(texte.size(), tableauOctetsAuPlus);
  const auto analyse = analyserTableau(texte);
  ASSERT_EQ(analyse.verdict, Analyse::Verdict::valide);
  // An empty board would let the loop below pass without checking anything.
  ASSERT_FALSE(analyse.instances.empty());
  EXPECT_LT(analyse.instances.size(), instancesAuPlus);
  for (const auto& instance : analyse.instances) {
    // Ids come back whole, never shortened, since a cut id would name something else. No title is
    // left on the widgets that were kept, as titles are given up before widgets are.
    EXPECT_EQ(instance.choix, controles);
    EXPECT_EQ(instance.titre, std::nullopt);
  }
}

TEST(Enregistrement, SeulLeTableauExactEstLu) {
  // Left without its closing brace, so that each case can add keys of its own before closing it.
  const std::string widget = R"({"kind": "CRMEspace", "famille": "systemMedium")";
  const auto tableau = [](const std::string& widgets) {
    return R"({"version": 1, "widgets": [)" + widgets + "]}";
  };
  const auto avecChoix = [&](const std::string& choix) {
    return tableau(widget + R"(, "choix": )" + choix + "}");
  };
  const auto bon = avecChoix(R"({"id": "sav", "titre": "SAV"})");
  // The text built by these helpers must be valid first; otherwise the cases below could be
  // refused because of the helpers and not because of the defect each one names.
  ASSERT_EQ(analyserTableau(bon).verdict, Analyse::Verdict::valide);
  std::string soixanteCinq;
  // The bound is included, which makes `instancesAuPlus` + 1 widgets: each one is valid, and only
  // their number is wrong.
  for (std::size_t i = 0; i <= instancesAuPlus; ++i)
    soixanteCinq += (i == 0 ? "" : ", ") + widget + "}";

  // Each text is meant to fail for the reason in its label. The 100000 brackets would exhaust the
  // stack of a parser that recurses without a limit, so depth has to be refused like any other
  // damage. In the last case the JSON is valid, since trailing spaces are allowed: only its size
  // can condemn it.
  const std::pair<const char*, std::string> endommages[] = {
      {"pas du JSON", "version = 1"},
      {"vide", ""},
      {"pas un objet", "[1]"},
      {"sans version", R"({"widgets": []})"},
      {"version en texte", R"({"version": "1", "widgets": []})"},
      {"version 1.5", R"({"version": 1.5, "widgets": []})"},
      {"version 0", R"({"version": 0, "widgets": []})"},
      {"version négative", R"({"version": -1, "widgets": []})"},
      {"sans widgets", R"({"version": 1})"},
      {"widgets pas un tableau", R"({"version": 1, "widgets": {}})"},
      {"clé inconnue en tête", R"({"version": 1, "widgets": [], "fenetre": 1})"},
      {"clé inconnue d’un widget", tableau(widget + R"(, "couleur": "rouge"})")},
      {"clé inconnue du choix", avecChoix(R"({"id": "sav", "nom": "SAV"})")},
      {"clé en double en tête", R"({"version": 1, "version": 1, "widgets": []})"},
      {"clé en double d’un widget", tableau(widget + R"(, "kind": "CRMAlertes"})")},
      {"trop de widgets", tableau(soixanteCinq)},
      {"widget pas un objet", tableau("1")},
      {"famille inconnue", tableau(R"({"kind": "CRMEspace", "famille": "systemHuge"})")},
      {"famille de la ligne de commande", tableau(R"({"kind": "CRMEspace", "famille": "small"})")},
      {"sans famille", tableau(R"({"kind": "CRMEspace"})")},
      {"kind vide", tableau(R"({"kind": "", "famille": "systemSmall"})")},
      {"kind trop long", tableau(R"({"kind": ")" + std::string(texteAuPlus + 1, 'k') +
                                 R"(", "famille": "systemSmall"})")},
      {"choix pas un objet", avecChoix(R"("sav")")},
      {"choix sans id", avecChoix(R"({"titre": "SAV"})")},
      {"id vide", avecChoix(R"({"id": ""})")},
      {"id pas UTF-8", avecChoix("{\"id\": \"sav\xff\"}")},
      {"id en demi-paire d’échappement", avecChoix(R"({"id": "\ud800"})")},
      {"id trop long", avecChoix(R"({"id": ")" + std::string(choixAuPlus + 1, 'x') + R"("})")},
      {"titre pas un texte", avecChoix(R"({"id": "sav", "titre": 3})")},
      {"titre trop long",
       avecChoix(R"({"id": "sav", "titre": ")" + std::string(choixAuPlus + 1, 'x') + R"("})")},
      {"déchet après", bon + "x"},
      {"deux documents", bon + bon},
      {"imbrication sans fin", std::string(100000, '[')},
      {"imbrication profonde", R"({"version": 1, "widgets": [], "x": )" + std::string(100000, '[') +
                                   std::string(100000, ']') + "}"},
      {"plus gros que la borne", bon + std::string(tableauOctetsAuPlus, ' ')},
  };
  for (const auto& [quoi, texte] : endommages) {
    const auto analyse = analyserTableau(texte);
    EXPECT_EQ(analyse.verdict, Analyse::Verdict::endommage) << quoi;
    // Damage anywhere rejects the whole board: the widgets read before the defect are not handed
    // over.
    EXPECT_TRUE(analyse.instances.empty()) << quoi;
  }

  // A later version is recognised by its number alone, whatever its form has become.
  const std::string futurs[] = {
      R"({"version": 2, "widgets": []})",
      R"({"version": 2, "tableaux": {"principal": [{"kind": "CRMEspace", "x": 1}]}})",
      R"({"ecrans": [[1]], "version": 17})",
  };
  // In the last text the version comes after an unknown key, so the parser cannot give its verdict
  // at the first key it doesn't know.
  for (const auto& texte : futurs)
    EXPECT_EQ(analyserTableau(texte).verdict, Analyse::Verdict::futur) << texte;
}

// googletest builds a new fixture for each test, so no test sees another's files. The board's
// folder is only named here, not created: a test that needs it makes it, and the others check what
// happens without it.
class Chargement : public ::testing::Test {
 protected:
  // Must stay declared first: members are initialised in declaration order, and the two paths
  // below are derived from this one.
  crm::test::DossierTemporaire temporaire_;
  const fs::path dossier_ = temporaire_.chemin() / "bureau-widgets";
  const fs::path fichier_ = dossier_ / "tableau.json";
};

TEST_F(Chargement, UnTableauEnregistreSeRecharge) {
  const std::vector<Instance> tableau{espace, alertes};
  // No value means success; a failed save returns the sentence to show. The folder doesn't exist
  // yet, so this save also has to create it.
  ASSERT_EQ(enregistrerTableau(fichier_, tableau), std::nullopt);
  const auto charge = chargerTableau(fichier_, maintenant);
  EXPECT_EQ(charge.etat, EtatTableau::lu);
  EXPECT_EQ(charge.instances, tableau);
  EXPECT_TRUE(charge.enregistrable);
  // The choices name the user's customers: the file is theirs alone.
  EXPECT_EQ(fs::status(fichier_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Chargement, CeQuiNePeutEtreLuN_EstNiDeplaceNiRemplace) {
  const auto illisible = "Le tableau enregistré " + cite(fichier_) +
                         " ne peut pas être lu : le bureau repart vide et ne l’enregistrera pas.";
  const struct {
    const char* quoi;
    std::function<void()> preparer;
    EtatTableau etat;
  } cas[] = {
      {"dossier absent", [] {}, EtatTableau::absent},
      {"fichier absent", [&] { fs::create_directory(dossier_); }, EtatTableau::absent},
      {"un dossier à sa place", [&] { fs::create_directories(fichier_); }, EtatTableau::illisible},
      {"un FIFO à sa place",
       [&] {
         fs::create_directory(dossier_);
         ASSERT_EQ(mkfifo(fichier_.c_str(), 0600), 0);
       },
       EtatTableau::illisible},
      {"un fichier à la place du dossier", [&] { ecrireOctets(dossier_, "x"); },
       EtatTableau::illisible},
  };
  for (const auto& c : cas) {
    // The cases reuse one path, so whatever the previous one left there, be it a folder, a FIFO or
    // a plain file, has to go first.
    fs::remove_all(dossier_);
    c.preparer();
    // Listed from the temporary folder and not from `dossier_`, which is missing in one case and a
    // plain file in another, where walking it would throw.
    const auto avant = noms(temporaire_.chemin());
    const auto charge = chargerSansAttendre(fichier_);
    EXPECT_EQ(charge.etat, c.etat) << c.quoi;
    EXPECT_TRUE(charge.instances.empty()) << c.quoi;
    // Of these states, only a missing board lets the session save and says nothing. With the
    // others something unread is in the way, and a later save could destroy it.
    const bool absent = c.etat == EtatTableau::absent;
    EXPECT_EQ(charge.enregistrable, absent) << c.quoi;
    EXPECT_EQ(charge.phrase, absent ? "" : illisible) << c.quoi;
    EXPECT_EQ(noms(temporaire_.chemin()), avant) << c.quoi;
  }
}

// Each in turn in the same folder, the same second: no set-aside file replaces another.
TEST_F(Chargement, UnTableauIllisibleEstMisDeCoteSousUnNomDate) {
  // In a POSIX zone string the sign is reversed: CET-1 is one hour ahead of UTC. So 08:40:00 UTC
  // gives the 094000 in the names below, which are in local time.
  const crm::test::Fuseau fuseau("CET-1");
  fs::create_directory(dossier_);
  const auto endommage = [&](const std::string& nom) {
    return "Le tableau enregistré est illisible ; il est mis de côté sous " + cite(dossier_ / nom) +
           " et le bureau repart vide.";
  };
  // The order matters: the first damaged board takes the bare dated name, the second finds it
  // taken and gets -2, the third -3. The board from a later version has a name of its own, still
  // free, hence no number.
  const struct {
    std::string contenu;
    std::string nom;
    std::string phrase;
  } cas[] = {
      {"{\"version\": 1, ", "tableau.json.endommage-2026-12-17-094000",
       endommage("tableau.json.endommage-2026-12-17-094000")},
      {"[]", "tableau.json.endommage-2026-12-17-094000-2",
       endommage("tableau.json.endommage-2026-12-17-094000-2")},
      {std::string(tableauOctetsAuPlus + 1, ' '), "tableau.json.endommage-2026-12-17-094000-3",
       endommage("tableau.json.endommage-2026-12-17-094000-3")},
      {R"({"version": 2})", "tableau.json.futur-2026-12-17-094000",
       "Le tableau enregistré vient d’une version plus récente de bureau-widgets ; il est mis de "
       "côté sous " +
           cite(dossier_ / "tableau.json.futur-2026-12-17-094000") + " et le bureau repart vide."},
  };
  for (const auto& c : cas) {
    ecrireOctets(fichier_, c.contenu);
    const auto charge = chargerTableau(fichier_, maintenant);
    EXPECT_EQ(charge.etat, EtatTableau::misDeCote) << c.nom;
    EXPECT_TRUE(charge.enregistrable) << c.nom;
    EXPECT_EQ(charge.phrase, c.phrase);
    // `symlink_status` looks at the name itself, so even a broken link left there would count as
    // present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(fichier_))) << c.nom;
    // Moved with its content untouched, even for the board that is over the size bound.
    EXPECT_EQ(lireOctets(dossier_ / c.nom), c.contenu) << c.nom;
  }
  // As many files as cases: none was overwritten and nothing else was left behind.
  EXPECT_EQ(noms(dossier_).size(), std::size(cas));
}

TEST_F(Chargement, UnTableauQuiNePeutEtreMisDeCoteN_EstPasRemplace) {
  const crm::test::Fuseau fuseau("CET-1");
  fs::create_directory(dossier_);
  const std::string date = "tableau.json.endommage-2026-12-17-094000";
  ecrireOctets(dossier_ / date, "premier");
  // With the bare dated name above, this takes 200 names, up to -200. The loader has to give up by
  // then instead of searching for ever or replacing one of them.
  for (int n = 2; n <= 200; ++n) ecrireOctets(dossier_ / (date + "-" + std::to_string(n)), "");
  ecrireOctets(fichier_, "illisible");
  const auto charge = chargerTableau(fichier_, maintenant);
  EXPECT_EQ(charge.etat, EtatTableau::illisible);
  // The unread board is still under its own name, so allowing a save would destroy the only copy.
  EXPECT_FALSE(charge.enregistrable);
  EXPECT_EQ(charge.phrase, "Le tableau enregistré " + cite(fichier_) +
                               " est illisible et ne peut pas être mis de côté : le bureau "
                               "repart vide et ne l’enregistrera pas.");
  EXPECT_EQ(lireOctets(fichier_), "illisible");
  EXPECT_EQ(lireOctets(dossier_ / date), "premier");
}

TEST_F(Chargement, LesDossiersManquantsSontCreesPrives) {
  const auto profond = temporaire_.chemin() / "config" / "xdg" / "bureau-widgets";
  ASSERT_EQ(enregistrerTableau(profond / "tableau.json", {espace}), std::nullopt);
  // The parents are checked as well as the last folder: every level the save had to create is open
  // to its owner only.
  for (const auto& d : {temporaire_.chemin() / "config", profond.parent_path(), profond})
    EXPECT_EQ(fs::status(d).permissions(), fs::perms::owner_all) << d;
  // Nothing left behind but the board.
  EXPECT_EQ(noms(profond), std::vector<std::string>{"tableau.json"});
  EXPECT_EQ(chargerTableau(profond / "tableau.json", maintenant).instances,
            std::vector<Instance>{espace});
}

TEST_F(Chargement, UnLienPlanteEstRemplaceSansEcrireAuBout) {
  fs::create_directory(dossier_);
  const auto cible = temporaire_.chemin() / "cible";
  ecrireOctets(cible, "intact");
  fs::create_symlink(cible, fichier_);
  ASSERT_EQ(enregistrerTableau(fichier_, {alertes}), std::nullopt);
  // The status of the name itself, not of what it points to: a regular file here means that the
  // link was replaced, not followed.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fichier_)));
  EXPECT_EQ(lireOctets(cible), "intact");
  EXPECT_EQ(analyserTableau(lireOctets(fichier_)).instances, std::vector<Instance>{alertes});
}

// A save killed between its write and its rename leaves its new file; the next save removes it
// once it is a minute old, and nothing else: not a fresh one (another board may be writing it),
// not another name, not a link of that name nor what it points to.
TEST_F(Chargement, LeFichierD_UnEnregistrementInterrompuDisparaitAuSuivant) {
  fs::create_directory(dossier_);
  const auto cible = temporaire_.chemin() / "cible";
  ecrireOctets(cible, "intact");
  // Sets the modification time 61 seconds back, one second past the minute after which a leftover
  // may be removed; the access time is left as it is.
  const auto perime = [](const fs::path& chemin) {
    // The link's own date, never its target's.
    const timespec dates[2] = {{0, UTIME_OMIT}, {time(nullptr) - 61, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, chemin.c_str(), dates, AT_SYMLINK_NOFOLLOW), 0) << chemin;
  };
  // `reste` says whether the file must still be there after the save. Only an old, regular file
  // whose name has exactly the writer's form may go; each of the other cases breaks one of these
  // conditions.
  const struct {
    std::string nom;
    bool vieux;
    bool lien;
    bool reste;
  } cas[] = {
      {".tableau.json.3141592653.part", true, false, false},
      {".tableau.json.7.part", true, false, false},
      {".tableau.json.2718281828.part", false, false, true},  // fresh: a save at work
      {".tableau.json.12345678901.part", true, false, true},  // past the writer's numbers
      {".tableau.json.12a4.part", true, false, true},
      {".tableau.json..part", true, false, true},
      {"tableau.json.1234.part", true, false, true},
      {".autre.json.1234.part", true, false, true},
      {".tableau.json.1234.part.garde", true, false, true},
      {".tableau.json.1618033988.part", true, true, true},  // a link, never followed
  };
  for (const auto& c : cas) {
    if (c.lien) {
      fs::create_symlink(cible, dossier_ / c.nom);
    } else {
      ecrireOctets(dossier_ / c.nom, "{\"version\": 1, ");
    }
    // Done last, since writing the file would set its date back to now.
    if (c.vieux) perime(dossier_ / c.nom);
  }
  ASSERT_EQ(enregistrerTableau(fichier_, {espace}), std::nullopt);
  // Looks at the link and not at its target, which exists in any case and would hide the link's
  // removal.
  for (const auto& c : cas)
    EXPECT_EQ(fs::exists(fs::symlink_status(dossier_ / c.nom)), c.reste) << c.nom;
  EXPECT_EQ(lireOctets(cible), "intact");
  EXPECT_EQ(chargerTableau(fichier_, maintenant).instances, std::vector<Instance>{espace});
}

TEST_F(Chargement, UnEnregistrementImpossibleLeDit) {
  const struct {
    const char* quoi;
    std::function<void()> preparer;
    bool sansRacine;  // root writes into any folder whatever its mode
  } cas[] = {
      {"dossier en lecture seule",
       [&] {
         fs::create_directory(dossier_);
         // Without the write permission no file can be created in the folder, but it can still be
         // listed, which the check for leftovers needs.
         fs::permissions(dossier_, fs::perms::owner_read | fs::perms::owner_exec);
       },
       true},
      {"un fichier à la place du dossier", [&] { ecrireOctets(dossier_, "x"); }, false},
  };
  for (const auto& c : cas) {
    // The case is skipped for root, whose save would succeed and fail the test for nothing.
    if (c.sansRacine && geteuid() == 0) continue;
    fs::remove_all(dossier_);
    c.preparer();
    EXPECT_EQ(enregistrerTableau(fichier_, {espace}),
              "Le tableau ne peut pas être enregistré dans " + cite(fichier_) + ".")
        << c.quoi;
    // In the second case the path is a plain file, which `noms` cannot walk.
    if (fs::is_directory(dossier_)) {
      // A failed save must not leave a half-written file of its own either.
      EXPECT_TRUE(noms(dossier_).empty()) << c.quoi;
      // Gives the write permission back, without which anything left in the folder could not be
      // deleted.
      fs::permissions(dossier_, fs::perms::owner_all);
    }
  }
}

}  // namespace
}  // namespace bureau
