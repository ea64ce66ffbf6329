// Pictures and the gallery page as people get them from `hote-widgets`, from the example snapshot
// and from one whose texts are hostile: the files are what they claim, the SVG and the HTML parse
// as XML and show every text as written; the gallery's folder replaces only an earlier gallery,
// and nothing else even when its name is swapped while it is drawn.

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "host/instant.hpp"
#include "hote/chantier.hpp"
#include "plateforme/bac_a_sable.hpp"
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

// What a folder holds, name by name, links not followed: a file's text, "-> target" for a link,
// "/" for a folder.
std::map<std::string, std::string> contenu(const fs::path& dossier) {
  std::map<std::string, std::string> noms;
  std::error_code erreur;
  for (fs::directory_iterator i(dossier, erreur), fin; !erreur && i != fin; i.increment(erreur)) {
    const auto& chemin = i->path();
    auto& valeur = noms[chemin.filename().string()];
    if (fs::is_symlink(chemin)) {
      valeur = "-> " + fs::read_symlink(chemin).string();
    } else {
      valeur = fs::is_directory(chemin) ? "/" : lire(chemin);
    }
  }
  return noms;
}

// A folder that passes for an earlier gallery of the running user, its files saying `texte`.
void galerieFactice(const fs::path& dossier, const std::string& texte) {
  fs::create_directories(dossier);
  std::ofstream(dossier / hote::marqueDeGalerie) << hote::texteDeLaMarque;
  std::ofstream(dossier / "index.html") << texte;
  std::ofstream(dossier / "planche.png") << texte;
  std::ofstream(dossier / "widget1-moyen-clair-couleur-0.png") << texte;
}

// Waits for the writer's own folder beside the target: the gallery is being drawn.
bool chantierOuvert(const fs::path& dossier) {
  for (int essai = 0; essai < 60000; ++essai) {
    std::error_code erreur;
    for (fs::directory_iterator i(dossier, erreur), fin; !erreur && i != fin; i.increment(erreur)) {
      const auto nom = i->path().filename().string();
      if (nom.starts_with(".galerie.") && nom.ends_with(".part")) return true;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// What the host says of a target, or of its folder, swapped while the gallery was drawn.
std::string change(const fs::path& cible, bool parent) {
  return (parent ? "Le dossier de « " : "« ") + cible.string() +
         " » a changé pendant que la galerie était dessinée : rien n’a été mis en place ni "
         "effacé.";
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
