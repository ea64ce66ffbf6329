#include "toolkit/pango_measurer.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dossier_temporaire.hpp"
#include "toolkit/symbols.hpp"

namespace toolkit {
namespace {

namespace fs = std::filesystem;
using crm::test::DossierTemporaire;
using Weight = host::Font::Weight;
using Design = host::Font::Design;

const std::string paragraphe =
    "Les ventes du trimestre dépassent les objectifs fixés en janvier, malgré un mois de mars "
    "plus calme que prévu.";

Fonts charger(const FontFolders& dossiers = FontFolders::standard()) {
  auto chargees = Fonts::load(dossiers);
  if (!chargees.fonts) throw std::runtime_error(chargees.error);
  return std::move(*chargees.fonts);
}

TextStyle style(host::Font font, double kerning = 0, std::optional<int> lineLimit = std::nullopt,
                host::TextAlignment alignment = host::TextAlignment::leading) {
  return {font, kerning, lineLimit, alignment};
}

bool finitParPointsDeSuspension(const std::string& texte) {
  return texte.ends_with("…");
}

std::string decrit(const TextLayout& mise) {
  std::ostringstream out;
  out << mise.size.width << " × " << mise.size.height << (mise.truncated ? " tronqué" : "");
  for (const auto& ligne : mise.lines) {
    out << "\n  [" << ligne.text << "] x " << ligne.x << " ligne de base " << ligne.baseline
        << " largeur " << ligne.width;
  }
  return out.str();
}

// ---- The toolkit's fonts -------------------------------------------------------------------

TEST(Polices, ChaqueGraisseDesDeuxDessinsVientDeSonFichier) {
  const auto polices = charger();
  const auto dossiers = FontFolders::standard();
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
  auto dossiers = FontFolders::standard();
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
    if (!chemin.starts_with(FontFolders::standard().system)) ailleurs.push_back(chemin);
  }
  FcStrListDone(dossiers);
  EXPECT_EQ(ailleurs, std::vector<std::string>{});
}

TEST(Polices, UnFichierManquantOuIllisibleEstDitEnFrancais) {
  const DossierTemporaire vide;
  auto manquants = FontFolders::standard();
  manquants.nunito = vide.chemin().string();
  const auto sansNunito = Fonts::load(manquants);
  EXPECT_FALSE(sansNunito.fonts);
  EXPECT_EQ(sansNunito.error, "Les polices de la boîte à outils manquent : « " + manquants.nunito +
                                  "/nunito-latin-400-normal.ttf » et 9 autres ; lancez "
                                  "scripts/setup.");

  const DossierTemporaire abime;
  for (const char* sousEnsemble : {"latin", "latin-ext"}) {
    for (const int poids : {400, 600, 700, 800, 900}) {
      std::ofstream(abime.chemin() / ("nunito-" + std::string(sousEnsemble) + "-" +
                                      std::to_string(poids) + "-normal.ttf"))
          << "<html>404</html>";
    }
  }
  auto illisibles = FontFolders::standard();
  illisibles.nunito = abime.chemin().string();
  const auto abimees = Fonts::load(illisibles);
  EXPECT_FALSE(abimees.fonts);
  EXPECT_EQ(abimees.error, "Le fichier de police « " + illisibles.nunito +
                               "/nunito-latin-400-normal.ttf » est illisible ; lancez "
                               "scripts/setup.");
}

// ---- Measuring -----------------------------------------------------------------------------

class MesurePango : public testing::Test {
 protected:
  TextLayout mesure(std::string_view texte, TextStyle style, Proposal proposition = {}) const {
    return mesureur_.measure({texte, style, proposition});
  }
  // A line is as wide as its text set alone, which is how it is drawn.
  double largeurSeule(const std::string& texte, TextStyle style) const {
    style.lineLimit.reset();
    return mesure(texte, style).size.width;
  }

 private:
  Fonts polices_ = charger();
  PangoMeasurer mesureur_{polices_};
};

TEST_F(MesurePango, UneLigneALaTailleDeSaPolice) {
  struct Cas {
    const char* nom;
    host::Font font;
    double largeurMin, largeurMax;
    double hauteurMin, hauteurMax;  // of the line, in font sizes
  };
  for (const auto& cas : std::vector<Cas>{
           {"Inter gras", host::Font::system(12, Weight::bold), 70, 100, 1.1, 1.35},
           {"Inter", host::Font::system(12), 70, 100, 1.1, 1.35},
           {"Nunito", host::Font::system(12, Weight::bold, Design::rounded), 70, 100, 1.2, 1.45},
       }) {
    SCOPED_TRACE(cas.nom);
    const auto mise = mesure("Vue d'ensemble", style(cas.font));
    ASSERT_EQ(mise.lines.size(), 1u);
    EXPECT_EQ(mise.lines[0].text, "Vue d'ensemble");
    EXPECT_FALSE(mise.truncated);
    EXPECT_EQ(mise.fontSize, 12);
    EXPECT_GT(mise.size.width, cas.largeurMin);
    EXPECT_LT(mise.size.width, cas.largeurMax);
    EXPECT_EQ(mise.lines[0].width, mise.size.width);
    EXPECT_GE(mise.size.height, cas.hauteurMin * 12);
    EXPECT_LE(mise.size.height, cas.hauteurMax * 12);
    EXPECT_GT(mise.lines[0].baseline, 0.7 * mise.size.height);
    EXPECT_LT(mise.lines[0].baseline, mise.size.height);
  }
}

TEST_F(MesurePango, UneLargeurFiniePlieAuxMotsEtCoupeLesMotsTropLongs) {
  struct Cas {
    const char* nom;
    std::string texte;
    double largeur;
    double crenage;
    const char* joint;  // what the wraps took away
  };
  for (const auto& cas : std::vector<Cas>{
           {"paragraphe", paragraphe, 100, 0, " "},
           {"paragraphe crénelé", paragraphe, 100, 1.5, " "},
           {"mot trop long", "Anticonstitutionnellement", 50, 0, ""},
       }) {
    SCOPED_TRACE(cas.nom);
    const auto forme = style(host::Font::system(12), cas.crenage);
    const auto mise = mesure(cas.texte, forme, {cas.largeur, std::nullopt});
    EXPECT_FALSE(mise.truncated);
    ASSERT_GE(mise.lines.size(), 3u) << decrit(mise);
    std::string joints;
    double plusLarge = 0;
    for (std::size_t i = 0; i < mise.lines.size(); ++i) {
      const auto& ligne = mise.lines[i];
      joints += (i == 0 ? "" : cas.joint) + ligne.text;
      EXPECT_LE(ligne.width, cas.largeur) << ligne.text;
      EXPECT_DOUBLE_EQ(ligne.width, largeurSeule(ligne.text, forme)) << ligne.text;
      EXPECT_EQ(ligne.x, 0);
      if (i > 0) {
        EXPECT_NEAR(ligne.baseline - mise.lines[i - 1].baseline,
                    mise.size.height / static_cast<double>(mise.lines.size()), 1e-9);
      }
      plusLarge = std::max(plusLarge, ligne.width);
    }
    EXPECT_EQ(joints, cas.texte);
    EXPECT_EQ(mise.size.width, plusLarge);
  }
}

// The layout reuses a text's unwrapped answer for any width at least as wide: measuring at that
// exact width must give it again, kerning or not.
TEST_F(MesurePango, ALaLargeurIdealeLeTexteNePliePas) {
  for (const double crenage : {0.0, 0.3, 1.5, -0.4}) {
    SCOPED_TRACE(crenage);
    const auto ideal = mesure(paragraphe, style(host::Font::system(13), crenage));
    ASSERT_EQ(ideal.lines.size(), 1u);
    EXPECT_EQ(mesure(paragraphe, style(host::Font::system(13), crenage),
                     {ideal.size.width, ideal.size.height}),
              ideal);
    EXPECT_GT(mesure(paragraphe, style(host::Font::system(13), crenage),
                     {ideal.size.width - 0.5, std::nullopt})
                  .lines.size(),
              1u);
  }
}

TEST_F(MesurePango, CeQuiNeTientPasSeTermineParDesPointsDeSuspension) {
  struct Cas {
    const char* nom;
    std::string texte;
    std::optional<int> limite;
    Proposal proposition;
    std::size_t lignes;
    bool tronque;
    std::optional<std::string> derniere;  // the last line's text, when known exactly
  };
  const auto largeur = [](double l) { return Proposal{l, std::nullopt}; };
  const double hauteurDeLigne = mesure("x", style(host::Font::system(12))).size.height;
  for (const auto& cas : std::vector<Cas>{
           {"une ligne, étroite", paragraphe, 1, largeur(60), 1, true, std::nullopt},
           {"deux lignes", paragraphe, 2, largeur(100), 2, true, std::nullopt},
           {"hauteur de deux lignes et demie",
            paragraphe,
            std::nullopt,
            {100.0, 2.5 * hauteurDeLigne},
            2,
            true,
            std::nullopt},
           {"hauteur nulle : une ligne",
            paragraphe,
            std::nullopt,
            {100.0, 0.0},
            1,
            true,
            std::nullopt},
           {"paragraphe suivant omis", "Titre\nSous-titre", 1, {}, 1, true, "Titre…"},
           {"paragraphe suivant omis, largeur", "Titre\nSous-titre plus long", 1, largeur(200), 1,
            true, "Titre…"},
           {"plus de place que de lignes", "Titre\nSous-titre", 3, largeur(200), 2, false,
            "Sous-titre"},
       }) {
    SCOPED_TRACE(cas.nom);
    const auto forme = style(host::Font::system(12), 0, cas.limite);
    const auto mise = mesure(cas.texte, forme, cas.proposition);
    ASSERT_EQ(mise.lines.size(), cas.lignes) << decrit(mise);
    EXPECT_EQ(mise.truncated, cas.tronque);
    const auto& derniere = mise.lines.back();
    if (cas.derniere) {
      EXPECT_EQ(derniere.text, *cas.derniere);
    }
    EXPECT_EQ(finitParPointsDeSuspension(derniere.text), cas.tronque) << derniere.text;
    // What is shown is the start of the string, in order, up to the "…".
    std::string montre;
    for (const auto& ligne : mise.lines) {
      if (&ligne != &derniere) {
        EXPECT_FALSE(finitParPointsDeSuspension(ligne.text));
      }
      EXPECT_DOUBLE_EQ(ligne.width, largeurSeule(ligne.text, forme)) << ligne.text;
      montre += ligne.text;
    }
    if (cas.tronque) montre.resize(montre.size() - std::string("…").size());
    std::string texte = cas.texte;
    for (auto* chaine : {&texte, &montre}) {
      std::erase_if(*chaine, [](char c) { return c == ' ' || c == '\n'; });
    }
    EXPECT_TRUE(texte.starts_with(montre)) << montre;
    if (cas.proposition.width) {
      EXPECT_LE(mise.size.width, *cas.proposition.width);
    }
    EXPECT_DOUBLE_EQ(mise.size.height, static_cast<double>(cas.lignes) * hauteurDeLigne);
  }
}

TEST_F(MesurePango, LeCrenageSAjouteApresChaqueCaractere) {
  const std::string texte = "Vue d'ensemble";  // 14 characters
  const auto sans = mesure(texte, style(host::Font::system(12)));
  for (const double crenage : {2.0, 0.25, -0.5}) {
    SCOPED_TRACE(crenage);
    const auto avec = mesure(texte, style(host::Font::system(12), crenage));
    EXPECT_NEAR(avec.size.width - sans.size.width, 14 * crenage, 1e-3);
    EXPECT_EQ(avec.lines[0].width, avec.size.width);
    EXPECT_EQ(avec.size.height, sans.size.height);
  }
}

TEST_F(MesurePango, UneGraissePlusForteEstPlusLarge) {
  for (const auto dessin : {Design::standard, Design::rounded}) {
    double precedente = 0;
    for (const auto graisse :
         {Weight::regular, Weight::semibold, Weight::bold, Weight::heavy, Weight::black}) {
      const double largeur =
          mesure("Chiffre d'affaires", style(host::Font::system(12, graisse, dessin))).size.width;
      EXPECT_GT(largeur, precedente) << static_cast<int>(graisse);
      precedente = largeur;
    }
  }
}

TEST_F(MesurePango, LesLignesSAlignentDansLaBoiteDeLaPlusLarge) {
  const auto x = [&](host::TextAlignment alignement) {
    const auto mise =
        mesure("un\ndeux trois", style(host::Font::system(12), 0, std::nullopt, alignement),
               {300.0, std::nullopt});
    EXPECT_EQ(mise.size.width, mise.lines[1].width);
    return std::pair{mise.lines[0].x, mise.size.width - mise.lines[0].width};
  };
  const auto [gauche, ecart] = x(host::TextAlignment::leading);
  EXPECT_EQ(gauche, 0);
  EXPECT_GT(ecart, 10);
  EXPECT_EQ(x(host::TextAlignment::center).first, ecart / 2);
  EXPECT_EQ(x(host::TextAlignment::trailing).first, ecart);
}

TEST_F(MesurePango, LesOctetsQuiNeSontPasDeLUtf8SontRemplaces) {
  const auto mise = mesure(std::string_view("a\xFF"
                                            "b\0c\xE2\x80",
                                            7),
                           style(host::Font::system(12)));
  ASSERT_EQ(mise.lines.size(), 1u);
  EXPECT_EQ(mise.lines[0].text, "a\uFFFDb\uFFFDc\uFFFD\uFFFD");
  EXPECT_GT(mise.size.width, 0);

  // The empty string and empty lines still take a line's height.
  const auto vide = mesure("", style(host::Font::system(12)));
  const auto deuxVides = mesure("\n", style(host::Font::system(12)));
  ASSERT_EQ(vide.lines.size(), 1u);
  ASSERT_EQ(deuxVides.lines.size(), 2u);
  EXPECT_EQ(vide.size.width, 0);
  EXPECT_GT(vide.size.height, 12);
  EXPECT_EQ(deuxVides.size.height, 2 * vide.size.height);
}

// ---- Nothing of the user's changes a layout ------------------------------------------------

std::vector<TextLayout> mesures(const Fonts& polices) {
  const PangoMeasurer mesureur(polices);
  std::vector<TextLayout> faites;
  for (const auto& [texte, forme, proposition] :
       std::vector<std::tuple<std::string, TextStyle, Proposal>>{
           {"Vue d'ensemble", style(host::Font::system(12, Weight::bold)), {}},
           {"Chiffre d'affaires",
            style(host::Font::system(17, Weight::heavy, Design::rounded)),
            {}},
           {paragraphe,
            style(host::Font::system(11), 0.5, 3, host::TextAlignment::center),
            {120.0, std::nullopt}},
           {"Échecs \u265E, verrou \uE897", style(host::Font::system(13)), {}},
       }) {
    faites.push_back(mesureur.measure({texte, forme, proposition}));
  }
  return faites;
}

// Run in a process of its own: the user's fonts.conf (read through FONTCONFIG_FILE or under
// XDG_CONFIG_HOME) puts fake "Inter" fonts from the user's folders first and hides the real
// ones, which an ordinary fontconfig lookup then does pick; the toolkit's layouts stay the same.
int mesuresChezUnUtilisateurHostile() {
  const DossierTemporaire maison;
  const auto& m = maison.chemin();
  const auto avant = mesures(charger());

  const auto faux = FontFolders::standard().nunito + "/nunito-latin-900-normal.ttf";
  for (const auto& dossier : {m / ".fonts", m / ".local/share/fonts"}) {
    fs::create_directories(dossier);
    fs::copy_file(faux, dossier / "Inter-Regular.ttf");
  }
  fs::create_directories(m / ".config/fontconfig");
  std::ofstream(m / ".config/fontconfig/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
         "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>"
      << m.string()
      << "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>Inter</string>"
         "</edit></match>\n"
         "<match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" "
         "binding=\"strong\"><string>Inter</string></edit></match>\n"
         "<selectfont><rejectfont><glob>/usr/share/fonts/opentype/*</glob></rejectfont>"
         "</selectfont>\n</fontconfig>\n";
  // As the system's file would, it reads the user's settings and folders; caches stay here.
  std::ofstream(m / "fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>/usr/share/fonts</dir>\n"
         "<dir prefix=\"xdg\">fonts</dir>\n<dir>~/.fonts</dir>\n"
         "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
         "<cachedir>/var/cache/fontconfig</cachedir>\n"
         "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
         "</fontconfig>\n";
  setenv("HOME", m.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (m / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (m / ".local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (m / ".cache").c_str(), 1);
  setenv("FONTCONFIG_FILE", (m / "fonts.conf").c_str(), 1);

  // The environment is hostile indeed: fontconfig's own configuration now picks a fake.
  FcConfig* utilisateur = FcInitLoadConfigAndFonts();
  FcPattern* inter = FcNameParse(reinterpret_cast<const FcChar8*>("Inter"));
  FcConfigSubstitute(utilisateur, inter, FcMatchPattern);
  FcDefaultSubstitute(inter);
  FcResult resultat;
  FcPattern* choisie = FcFontMatch(utilisateur, inter, &resultat);
  FcChar8* fichier = nullptr;
  const bool hostile = choisie != nullptr &&
                       FcPatternGetString(choisie, FC_FILE, 0, &fichier) == FcResultMatch &&
                       std::string(reinterpret_cast<const char*>(fichier)).starts_with(m.string());
  if (choisie != nullptr) FcPatternDestroy(choisie);
  FcPatternDestroy(inter);
  FcConfigDestroy(utilisateur);
  if (!hostile) {
    std::cerr << "l’environnement ne trompe pas fontconfig\n";
    return 2;
  }

  setenv("FONTCONFIG_SYSROOT", m.c_str(), 1);
  const auto apres = mesures(charger());
  if (apres != avant) {
    for (std::size_t i = 0; i < avant.size(); ++i) {
      std::cerr << "avant : " << decrit(avant[i]) << "\naprès : " << decrit(apres[i]) << "\n";
    }
    return 1;
  }
  return 0;
}

TEST(MesurePangoChezLUtilisateur, LesPolicesEtReglagesDeLUtilisateurNeChangentRien) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(mesuresChezUnUtilisateurHostile()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolkit
