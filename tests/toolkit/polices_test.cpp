// The toolkit's fonts: each weight from its file, symbols, the system folder as a fallback
// only, the process's configuration, and a missing or unreadable file said in French.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/dossier_temporaire.hpp"
#include "tests/toolkit/polices.hpp"
#include "toolkit/fonts.hpp"
#include "toolkit/symbols.hpp"

namespace toolkit {
namespace {

namespace fs = std::filesystem;
using crm::test::DossierTemporaire;
using test::charger;
using Weight = host::Font::Weight;
using Design = host::Font::Design;

TEST(Polices, ChaqueGraisseDesDeuxDessinsVientDeSonFichier) {
  const auto polices = charger();
  const auto dossiers = FontFolders::standard(WCRM_POLICES);
  const std::vector<std::pair<Weight, std::pair<const char*, int>>> graisses{
      {Weight::regular, {"Regular", 400}},
      {Weight::semibold, {"SemiBold", 600}},
      {Weight::bold, {"Bold", 700}},
      {Weight::heavy, {"ExtraBold", 800}},
      {Weight::black, {"Black", 900}}};
  for (const auto& [graisse, attendu] : graisses) {
    const auto& [nomInter, poids] = attendu;
    SCOPED_TRACE(poids);
    const auto inter = polices.faceFor(*Fonts::description(host::Font::system(12, graisse)), U'é');
    EXPECT_EQ(inter.family, "Inter");
    EXPECT_EQ(inter.weight, poids);
    EXPECT_EQ(inter.file, dossiers.inter + "/Inter-" + nomInter + ".otf");
    EXPECT_TRUE(inter.hasCharacter);

    const auto nunito = polices.faceFor(
        *Fonts::description(host::Font::system(12, graisse, Design::rounded)), U'é');
    EXPECT_EQ(nunito.family, "Nunito");
    EXPECT_EQ(nunito.weight, poids);
    EXPECT_EQ(nunito.file,
              dossiers.nunito + "/nunito-latin-" + std::to_string(poids) + "-normal.ttf");
    EXPECT_TRUE(nunito.hasCharacter);
  }
  // Latin Extended comes from the second file of the same family.
  const auto etendu = polices.faceFor(
      *Fonts::description(host::Font::system(12, Weight::black, Design::rounded)), U'ŷ');
  EXPECT_EQ(etendu.file, dossiers.nunito + "/nunito-latin-ext-900-normal.ttf");
  EXPECT_TRUE(etendu.hasCharacter);
}

TEST(Polices, LesSymbolesSontDansMaterialIcons) {
  const auto polices = charger();
  for (const char* nom : {"lock", "square.grid.2x2", "checkmark.circle"}) {
    SCOPED_TRACE(nom);
    const auto point = iconCodePoint(nom);
    ASSERT_TRUE(point);
    const auto face = polices.faceFor(*Fonts::symbolDescription(14.4), *point);
    EXPECT_EQ(face.family, Fonts::symbolFamily);
    EXPECT_TRUE(face.hasCharacter);
  }
}

// What is in a folder and below: each file's path, size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> contenu(
    const fs::path& dossier) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> fichiers;
  for (const auto& fichier : fs::recursive_directory_iterator(dossier)) {
    if (!fichier.is_regular_file()) continue;
    fichiers[fichier.path().lexically_relative(dossier).string()] = {fichier.file_size(),
                                                                     fichier.last_write_time()};
  }
  return fichiers;
}

// Caches for `polices` and its subfolders, written into `cache` as fc-cache would.
void construireLesCaches(const fs::path& polices, const fs::path& cache) {
  FcConfig* config = FcConfigCreate();
  const std::string xml = "<fontconfig><dir>" + polices.string() + "</dir><cachedir>" +
                          cache.string() + "</cachedir></fontconfig>";
  ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                             FcTrue));
  ASSERT_TRUE(FcConfigBuildFonts(config));
  FcConfigDestroy(config);
}

// A character none of the toolkit's fonts has comes from the system folder, read through its
// cache only: a folder whose cache is missing or stale is neither scanned nor given a cache.
TEST(Polices, LeDossierDuSystemeNeSertQuEnSecoursEtSansEcrire) {
  const char32_t cavalier = U'\u265E';
  const auto texte = Fonts::description(host::Font::system(12));
  const auto secours = charger().faceFor(*texte, cavalier);
  EXPECT_TRUE(secours.hasCharacter);
  EXPECT_TRUE(secours.file.starts_with("/usr/share/fonts/")) << secours.file;
  EXPECT_NE(secours.family, "Inter");

  const DossierTemporaire dossier;
  const auto polices = dossier.chemin() / "polices";
  const auto cache = dossier.chemin() / "cache";
  const auto nom = fs::path(secours.file).filename();
  fs::create_directories(polices / "a-jour");
  fs::create_directories(polices / "perime");
  fs::copy_file(secours.file, polices / "a-jour" / nom);
  construireLesCaches(polices, cache);
  const auto caches = contenu(cache);
  fs::copy_file(secours.file, polices / "perime" / nom);
  fs::last_write_time(polices / "perime",
                      fs::last_write_time(polices / "perime") + std::chrono::hours(1));
  auto dossiers = FontFolders::standard(WCRM_POLICES);
  dossiers.system = polices.string();
  dossiers.systemCache = cache.string();
  const auto face = charger(dossiers).faceFor(*texte, cavalier);
  EXPECT_TRUE(face.hasCharacter);
  EXPECT_EQ(face.file, (polices / "a-jour" / nom).string());
  EXPECT_EQ(contenu(cache), caches);

  // Without a cache for the top folder, nothing of it is read.
  fs::remove_all(cache);
  fs::create_directory(cache);
  EXPECT_FALSE(charger(dossiers).faceFor(*texte, cavalier).hasCharacter);
  EXPECT_TRUE(fs::is_empty(cache));
}

// Pango's font map has fontconfig load its default configuration in a thread of its own, which
// reads the user's settings and scans, and caches, the user's folders: once the toolkit's fonts
// are loaded, the configuration anything in the process gets is the toolkit's.
TEST(Polices, LaConfigurationDuProcessusEstCelleDeLaBoiteAOutils) {
  const auto polices = charger();
  FcStrList* dossiers = FcConfigGetFontDirs(nullptr);
  ASSERT_NE(dossiers, nullptr);
  std::vector<std::string> ailleurs;
  while (const FcChar8* dossier = FcStrListNext(dossiers)) {
    const std::string chemin(reinterpret_cast<const char*>(dossier));
    if (!chemin.starts_with(FontFolders::standard(WCRM_POLICES).system)) ailleurs.push_back(chemin);
  }
  FcStrListDone(dossiers);
  EXPECT_EQ(ailleurs, std::vector<std::string>{});
}

TEST(Polices, UnFichierManquantOuIllisibleEstDitEnFrancais) {
  const DossierTemporaire vide;
  auto manquants = FontFolders::standard(WCRM_POLICES);
  manquants.nunito = vide.chemin().string();
  const auto sansNunito = Fonts::load(manquants);
  EXPECT_FALSE(sansNunito.fonts);
  EXPECT_EQ(sansNunito.error, "Les polices de la boîte à outils manquent : « " + manquants.nunito +
                                  "/nunito-latin-400-normal.ttf » et 9 autres ; réinstallez "
                                  "widgets-crm, ou reconstruisez-le depuis ses sources.");

  const DossierTemporaire abime;
  for (const char* sousEnsemble : {"latin", "latin-ext"}) {
    for (const int poids : {400, 600, 700, 800, 900}) {
      std::ofstream(abime.chemin() / ("nunito-" + std::string(sousEnsemble) + "-" +
                                      std::to_string(poids) + "-normal.ttf"))
          << "<html>404</html>";
    }
  }
  auto illisibles = FontFolders::standard(WCRM_POLICES);
  illisibles.nunito = abime.chemin().string();
  const auto abimees = Fonts::load(illisibles);
  EXPECT_FALSE(abimees.fonts);
  EXPECT_EQ(abimees.error, "Le fichier de police « " + illisibles.nunito +
                               "/nunito-latin-400-normal.ttf » est illisible ; réinstallez "
                               "widgets-crm, ou reconstruisez-le depuis ses sources.");
}
}  // namespace
}  // namespace toolkit
