/*
 * Runs the view commands by turning the typed arguments into one checked `Demande`, sending its
 * request and handling the answer. The checks come before the exchange, so a bad argument throws
 * `Echec` with nothing asked. `vue` prints the answer as it came and stops there. The other
 * commands share a renderer, a decoded view and its layout, and differ only in the last step.
 */
#include "hote/vues.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "host/printable.hpp"
#include "host/tree_search.hpp"
#include "hote/noms.hpp"
#include "hote/reponses.hpp"
#include "plateforme/client.hpp"
#include "plateforme/ecriture.hpp"
#include "toolkit/laid_out_json.hpp"
#include "toolkit/renderer.hpp"

namespace hote {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

host::WidgetFamily familleHote(const std::string& famille) {
  const auto lue = plateforme::familleNommee(famille);
  if (!lue) throw Echec{plateforme::tailleInconnue(famille)};
  return *lue;
}

// Returns a reference into the constant table, which lives as long as the program. Names are
// compared exactly, so "Clair" is refused.
const Apparence& apparenceHote(const std::string& apparence) {
  for (const auto& a : apparences) {
    if (a.nom == apparence) return a;
  }
  throw Echec{"Apparence inconnue : « " + host::printable(apparence) + " » (clair ou sombre)."};
}

const Rendu& renduHote(const std::string& rendu) {
  for (const auto& r : rendus) {
    if (r.nom == rendu) return r;
  }
  // The accepted names are spelled out in the message, so a new row in `rendus` needs its name
  // added here too.
  throw Echec{"Rendu inconnu : « " + host::printable(rendu) + " » (couleur, accentue ou vibrant)."};
}

// "X,Y": a point in widget points, two finite numbers.
toolkit::Point point(const std::string& valeur) {
  // The split is at the first comma, and a second one makes the Y part fail: "12,5,3" gives "12"
  // and "5,3", which is not wholly a number.
  const auto virgule = valeur.find(',');
  double x = 0, y = 0;
  const auto nombre = [](std::string_view texte, double& resultat) {
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), resultat);
    // `from_chars` stops quietly at the first character it cannot use, hence the test that it
    // reached the end. It also accepts "inf" and "nan", which `isfinite` turns away.
    return erreur == std::errc{} && fin == texte.data() + texte.size() && std::isfinite(resultat);
  };
  // The missing comma is tested first, since the two `substr` calls below need a real position.
  if (virgule == std::string::npos || !nombre(std::string_view(valeur).substr(0, virgule), x) ||
      !nombre(std::string_view(valeur).substr(virgule + 1), y)) {
    throw Echec{"Le point « " + host::printable(valeur) +
                " » de --a n’est pas de la forme X,Y (deux nombres, en points)."};
  }
  return {x, y};
}

enum class Format { png, svg };

// The picture's format, from the file's extension.
Format formatImage(const std::string& fichier) {
  // The extension is put in lower case, so "vue.PNG" is a PNG. A file named just ".png" has no
  // extension for `fs::path` and is refused.
  auto extension = fs::path(fichier).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return Format::png;
  if (extension == ".svg") return Format::svg;
  throw Echec{"Le fichier « " + host::printable(fichier) + " » doit finir par .png ou .svg."};
}

int echelleImage(const std::string& valeur) {
  // Only these one-character texts pass, so the first character gives the number: "3" becomes 3,
  // while "02" is refused.
  if (valeur == "1" || valeur == "2" || valeur == "3") return valeur[0] - '0';
  throw Echec{"L’échelle « " + host::printable(valeur) + " » n’est pas 1, 2 ou 3."};
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 155.0 gives
// "155" and 338.5 gives "338.5".
std::string nombreTexte(double valeur) {
  std::ostringstream texte;
  texte << valeur;
  return texte.str();
}

// Everything the user typed, checked in the order the command line reads.
struct Demande {
  host::WidgetFamily famille;
  toolkit::DrawOptions options;
  plateforme::Requete requete;
  // Set only for `toucher`; likewise `format` and `echelle` count only for `rendre`.
  std::optional<toolkit::Point> touche;
  Format format = Format::png;
  int echelle = 2;
};

// The first failing check throws, so the order of the lines decides which error a user with
// several mistakes sees.
Demande demande(CommandeVue commande, const Arguments& a, bool choixDonne, bool echelleDonnee) {
  const auto famille = familleHote(texte(a.famille));
  const auto& kind = texte(a.kind);
  const auto& apparence = apparenceHote(texte(a.apparence));
  const auto& rendu = renduHote(texte(a.rendu));
  const auto source = requeteConnue(texte(a.requete));
  auto requete = plateforme::Requete::vue(kind)
                     .famille(famille)
                     .apparence(apparence.mode)
                     .rendu(rendu.mode)
                     .source(source)
                     .apercu(a.apercu)
                     .entree(static_cast<std::size_t>(entier(a.entree, "--entree")));
  // An option that was not typed adds no choice to the request.
  if (choixDonne) requete.choisi(texte(a.choix));
  Demande d{famille, {apparence.mode, rendu.mode}, std::move(requete), std::nullopt, Format::png,
            2};
  if (commande == CommandeVue::toucher) d.touche = point(a.point);
  // The output file and the scale are left unchecked for commands that draw no picture.
  if (commande != CommandeVue::rendre) return d;
  d.format = formatImage(a.sortie);
  d.echelle = echelleImage(a.echelle);
  // What counts is that the option was typed, not its value: even `--echelle 1` is refused with an
  // SVG.
  if (d.format == Format::svg && echelleDonnee) {
    throw Echec{"Une image SVG est en points : --echelle ne vaut que pour le PNG."};
  }
  std::error_code erreur;
  // `absolute` comes first because a bare "vue.png" has an empty parent path; made absolute, its
  // parent is the current folder. With the error code, a folder that cannot be examined gives
  // false instead of an exception.
  if (!fs::is_directory(fs::absolute(a.sortie).parent_path(), erreur)) {
    throw Echec{"Le dossier de « " + host::printable(a.sortie) +
                " » n’existe pas ou ne peut pas être ouvert."};
  }
  return d;
}

// Needs `d.touche` to be set, which `demande` does for this command. A point outside the widget is
// an error, while a point inside that opens nothing is an ordinary answer.
void toucher(const toolkit::Renderer& peintre, const toolkit::WidgetLayout& widget,
             const Demande& d, const std::string& pointTexte) {
  const toolkit::Rect cadre{0, 0, widget.size.width, widget.size.height};
  if (!cadre.contains(*d.touche)) {
    throw Echec{"Le point « " + host::printable(pointTexte) + " » est hors du widget, qui mesure " +
                nombreTexte(widget.size.width) + " × " + nombreTexte(widget.size.height) +
                " points."};
  }
  const auto url = peintre.urlAt(widget, d.famille, *d.touche);
  std::cout << (url ? host::printable(url->text()) : "Une touche en ce point n’ouvre rien.")
            << "\n";
}

}  // namespace

int executerVue(CommandeVue commande, const Arguments& a, bool choixDonne, bool echelleDonnee,
                plateforme::Session& session) {
  const auto d = demande(commande, a, choixDonne, echelleDonnee);
  if (commande == CommandeVue::vue) {
    imprimer(plateforme::interroger(session, d.requete.json()));
    return 0;
  }
  // Built after the `vue` branch, which needs no fonts, and before the request is sent.
  const toolkit::Renderer peintre(toolkit::FontFolders::standard(a.polices));
  const auto reponse = plateforme::lireVue(plateforme::interroger(session, d.requete.json()));
  if (!reponse) throw plateforme::Impossible{plateforme::formeInattendue};
  const auto vue = peintre.layout(reponse->vue, d.famille);
  // A reference into `vue`, which must therefore outlive the drawing below.
  const auto& widget = vue.widget;
  switch (commande) {
    case CommandeVue::rendre:
      // The picture is complete before `ecrireFichier` is entered, so an exception while drawing
      // leaves the file unwritten.
      plateforme::ecrireFichier(
          a.sortie, d.format == Format::svg
                        ? peintre.svg(widget, d.options, host::saidOnOneLine(vue.element))
                        : peintre.png(widget, d.options, d.echelle));
      break;
    case CommandeVue::toucher:
      toucher(peintre, widget, d, a.point);
      break;
    // Only `disposer` comes here, as `vue` has already returned.
    default:
      imprimer(Json{{"date", reponse->date}, {"widget", toolkit::toJson(widget)}});
  }
  return 0;
}

}  // namespace hote
