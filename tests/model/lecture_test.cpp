/*
 * Puts real files, folders, pipes and links in a temporary folder and checks what lire answers for
 * each, then checks where Partage::fichier() points. Where only the kind of refusal matters,
 * probleme reduces the answer to it, or to nullopt for an accepted file. The two path tests stand
 * apart from the fixture and look at the user database and HOME instead.
 */
#include "model/lecture.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/dossier_temporaire.hpp"

namespace crm {
namespace {

namespace fs = std::filesystem;

const std::string valide = R"({"version":1,"relie":true,"espaces":[]})";

// A folder of the test's own, removed afterwards.
class Lecture : public testing::Test {
 protected:
  fs::path ecrire(const std::string& contenu, const std::string& nom = "donnees.json") {
    const auto chemin = dossier_ / nom;
    // The temporary stream closes at the end of this statement, so the bytes are handed to the
    // file before the caller reads it. Writing again under the same name replaces the content.
    std::ofstream(chemin, std::ios::binary) << contenu;
    return chemin;
  }

  test::DossierTemporaire temporaire_;
  // Refers to the path given by temporaire_, which must therefore stay declared first.
  const fs::path& dossier_ = temporaire_.chemin();
};

std::optional<Probleme> probleme(const OuRefus<Instantane>& lu) {
  if (const auto* refus = std::get_if<Refus>(&lu)) return refus->probleme;
  return std::nullopt;
}

TEST_F(Lecture, RefuseCeQuiN_EstPasUnFichierOrdinaireSansJamaisBloquer) {
  EXPECT_EQ(probleme(lire(dossier_ / "donnees.json")), Probleme::fichierAbsent);
  EXPECT_EQ(probleme(lire(dossier_ / "absent" / "donnees.json")), Probleme::fichierAbsent);

  fs::create_directory(dossier_ / "donnees.json");
  EXPECT_EQ(probleme(lire(dossier_ / "donnees.json")), Probleme::pasUnFichier);

  // A pipe with no writer would block a plain open or read for ever.
  ASSERT_EQ(mkfifo((dossier_ / "tube").c_str(), 0600), 0);
  EXPECT_EQ(probleme(lire(dossier_ / "tube")), Probleme::pasUnFichier);

  // A link to an endless device is refused for what it points to.
  fs::create_symlink("/dev/zero", dossier_ / "zero");
  EXPECT_EQ(probleme(lire(dossier_ / "zero")), Probleme::pasUnFichier);
}

TEST_F(Lecture, SuitLesLiensVersUnFichierOrdinaire) {
  ecrire(valide, "vrai.json");
  fs::create_symlink(dossier_ / "vrai.json", dossier_ / "donnees.json");
  EXPECT_EQ(probleme(lire(dossier_ / "donnees.json")), std::nullopt);
}

TEST_F(Lecture, LaLimiteEstDe511999Octets) {
  const auto rembourre = [&](std::size_t taille) {
    // Trailing spaces keep the JSON valid, so 511999 and 512000 bytes differ in size alone. taille
    // must not be below valide.size(), or the unsigned subtraction wraps.
    return valide + std::string(taille - valide.size(), ' ');
  };
  EXPECT_EQ(probleme(lire(ecrire(rembourre(511999)))), std::nullopt);
  EXPECT_EQ(probleme(lire(ecrire(rembourre(512000)))), Probleme::tropGros);

  // A huge sparse file is refused from its size alone, without reading it.
  const auto enorme = ecrire("");
  ASSERT_EQ(truncate(enorme.c_str(), off_t{1} << 40), 0);
  EXPECT_EQ(probleme(lire(enorme)), Probleme::tropGros);
}

TEST_F(Lecture, N_AccepteQueLaVersion1EtLaisseRelieAuxAppelants) {
  // decoder accepts version 2; the refusal is added by lire.
  EXPECT_EQ(std::get<Refus>(lire(ecrire(R"({"version":2,"relie":true})"))),
            (Refus{Probleme::versionInconnue, "version"}));
  EXPECT_EQ(probleme(lire(ecrire(R"({"version":0,"relie":true})"))), Probleme::versionInconnue);
  EXPECT_EQ(probleme(lire(ecrire(R"({"relie":true})"))), Probleme::manquant);
  EXPECT_EQ(probleme(lire(ecrire(""))), Probleme::pasJson);

  const auto lu = lire(ecrire(R"({"version":1,"relie":false})"));
  ASSERT_TRUE(std::holds_alternative<Instantane>(lu));
  EXPECT_FALSE(std::get<Instantane>(lu).relie);
}

// Must stay relative: appending an absolute path with / would replace the home folder.
const std::string dossierPartage = "Library/Application Support/CRM-Korvane-Widgets/donnees.json";

TEST(Partage, LeFichierEstSousLeDossierDeL_UtilisateurReel) {
  const passwd* entree = getpwuid(getuid());
  ASSERT_NE(entree, nullptr);
  EXPECT_EQ(Partage::fichier(), fs::path(entree->pw_dir) / dossierPartage);
}

TEST(Partage, SansEntreeDansLaBaseDesUtilisateursLeDossierEstHOME) {
  if (geteuid() != 0) GTEST_SKIP() << "changing the user id needs root";
  uid_t inconnu = 61000;
  while (getpwuid(inconnu) != nullptr) ++inconnu;

  // EXPECT_EXIT runs the block in a child process, so the changed HOME and user id do not reach
  // other tests. Exit code 2 means the id could not be changed, 1 a wrong path and 0 success.
  EXPECT_EXIT(
      {
        setenv("HOME", "/maison/ailleurs", 1);
        if (setresuid(inconnu, inconnu, inconnu) != 0) std::_Exit(2);
        std::_Exit(Partage::fichier() == fs::path("/maison/ailleurs") / dossierPartage ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace crm
