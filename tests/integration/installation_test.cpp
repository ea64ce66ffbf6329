// The programs as installed: a prefix moved elsewhere, or reached through a link, still finds its
// extension and fonts beside it; one with a part missing says which, in one sentence.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/integration/hote.hpp"
#include "tests/support/installation.hpp"

namespace hote_test {
namespace {

// A complete board starts its extension's thread before it finds no display, in GLib, which is
// not built for ThreadSanitizer: that run is left to the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool bureauComplet = false;
#else
constexpr bool bureauComplet = true;
#endif
// The sanitizers' runtimes read /proc as the program starts, before any line of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sansProcPossible = false;
#else
constexpr bool sansProcPossible = true;
#endif

constexpr const char* conseil =
    " ; réinstallez widgets-crm, ou reconstruisez-le depuis ses sources.";

class Installation : public Hote {
 protected:
  // A prefix made as an install makes it, then moved to another folder: nothing may lead back.
  void SetUp() override {
    Hote::SetUp();
    crm::test::preparerPrefixe(racine_ / "avant", binaires, {"hote-widgets", "bureau-widgets"},
                               crm::test::installationDe(binaires).extension);
    prefixe_ = fs::canonical(racine_) / "ailleurs";
    fs::rename(racine_ / "avant", prefixe_);
  }
  plateforme::Resultat lancer(const fs::path& programme, std::vector<std::string> arguments) {
    // Without a display, the board stops before its window: what it says before is all there is.
    std::vector<std::string> commande{"/usr/bin/env",    "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                      programme.string()};
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    return plateforme::executer(commande, "").value_or(plateforme::Resultat{});
  }
  fs::path hote() const { return prefixe_ / "bin" / "hote-widgets"; }
  fs::path bureau() const { return prefixe_ / "bin" / "bureau-widgets"; }
  fs::path extension() const { return prefixe_ / "libexec" / "widgets-crm" / "widgets-crm"; }
  fs::path polices() const { return prefixe_ / "share" / "widgets-crm" / "fonts"; }

  fs::path prefixe_;
};

TEST_F(Installation, UnPrefixeDeplaceDessineEncore) {
  // Where the programs look is where the install puts things.
  const auto attendue = crm::test::installationDe(prefixe_ / "bin");
  EXPECT_EQ(attendue.extension, extension());
  EXPECT_EQ(attendue.polices, polices());

  const auto galerie = lancer(hote(), {"--dossier", partage_.string(), "galerie"});
  EXPECT_EQ(galerie.code, 0) << galerie.erreurs;
  EXPECT_EQ(Json::parse(galerie.sortie).size(), 5u);
  const auto image = racine_ / "alertes.png";
  const auto rendu = lancer(hote(), {"--dossier", partage_.string(), "rendre", "CRMAlertes",
                                     "--famille", "medium", "-o", image.string()});
  EXPECT_EQ(rendu.code, 0) << rendu.erreurs;
  EXPECT_EQ(rendu.erreurs, "");
  ASSERT_TRUE(fs::is_regular_file(image));
  EXPECT_GT(fs::file_size(image), 1000u);
  // The board, complete, gets as far as looking for a display.
  if (!bureauComplet) return;
  const auto tableau = lancer(bureau(), {"--dossier", partage_.string()});
  EXPECT_EQ(tableau.code, 1);
  EXPECT_NE(tableau.erreurs.find("bureau-widgets : Aucun écran n’est joignable : le bureau des "
                                 "widgets a besoin d’une session graphique.\n"),
            std::string::npos)
      << tableau.erreurs;
}

// A link to the program, as /usr/bin/… may be: the program follows it to its own folder.
TEST_F(Installation, UnLienVersLeProgrammeTrouveSonInstallation) {
  const auto liens = racine_ / "liens";
  fs::create_directories(liens);
  fs::create_symlink(hote(), liens / "hote-widgets");
  fs::create_symlink(bureau(), liens / "bureau-widgets");
  const auto image = racine_ / "espace.svg";
  const auto rendu =
      lancer(liens / "hote-widgets", {"--dossier", partage_.string(), "rendre", "CRMEspace",
                                      "--famille", "small", "-o", image.string()});
  EXPECT_EQ(rendu.code, 0) << rendu.erreurs;
  EXPECT_TRUE(fs::is_regular_file(image));
  if (!bureauComplet) return;
  const auto tableau = lancer(liens / "bureau-widgets", {"--dossier", partage_.string()});
  EXPECT_NE(tableau.erreurs.find("Aucun écran n’est joignable"), std::string::npos)
      << tableau.erreurs;
}

// Each part taken away: each program says what is missing in one sentence and stops; checking a
// snapshot needs neither part.
TEST_F(Installation, UnePartieManquanteEstDite) {
  const std::string premiere = (polices() / "nunito-latin-400-normal.ttf").string();
  const std::string derniere = (polices() / "nunito-latin-ext-900-normal.ttf").string();
  const std::string sansExtension = "L’extension est introuvable : « " + extension().string() +
                                    " » n’est pas un fichier" + conseil;
  const std::string sansPolices =
      "Les polices de la boîte à outils manquent : « " + premiere + " » et 9 autres" + conseil;
  const std::string sansUnePolice =
      "Les polices de la boîte à outils manquent : « " + derniere + " »" + conseil;
  const struct {
    const char* quoi;
    fs::path retire;
    fs::path programme;
    std::vector<std::string> arguments;
    std::string phrase;
  } cas[] = {
      {"extension, hôte", extension(), hote(), {"galerie"}, "hote-widgets : " + sansExtension},
      {"extension, bureau", extension(), bureau(), {}, "bureau-widgets : " + sansExtension},
      {"polices, hôte",
       polices(),
       hote(),
       {"rendre", "CRMChiffre", "--famille", "small", "-o", (racine_ / "c.png").string()},
       "hote-widgets : " + sansPolices},
      {"polices, bureau", polices(), bureau(), {}, "bureau-widgets : " + sansPolices},
      {"une police, hôte",
       derniere,
       hote(),
       {"rendre", "CRMChiffre", "--famille", "small", "-o", (racine_ / "c.svg").string()},
       "hote-widgets : " + sansUnePolice},
      {"une police, bureau", derniere, bureau(), {}, "bureau-widgets : " + sansUnePolice},
  };
  for (const auto& c : cas) {
    const auto garde = racine_ / "garde";
    fs::rename(c.retire, garde);
    std::vector<std::string> arguments{"--dossier", partage_.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto resultat = lancer(c.programme, arguments);
    EXPECT_EQ(resultat.code, 1) << c.quoi;
    EXPECT_EQ(resultat.erreurs, c.phrase + "\n") << c.quoi;
    EXPECT_EQ(resultat.sortie, "") << c.quoi;

    const auto verdict = lancer(hote(), {"verifier", (partage_ / "donnees.json").string()});
    EXPECT_EQ(verdict.code, 0) << c.quoi << verdict.erreurs;
    fs::rename(garde, c.retire);
  }
}

// Without /proc a program cannot tell where it is: it says so and stops, rather than take the
// extension and fonts the current folder's parent offers (a copy of a whole installation here,
// so that a program that took them would work). Checking a snapshot needs neither.
TEST_F(Installation, SansProcLEmplacementEstInconnu) {
  if (!sansProcPossible) GTEST_SKIP() << "the sanitizers' runtimes need /proc";
  const auto piege = fs::canonical(racine_) / "piege";
  crm::test::preparerPrefixe(piege, binaires, {}, crm::test::installationDe(binaires).extension);
  fs::create_directories(piege / "bin");
  const auto sansProc = [&](const fs::path& programme, std::vector<std::string> arguments) {
    // The system's folders, the programs and the snapshot; no /proc.
    std::vector<std::string> commande{"--dev", "/dev", "--chdir", (piege / "bin").string()};
    for (const std::string lien : {"lib", "lib64", "bin"}) {
      commande.insert(commande.end(), {"--symlink", "usr/" + lien, "/" + lien});
    }
    for (const auto& lu : {fs::path("/usr"), fs::path("/etc"), prefixe_, piege, partage_}) {
      commande.insert(commande.end(), {"--ro-bind", lu.string(), lu.string()});
    }
    commande.push_back(programme.string());
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    return lancer("bwrap", commande);
  };
  const std::string phrase = "L’emplacement de ce programme est inconnu : /proc n’est pas monté.\n";
  const auto galerie = sansProc(hote(), {"--dossier", partage_.string(), "galerie"});
  EXPECT_EQ(galerie.code, 1);
  EXPECT_EQ(galerie.erreurs, "hote-widgets : " + phrase);
  EXPECT_EQ(galerie.sortie, "");
  const auto tableau = sansProc(bureau(), {"--dossier", partage_.string()});
  EXPECT_EQ(tableau.code, 1);
  EXPECT_EQ(tableau.erreurs, "bureau-widgets : " + phrase);
  const auto verdict = sansProc(hote(), {"verifier", (partage_ / "donnees.json").string()});
  EXPECT_EQ(verdict.code, 0) << verdict.erreurs;
}

}  // namespace
}  // namespace hote_test
