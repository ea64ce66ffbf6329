#pragma once

// What the tests of pictures and of the gallery page share: reading files and XML back, the
// gallery's folder inspected, hostile texts, and a folder of the test's own holding the example.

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
#include "tests/integration/hote.hpp"
#include "tests/support/dossier_temporaire.hpp"
#include "toolkit/cairo_backend.hpp"

namespace galerie_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

inline std::string lire(const fs::path& fichier) {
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
inline Document xml(const std::string& texte) {
  return Document{xmlReadMemory(texte.data(), static_cast<int>(texte.size()), "page.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)};
}

inline const xmlChar* xmlTexte(const char* texte) {
  return reinterpret_cast<const xmlChar*>(texte);
}

// The values an XPath expression selects: attribute values or the text of elements.
inline std::vector<std::string> selection(xmlDoc* doc, const char* expression) {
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

inline bool contient(const std::string& botte, const std::string& aiguille) {
  return botte.find(aiguille) != std::string::npos;
}

// What a folder holds, name by name, links not followed: a file's text, "-> target" for a link,
// "/" for a folder.
inline std::map<std::string, std::string> contenu(const fs::path& dossier) {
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
inline void galerieFactice(const fs::path& dossier, const std::string& texte) {
  fs::create_directories(dossier);
  std::ofstream(dossier / hote::marqueDeGalerie) << hote::texteDeLaMarque;
  std::ofstream(dossier / "index.html") << texte;
  std::ofstream(dossier / "planche.png") << texte;
  std::ofstream(dossier / "widget1-moyen-clair-couleur-0.png") << texte;
}

// Waits for the writer's own folder beside the target: the gallery is being drawn.
inline bool chantierOuvert(const fs::path& dossier) {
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
inline std::string change(const fs::path& cible, bool parent) {
  return (parent ? "Le dossier de « " : "« ") + cible.string() +
         " » a changé pendant que la galerie était dessinée : rien n’a été mis en place ni "
         "effacé.";
}

// Texts a CRM could hold, none of which may become markup, a path or a control sequence.
inline const std::string balises =
    "<b>Pose</b> & \"devis\" <span foreground='red'>rouge</span> ]]> &amp;";
inline const std::string bidi = "مرحبا \u202Eabc\u202C e\u0301te\u0301 🔥👩‍🔧";
inline const std::string motLong = std::string(400, 'W');

class Galerie : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(partage_);
    hote_test::ecrireExemple(partage_);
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

  plateforme::Resultat hote(const std::vector<std::string>& arguments) {
    return hote_test::lancerHote(partage_, arguments);
  }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
};

}  // namespace galerie_test
