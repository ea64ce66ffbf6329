// Pictures and the gallery page as people get them from `hote-widgets`, from the example snapshot
// and from one whose texts are hostile: the files are what they claim, the SVG and the HTML parse
// as XML and show every text as written.

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/instant.hpp"
#include "platform/bac_a_sable.hpp"
#include "tests/support/dossier_temporaire.hpp"
#include "toolkit/cairo_backend.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

const fs::path binaires = WCRM_BINAIRES;

std::string lire(const fs::path& fichier) {
  std::ifstream entree(fichier, std::ios::binary);
  std::ostringstream octets;
  octets << entree.rdbuf();
  return octets.str();
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

// Strict XML: no recovery, no network, no entity expansion from elsewhere.
Document xml(const std::string& texte) {
  return Document{xmlReadMemory(texte.data(), static_cast<int>(texte.size()), "page.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)};
}

const xmlChar* xmlTexte(const char* texte) {
  return reinterpret_cast<const xmlChar*>(texte);
}

// The values an XPath expression selects: attribute values or the text of elements.
std::vector<std::string> selection(xmlDoc* doc, const char* expression) {
  std::vector<std::string> valeurs;
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> contexte{xmlXPathNewContext(doc),
                                                                            xmlXPathFreeContext};
  xmlXPathRegisterNs(contexte.get(), xmlTexte("h"), xmlTexte("http://www.w3.org/2000/svg"));
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> resultat{
      xmlXPathEvalExpression(xmlTexte(expression), contexte.get()), xmlXPathFreeObject};
  if (!resultat || !resultat->nodesetval) return valeurs;
  for (int i = 0; i < resultat->nodesetval->nodeNr; ++i) {
    xmlChar* texte = xmlNodeGetContent(resultat->nodesetval->nodeTab[i]);
    valeurs.emplace_back(reinterpret_cast<const char*>(texte));
    xmlFree(texte);
  }
  return valeurs;
}

bool contient(const std::string& botte, const std::string& aiguille) {
  return botte.find(aiguille) != std::string::npos;
}

// Texts a CRM could hold, none of which may become markup, a path or a control sequence.
const std::string balises = "<b>Pose</b> & \"devis\" <span foreground='red'>rouge</span> ]]> &amp;";
const std::string bidi = "مرحبا \u202Eabc\u202C e\u0301te\u0301 🔥👩‍🔧";
const std::string motLong = std::string(400, 'W');

class Galerie : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(partage_);
    std::ifstream exemple(WCRM_EXEMPLE);
    auto instantane = Json::parse(exemple);
    instantane["misAJourLe"] = host::formatInternetDateTime(host::now() - 10min);
    std::ofstream(partage_ / "donnees.json") << instantane.dump();
  }

  // The example with hostile texts in a space's name, an alert and a programme line.
  void hostile() {
    auto instantane = Json::parse(lire(partage_ / "donnees.json"));
    instantane["espaces"][0]["libelle"] = balises;
    instantane["espaces"][0]["chiffres"][0]["libelle"] = "../../etc/passwd\x1b[31m %s %n";
    instantane["alertes"][0]["titre"] = bidi;
    instantane["programme"][0]["titre"] = motLong;
    std::ofstream(partage_ / "donnees.json", std::ios::trunc) << instantane.dump();
  }

  plateforme::Resultat hote(std::vector<std::string> arguments) {
    std::vector<std::string> commande{(binaires / "hote-widgets").string(), "--dossier",
                                      partage_.string()};
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    auto resultat = plateforme::executer(commande, "");
    EXPECT_TRUE(resultat.has_value());
    return resultat.value_or(plateforme::Resultat{});
  }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
};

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

}  // namespace
