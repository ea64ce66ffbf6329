// Where the gallery is written: the gallery's folder replaces only an earlier gallery, and nothing
// else even when its name is swapped while it is drawn.

#include <gtest/gtest.h>

#include "tests/integration/galerie.hpp"

namespace galerie_test {
namespace {

// The page goes only where it overwrites nothing of the user's: nowhere yet, an empty folder,
// or an earlier gallery, which it then replaces; nothing is left behind when it is refused.
TEST_F(Galerie, LaPageNEcraseRienDeLUtilisateur) {
  const auto galerie = racine_ / "galerie";
  ASSERT_EQ(hote({"galerie", "--html", galerie.string()}).code, 0);
  const auto premiere = lire(galerie / "index.html");
  const auto encore = hote({"galerie", "--html", galerie.string()});
  EXPECT_EQ(encore.code, 0) << encore.erreurs;
  EXPECT_EQ(std::distance(fs::directory_iterator(galerie), fs::directory_iterator{}), 68);

  const auto notes = racine_ / "notes";
  fs::create_directories(notes);
  std::ofstream(notes / "index.html") << "mes notes";
  const auto refus = hote({"galerie", "--html", notes.string()});
  EXPECT_EQ(refus.code, 1);
  EXPECT_EQ(refus.erreurs, "hote-widgets : Le dossier « " + notes.string() +
                               " » n’a pas été écrit par une galerie : choisissez un dossier "
                               "vide ou nouveau.\n");
  EXPECT_EQ(lire(notes / "index.html"), "mes notes");
  // Only the folders made here: no half-written gallery beside them.
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(racine_)) {
    noms.push_back(entree.path().filename().string());
  }
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"galerie", "notes", "partage"}));
}

// A picture replaces a link planted under its name, never what the link points to; a name that
// is a folder is refused, with nothing left behind.
TEST_F(Galerie, RendreRemplaceUnLienSansLeSuivre) {
  const auto victime = racine_ / "victime.txt";
  std::ofstream(victime) << "intact";
  const auto lien = racine_ / "image.png";
  fs::create_symlink(victime, lien);
  ASSERT_EQ(hote({"rendre", "CRMChiffre", "--famille", "small", "-o", lien.string()}).code, 0);
  EXPECT_FALSE(fs::is_symlink(lien));
  EXPECT_EQ(toolkit::readPng(lire(lien)).width, 340);
  EXPECT_EQ(lire(victime), "intact");

  fs::create_directories(racine_ / "dossier.png");
  const auto refus = hote(
      {"rendre", "CRMChiffre", "--famille", "small", "-o", (racine_ / "dossier.png").string()});
  EXPECT_EQ(refus.code, 1);
  EXPECT_EQ(refus.erreurs, "hote-widgets : Le fichier « " + (racine_ / "dossier.png").string() +
                               " » ne peut pas être écrit.\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(racine_), fs::directory_iterator{}), 4);
}

// Only this host's mark, as it writes it, makes a folder an earlier gallery: a mark of another
// content (an earlier version's, empty, included), of another user, behind a link or not a file
// at all leaves the folder the user's.
TEST_F(Galerie, SeuleSaMarqueFaitUneGalerie) {
  const auto vraie = racine_ / "vraie-marque";
  std::ofstream(vraie) << hote::texteDeLaMarque;
  const auto texte = [](std::string octets) {
    return [octets](const fs::path& marque) { std::ofstream(marque) << octets; };
  };
  struct Cas {
    const char* nom;
    std::function<void(const fs::path&)> poser;
    bool galerie;
    bool seulementRoot = false;
  };
  const Cas cas[] = {
      {"sa ligne", texte(hote::texteDeLaMarque), true},
      {"vide, comme avant", texte(""), false},
      {"une autre ligne", texte("galerie\n"), false},
      {"sa ligne et plus", texte(hote::texteDeLaMarque + "\n"), false},
      {"à un autre utilisateur",
       [&](const fs::path& marque) {
         texte(hote::texteDeLaMarque)(marque);
         EXPECT_EQ(chown(marque.c_str(), 65534, 65534), 0);
       },
       false, true},
      {"un lien vers sa ligne", [&](const fs::path& marque) { fs::create_symlink(vraie, marque); },
       false},
      {"un tube", [](const fs::path& marque) { EXPECT_EQ(mkfifo(marque.c_str(), 0644), 0); },
       false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Only root can give a file away.
    if (c.seulementRoot && geteuid() != 0) continue;
    const auto dossier = racine_ / "notes";
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    std::ofstream(dossier / "index.html") << "mes notes";
    c.poser(dossier / hote::marqueDeGalerie);
    const auto resultat = hote({"galerie", "--html", dossier.string()});
    if (c.galerie) {
      EXPECT_EQ(resultat.code, 0) << resultat.erreurs;
      EXPECT_NE(lire(dossier / "index.html"), "mes notes");
      continue;
    }
    EXPECT_EQ(resultat.code, 1);
    EXPECT_EQ(resultat.erreurs, "hote-widgets : Le dossier « " + dossier.string() +
                                    " » n’a pas été écrit par une galerie : choisissez un "
                                    "dossier vide ou nouveau.\n");
    EXPECT_EQ(lire(dossier / "index.html"), "mes notes");
    EXPECT_TRUE(fs::exists(fs::symlink_status(dossier / hote::marqueDeGalerie)));
  }
}

// The target, or its folder, swapped after it was checked and before the gallery goes in: the
// gallery is refused, nothing is deleted in the folder the name leads to now nor in the one
// checked, and the writer's own folder goes. Unswapped, the new gallery takes the place whole.
TEST(Chantier, UnDossierChangeApresSonExamenEstRefuse) {
  enum class Avant { absente, vide, galerie };
  enum class Echange { aucun, cibleEnLien, cibleEnDossier, parentEnLien };
  for (const auto avant : {Avant::absente, Avant::vide, Avant::galerie}) {
    for (const auto echange :
         {Echange::aucun, Echange::cibleEnLien, Echange::cibleEnDossier, Echange::parentEnLien}) {
      SCOPED_TRACE(testing::Message() << "avant " << static_cast<int>(avant) << ", échange "
                                      << static_cast<int>(echange));
      const crm::test::DossierTemporaire temporaire;
      const auto& racine = temporaire.chemin();
      auto haut = racine / "haut";
      const auto cible = haut / "galerie", ailleurs = racine / "ailleurs";
      fs::create_directories(haut);
      // Where the swapped names lead: folders that pass for galleries of the user's too.
      galerieFactice(ailleurs / "galerie", "à garder");
      galerieFactice(ailleurs, "à garder");
      if (avant == Avant::vide) fs::create_directories(cible);
      if (avant == Avant::galerie) galerieFactice(cible, "ancienne");
      const auto intacte = contenu(ailleurs), intacteDessous = contenu(ailleurs / "galerie");
      const auto examinee = contenu(cible);
      auto vraieCible = cible;
      {
        hote::Chantier chantier(cible);
        chantier.ecrire("index.html", "nouvelle");
        chantier.ecrire(hote::marqueDeGalerie, hote::texteDeLaMarque);
        if (echange == Echange::parentEnLien) {
          fs::rename(haut, racine / "haut.vrai");
          haut = racine / "haut.vrai";
          vraieCible = haut / "galerie";
          fs::create_directory_symlink(ailleurs, racine / "haut");
        } else if (echange != Echange::aucun) {
          if (avant != Avant::absente) {
            vraieCible = haut / "galerie.vraie";
            fs::rename(cible, vraieCible);
          }
          if (echange == Echange::cibleEnLien) fs::create_directory_symlink(ailleurs, cible);
          if (echange == Echange::cibleEnDossier) galerieFactice(cible, "autre");
        }
        if (echange == Echange::aucun) {
          EXPECT_NO_THROW(chantier.installer());
        } else {
          try {
            chantier.installer();
            ADD_FAILURE() << "mise en place";
          } catch (const plateforme::Impossible& refus) {
            EXPECT_EQ(refus.phrase, change(cible, echange == Echange::parentEnLien));
          }
        }
      }
      EXPECT_EQ(contenu(ailleurs), intacte);
      EXPECT_EQ(contenu(ailleurs / "galerie"), intacteDessous);
      if (echange == Echange::aucun) {
        EXPECT_EQ(contenu(cible),
                  (std::map<std::string, std::string>{
                      {hote::marqueDeGalerie, hote::texteDeLaMarque}, {"index.html", "nouvelle"}}));
      } else if (avant != Avant::absente) {
        EXPECT_EQ(contenu(vraieCible), examinee);
      }
      if (echange == Echange::cibleEnDossier) {
        EXPECT_EQ(lire(cible / "index.html"), "autre");
      }
      for (const auto& [nom, _] : contenu(haut)) EXPECT_FALSE(nom.ends_with(".part")) << nom;
    }
  }
}

// An earlier gallery's files are removed through the descriptor of the folder that was checked,
// wherever its name has gone since: only the regular files of a gallery's names, a link named
// like one and not what it points to, never another file.
TEST(Chantier, ViderUneGalerieNeRetireQueSesFichiers) {
  const crm::test::DossierTemporaire temporaire;
  const auto& racine = temporaire.chemin();
  const auto ancienne = racine / "ancienne", ailleurs = racine / "ailleurs";
  galerieFactice(ailleurs, "à garder");
  galerieFactice(ancienne, "ancienne");
  std::ofstream(ancienne / "notes.txt") << "mes notes";
  fs::remove(ancienne / "planche.png");
  fs::create_symlink(ailleurs / "planche.png", ancienne / "planche.png");
  fs::create_directory(ancienne / "widget2-petit-clair-couleur-0.png");
  const plateforme::Descripteur dossier{open(ancienne.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  ASSERT_TRUE(dossier);
  fs::rename(ancienne, racine / "deplacee");
  fs::create_directory_symlink(ailleurs, ancienne);
  const auto intacte = contenu(ailleurs);

  hote::viderGalerie(dossier.fd());
  EXPECT_EQ(contenu(ailleurs), intacte);
  EXPECT_EQ(contenu(racine / "deplacee"),
            (std::map<std::string, std::string>{
                {"notes.txt", "mes notes"},
                {"planche.png", "-> " + (ailleurs / "planche.png").string()},
                {"widget2-petit-clair-couleur-0.png", "/"}}));
}

// Through the host: the target swapped for a link to another gallery of the user's while the
// pictures are drawn is refused in one sentence; neither folder loses a file, and the writer's
// folder goes.
TEST_F(Galerie, UnLienPoseEnCoursDeDessinNEstPasSuivi) {
  const auto cible = racine_ / "galerie", vraie = racine_ / "galerie.vraie";
  const auto ailleurs = racine_ / "ailleurs";
  galerieFactice(cible, "ancienne");
  galerieFactice(ailleurs, "à garder");
  const auto ancienne = contenu(cible), intacte = contenu(ailleurs);
  plateforme::Resultat resultat;
  std::thread lance([&] { resultat = hote({"galerie", "--html", cible.string()}); });
  const bool ouvert = chantierOuvert(racine_);
  std::error_code erreur;
  if (ouvert) {
    fs::rename(cible, vraie, erreur);
    if (!erreur) fs::create_directory_symlink(ailleurs, cible, erreur);
  }
  lance.join();
  ASSERT_TRUE(ouvert);
  ASSERT_FALSE(erreur) << erreur.message();
  EXPECT_EQ(resultat.code, 1);
  EXPECT_EQ(resultat.erreurs, "hote-widgets : " + change(cible, false) + "\n");
  EXPECT_EQ(contenu(ailleurs), intacte);
  EXPECT_EQ(contenu(vraie), ancienne);
  std::vector<std::string> noms;
  for (const auto& [nom, _] : contenu(racine_)) noms.push_back(nom);
  EXPECT_EQ(noms, (std::vector<std::string>{"ailleurs", "galerie", "galerie.vraie", "partage"}));
}

// The target exchanged with a link as fast as can be, from the moment the gallery is drawn until
// the host ends, so that the exchange falls anywhere in the checks, the putting in place and the
// removal of the earlier gallery: the folder behind the link keeps every file.
TEST_F(Galerie, UnLienEchangeSansCesseNeFaitRienEffacerAilleurs) {
  const auto cible = racine_ / "galerie", lien = racine_ / "lien", ailleurs = racine_ / "ailleurs";
  galerieFactice(cible, "ancienne");
  galerieFactice(ailleurs, "à garder");
  fs::create_directory_symlink(ailleurs, lien);
  const auto intacte = contenu(ailleurs);
  std::atomic<bool> fini = false;
  plateforme::Resultat resultat;
  std::thread lance([&] {
    resultat = hote({"galerie", "--html", cible.string()});
    fini = true;
  });
  std::size_t echanges = 0;
  if (chantierOuvert(racine_)) {
    while (!fini) {
      echanges += renameat2(AT_FDCWD, cible.c_str(), AT_FDCWD, lien.c_str(), RENAME_EXCHANGE) == 0;
    }
  }
  lance.join();
  EXPECT_GT(echanges, 0u);
  EXPECT_EQ(contenu(ailleurs), intacte);
  if (resultat.code != 0) {
    EXPECT_EQ(resultat.erreurs, "hote-widgets : " + change(cible, false) + "\n");
  }
}

}  // namespace
}  // namespace galerie_test
