// Pictures and the gallery page as people get them from `hote-widgets`, from the example snapshot
// and from one whose texts are hostile: the files are what they claim, the SVG and the HTML parse
// as XML and show every text as written.

#include <gtest/gtest.h>

#include "tests/integration/galerie.hpp"

namespace galerie_test {
namespace {

TEST_F(Galerie, RendreEcritUneImageALEchelleDemandee) {
  struct Cas {
    std::vector<std::string> options;
    int largeur, hauteur;
  };
  const Cas cas[] = {
      {{"--famille", "medium"}, 728, 340},
      {{"--famille", "medium", "--echelle", "1"}, 364, 170},
      {{"--famille", "large", "--echelle", "3", "--apparence", "sombre", "--rendu", "vibrant"},
       1092,
       1146},
  };
  for (const auto& c : cas) {
    std::vector<std::string> arguments{"rendre", "CRMAlertes"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto fichier = racine_ / "alertes.png";
    arguments.insert(arguments.end(), {"-o", fichier.string()});
    const auto resultat = hote(arguments);
    ASSERT_EQ(resultat.code, 0) << resultat.erreurs;
    EXPECT_EQ(resultat.sortie, "");
    const auto image = toolkit::readPng(lire(fichier));
    EXPECT_EQ(image.width, c.largeur);
    EXPECT_EQ(image.height, c.hauteur);
  }
  // Nothing left beside the picture.
  EXPECT_EQ(std::distance(fs::directory_iterator(racine_), fs::directory_iterator{}), 2);
}

TEST_F(Galerie, LeSvgDitCeQueMontreLeWidget) {
  hostile();
  const auto fichier = racine_ / "espace.SVG";
  const auto resultat =
      hote({"rendre", "CRMEspace", "--famille", "medium", "-o", fichier.string()});
  ASSERT_EQ(resultat.code, 0) << resultat.erreurs;
  const auto document = xml(lire(fichier));
  ASSERT_TRUE(document) << "SVG mal formé";
  const auto titres = selection(document.get(), "/h:svg/h:title");
  ASSERT_EQ(titres.size(), 1u);
  EXPECT_TRUE(contient(titres[0], balises)) << titres[0];
  EXPECT_EQ(selection(document.get(), "//h:script").size(), 0u);
  EXPECT_EQ(selection(document.get(), "/h:svg/@width"), std::vector<std::string>{"364pt"});
}

TEST_F(Galerie, LaPageMontreChaqueWidgetEtSesTextesTelsQuels) {
  hostile();
  const auto dossier = racine_ / "galerie";
  const auto resultat = hote({"galerie", "--html", dossier.string()});
  ASSERT_EQ(resultat.code, 0) << resultat.erreurs;
  EXPECT_EQ(resultat.sortie,
            "Galerie écrite : " + (dossier / "index.html").string() + " (65 images).\n");

  const auto page = xml(lire(dossier / "index.html"));
  ASSERT_TRUE(page) << "page mal formée";
  EXPECT_EQ(selection(page.get(), "//h2").size(), 5u);
  EXPECT_EQ(selection(page.get(), "//script").size(), 0u);
  EXPECT_EQ(selection(page.get(), "//@style").size(), 0u);
  // Every picture is a file of the folder, named by the host, a PNG of its stated size at 2×.
  const auto sources = selection(page.get(), "//img/@src");
  const auto largeurs = selection(page.get(), "//img/@width");
  ASSERT_EQ(sources.size(), 65u);
  std::size_t fichiers = 0;
  for (const auto& entree : fs::directory_iterator(dossier)) fichiers += entree.is_regular_file();
  EXPECT_EQ(fichiers, 68u);  // and the page, the sheet of every widget, the gallery's mark
  EXPECT_GT(toolkit::readPng(lire(dossier / "planche.png")).width, 2 * 728);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(sources[i]);
    EXPECT_TRUE(sources[i].starts_with("widget"));
    EXPECT_EQ(sources[i].find('/'), std::string::npos);
    const auto image = toolkit::readPng(lire(dossier / sources[i]));
    EXPECT_EQ(std::to_string(image.width / 2), largeurs[i]);
  }
  // The hostile texts, as written, in what the pictures say.
  std::string alt;
  for (const auto& texte : selection(page.get(), "//img/@alt")) alt += texte + "\n";
  EXPECT_TRUE(contient(alt, balises));
  EXPECT_TRUE(contient(alt, bidi));
  EXPECT_TRUE(contient(alt, motLong));
  // The escape character cannot be written in XML: it is replaced, the rest kept.
  EXPECT_TRUE(contient(alt, "../../etc/passwd\uFFFD[31m %s %n"));
  // What the stamp says, not its letters; each phrase apart, so that an override stays inside.
  EXPECT_TRUE(contient(alt, "\u2068CRM Korvane\u2069 · "));
  EXPECT_FALSE(contient(alt, "\u2068CRM\u2069"));
  EXPECT_TRUE(contient(alt, "\u2068" + bidi + "\u2069"));
  // The offline entry that follows, for the widgets whose timeline has one.
  EXPECT_EQ(selection(page.get(), "//h3[starts-with(., 'Ensuite')]").size(), 5u);
}

}  // namespace
}  // namespace galerie_test
