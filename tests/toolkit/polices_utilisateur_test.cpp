// Nothing of the user's (fonts, fontconfig settings, environment) changes a layout.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/dossier_temporaire.hpp"
#include "tests/toolkit/polices.hpp"
#include "toolkit/pango_measurer.hpp"

namespace toolkit {
namespace {

namespace fs = std::filesystem;
using crm::test::DossierTemporaire;
using namespace test;
using Weight = host::Font::Weight;
using Design = host::Font::Design;

// Lays out the same four requests with whichever fonts it is given and returns the results in a
// fixed order, so that two calls can be compared entry by entry.
std::vector<TextLayout> mesures(const Fonts& polices) {
  const PangoMeasurer mesureur(polices);
  std::vector<TextLayout> faites;
  // Each case takes another path: two weights of the two designs, a paragraph wrapped at 120
  // points with kerning and a limit of 3 lines, then a character that needs a fallback font beside
  // a private-use one.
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
  // The reference has to be measured before the first setenv below, while the environment is still
  // the ordinary one.
  const auto avant = mesures(charger());

  // A Nunito Black file under an Inter file name: its glyphs differ from Inter's, so a layout that
  // picked it up would not keep the same widths.
  const auto faux = FontFolders::standard(WCRM_POLICES).nunito + "/nunito-latin-900-normal.ttf";
  for (const auto& dossier : {m / ".fonts", m / ".local/share/fonts"}) {
    fs::create_directories(dossier);
    fs::copy_file(faux, dossier / "Inter-Regular.ttf");
  }
  fs::create_directories(m / ".config/fontconfig");
  // The scan rule renames to "Inter" each font whose path contains the temporary folder, since the
  // copied file still declares its own family inside. The pattern rule then puts "Inter" ahead of
  // the family asked for.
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
  // These changes hold for the whole process and are not undone, hence the process of its own.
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
  // `fichier` points into `choisie`, so it is compared before that pattern is destroyed.
  const bool hostile = choisie != nullptr &&
                       FcPatternGetString(choisie, FC_FILE, 0, &fichier) == FcResultMatch &&
                       std::string(reinterpret_cast<const char*>(fichier)).starts_with(m.string());
  if (choisie != nullptr) FcPatternDestroy(choisie);
  FcPatternDestroy(inter);
  FcConfigDestroy(utilisateur);
  // Without this check, a configuration that fooled nobody would let the comparison below pass for
  // nothing; code 2 tells that case from a changed layout, code 1.
  if (!hostile) {
    std::cerr << "l’environnement ne trompe pas fontconfig\n";
    return 2;
  }

  // Set only after the lookup above, because fontconfig puts this root before the paths it reads.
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
  // The threadsafe style runs the test binary afresh for the child, instead of continuing from a
  // fork of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The temporary folder's object is destroyed when the function returns, before `_Exit`, which
  // skips static destructors and exit handlers.
  EXPECT_EXIT(std::_Exit(mesuresChezUnUtilisateurHostile()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolkit
