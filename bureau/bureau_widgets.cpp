// bureau-widgets: the live host. The user's widgets on the desktop, in one window, kept current by
// their timelines, served by one sandboxed extension. Failures at start are one French sentence
// and a non-zero exit; later ones go to the journal (standard error) and the widgets keep their
// last entries.

#include <adwaita.h>
#include <glib-unix.h>
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "bureau/apparence.hpp"
#include "bureau/enregistrement.hpp"
#include "bureau/planche.hpp"
#include "bureau/service.hpp"
#include "bureau/tableau.hpp"
#include "host/printable.hpp"
#include "model/lecture.hpp"
#include "plateforme/installation.hpp"
#include "plateforme/ligne_de_commande.hpp"
#include "toolkit/renderer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* identifiant = "fr.korvane.BureauWidgets";

struct Demarrage {
  std::vector<std::string> widgets;
  fs::path dossier;
  std::optional<fs::path> tableau;  // where the user's board is kept, if anywhere
  // The user's own board (no widgets named, no folder): one per session, a second start
  // presenting the first's window.
  bool unique = false;
  GDBusConnection* bus = nullptr;  // the session's, kept for the application to register on
  plateforme::BacASable bac;
  plateforme::Bornes bornes;
  toolkit::FontFolders polices;
  // The extension, started first; then, once the application runs, the fonts and the window.
  std::optional<toolkit::Renderer> peintre;
  std::optional<bureau::Service> service;
  std::optional<bureau::Planche> planche;
  GtkApplication* application = nullptr;
  unsigned sourceCatalogue = 0;
  bool active = false;
  bool sombre = false;  // GTK's preference, where the desktop states none
  int code = 0;
};

void echouer(Demarrage& d, GApplication* application, const std::string& phrase) {
  std::cerr << "bureau-widgets : " << phrase << "\n";
  d.code = 1;
  g_application_quit(application);
}

// The catalogue comes from the extension itself; the board is checked against it, then shown.
void catalogueRecu(Demarrage& d, GtkApplication* application, bureau::Reponse reponse) {
  if (const auto* phrase = std::get_if<std::string>(&reponse)) {
    return echouer(d, G_APPLICATION(application), *phrase);
  }
  const auto catalogue = bureau::lireCatalogue(std::get<nlohmann::ordered_json>(reponse));
  if (!catalogue || catalogue->empty()) {
    return echouer(d, G_APPLICATION(application), "L’extension n’offre aucun widget lisible.");
  }
  std::vector<bureau::Instance> instances;
  std::optional<std::string> avis;
  bureau::Garde garde = [](const std::vector<bureau::Instance>&) -> std::optional<std::string> {
    return std::nullopt;
  };
  if (!d.widgets.empty()) {
    // A board named on the command line is this run's only: the stored one stays as it is.
    try {
      for (const auto& w : d.widgets) instances.push_back(bureau::lireInstance(w, *catalogue));
    } catch (const bureau::Refus& refus) {
      return echouer(d, G_APPLICATION(application), refus.phrase);
    }
  } else if (!d.tableau) {
    instances = bureau::tableauParDefaut(*catalogue);
    avis =
        "Ce bureau ne sera pas enregistré : ni XDG_CONFIG_HOME ni HOME ne nomment un dossier "
        "absolu.";
  } else {
    auto charge = bureau::chargerTableau(*d.tableau, std::chrono::system_clock::now());
    switch (charge.etat) {
      case bureau::EtatTableau::absent:
        // The first run shows one of each widget, until the user changes the board.
        instances = bureau::tableauParDefaut(*catalogue);
        break;
      case bureau::EtatTableau::lu:
        instances = std::move(charge.instances);
        for (const auto& phrase : bureau::retenirOfferts(instances, *catalogue)) {
          std::cerr << "bureau-widgets : " << phrase << "\n";
        }
        break;
      case bureau::EtatTableau::misDeCote:
      case bureau::EtatTableau::illisible:
        avis = charge.phrase;
        break;
    }
    if (charge.enregistrable) {
      garde = [fichier = *d.tableau](const std::vector<bureau::Instance>& tableau) {
        return bureau::enregistrerTableau(fichier, tableau);
      };
    }
  }
  d.planche.emplace(application, *d.service, *d.peintre, std::move(instances), *catalogue,
                    d.dossier, d.bac.dossierPartage.has_value(), std::move(garde), std::move(avis));
}

void demanderCatalogue(Demarrage& d);

void activer(GtkApplication* application, gpointer donnees) {
  auto& d = *static_cast<Demarrage*>(donnees);
  if (std::exchange(d.active, true)) {
    // Started again in this session: the window shown to the user, with the token GTK took from
    // that start; still loading, it is presented as it appears.
    if (d.planche) d.planche->presenter();
    return;
  }
  // The board that made this one wait ended before it registered: this one starts its own.
  if (!d.service) demanderCatalogue(d);
  try {
    d.peintre.emplace(d.polices);
  } catch (const toolkit::RenderFailure& echec) {
    return echouer(d, G_APPLICATION(application), echec.sentence);
  }
  bureau::preferer(d.sombre);
  // The board holds the application until the catalogue has come and the window is shown.
  g_application_hold(G_APPLICATION(application));
  d.sourceCatalogue = g_unix_fd_add(
      d.service->descripteur(), G_IO_IN,
      [](int, GIOCondition, gpointer s) -> gboolean {
        static_cast<bureau::Service*>(s)->distribuer();
        return G_SOURCE_CONTINUE;
      },
      &*d.service);
}

// The extension is started and asked its catalogue before GTK and the fonts are: the sandbox
// starts on the service's thread while they load. The answer waits for the window's thread,
// which takes it once the application runs (`activer`).
void demanderCatalogue(Demarrage& d) {
  d.service.emplace(d.bac, d.bornes);
  d.service->demander(plateforme::Requete::catalogue().json(), [&d](bureau::Reponse reponse) {
    g_source_remove(std::exchange(d.sourceCatalogue, 0));
    g_application_release(G_APPLICATION(d.application));
    catalogueRecu(d, d.application, std::move(reponse));
  });
}

// The command line read into `d`; the exit code when the program must stop there (help, or a
// line it cannot take, said in French).
std::optional<int> lireLigneDeCommande(int argc, char** argv, Demarrage& d) {
  CLI::App app{"Les widgets du CRM sur le bureau, tenus à jour par leurs chronologies.",
               "bureau-widgets"};
  app.formatter(std::make_shared<plateforme::AideEnFrancais>());
  app.option_defaults()->group("Options ");
  app.set_help_flag("-h,--help", "affiche cette aide");
  std::string dossierTexte, delaiTexte = "5";
  auto* dossierOpt = app.add_option("--dossier", dossierTexte,
                                    "dossier lu à la place du dossier partagé de l’utilisateur");
  app.add_option("--delai", delaiTexte,
                 "secondes accordées à l’extension pour chaque réponse (5 par défaut)");
  app.add_option("widgets", d.widgets,
                 "les widgets de ce seul lancement, dans l’ordre : "
                 "KIND[:small|medium|large[:CHOIX]] ; par défaut, le bureau enregistré")
      ->group("Arguments ");
  try {
    app.parse(argc, argv);
    d.bornes.reponse = plateforme::delai(delaiTexte);
    d.dossier = dossierOpt->count() > 0 ? plateforme::dossierNomme(dossierTexte)
                                        : crm::Partage::fichier().parent_path();
    d.unique = d.widgets.empty() && dossierOpt->count() == 0;
  } catch (const CLI::CallForHelp& aide) {
    return app.exit(aide);
  } catch (const CLI::ParseError&) {
    std::cerr << "bureau-widgets : La ligne de commande est invalide ; voyez bureau-widgets "
                 "--help.\n";
    return 1;
  } catch (const plateforme::Impossible& impossible) {
    std::cerr << "bureau-widgets : " << impossible.phrase << "\n";
    return 1;
  }
  return std::nullopt;
}

// The user's board already running in this session, as the session bus says.
enum class Premier {
  aucun,    // none, or none that can be known of: this board starts its own extension
  present,  // one answered, or ended while asked: registering tells which
  muet,     // one holds the name but does not answer: nothing to hand over to
};

// Bounds on the session bus's calls before registering, so that a board stopped or stuck in
// the session is said in seconds rather than after GLib's 25.
constexpr int delaiBus = 2000;   // ms, for the bus itself to answer
constexpr int delaiPing = 3000;  // ms, for the board holding the name

// Whether the user's board already runs in this session: the application's name owned on the
// session bus, and its owner answering. A bus out of reach answers none, and GLib then
// registers nothing: the board runs as if it were the only one. An owner that ended while
// asked leaves registering to tell: this board is then the first, and starts its extension as
// it activates.
Premier premierBureau(Demarrage& d) {
  d.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!d.bus) return Premier::aucun;
  GVariant* reponse = g_dbus_connection_call_sync(
      d.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", identifiant), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, delaiBus, nullptr, nullptr);
  gboolean possede = FALSE;
  if (reponse) {
    g_variant_get(reponse, "(b)", &possede);
    g_variant_unref(reponse);
  }
  if (!possede) return Premier::aucun;
  GError* erreur = nullptr;
  reponse = g_dbus_connection_call_sync(d.bus, identifiant, "/", "org.freedesktop.DBus.Peer",
                                        "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, delaiPing,
                                        nullptr, &erreur);
  if (reponse) {
    g_variant_unref(reponse);
    return Premier::present;
  }
  const bool muet = g_error_matches(erreur, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
  g_error_free(erreur);
  return muet ? Premier::muet : Premier::present;
}

constexpr const char* premierMuet = "Le bureau déjà ouvert dans cette session ne répond pas.";

// The sentence for a failure to register the application on the session bus.
std::string refusDuBus(const GError* erreur) {
  if (g_error_matches(erreur, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return premierMuet;
  // GLib asks the name's owner for the board's actions: another program does not know them.
  if (g_error_matches(erreur, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
      g_error_matches(erreur, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
      g_error_matches(erreur, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT)) {
    return std::string("Le nom du bureau sur le bus de session, « ") + identifiant +
           " », est pris par un autre programme.";
  }
  return "Le bureau ne peut pas s’inscrire dans cette session : le bus de session l’a refusé.";
}

}  // namespace

int main(int argc, char** argv) {
  // An answer's text and the large blocks read from it are mapped apart and returned when freed:
  // without a fixed threshold glibc raises it after the first large free, and the board would
  // keep the largest answer's high-water mark for as long as it runs.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGCHLD, SIG_DFL);
  Demarrage d;
  if (const auto fin = lireLigneDeCommande(argc, argv, d)) return *fin;

  std::error_code erreur;
  d.tableau = bureau::cheminTableau(std::getenv("XDG_CONFIG_HOME"), g_get_home_dir());
  d.bac.strict = true;
  // The extension and the fonts come with the program: without them, nothing to show.
  const auto installation = plateforme::Installation::duProgramme();
  if (!installation) {
    std::cerr << "bureau-widgets : " << plateforme::emplacementInconnu << "\n";
    return 1;
  }
  d.bac.programme = installation->extension;
  d.polices = toolkit::FontFolders::standard(installation->polices.string());
  std::error_code absente;
  if (!fs::is_regular_file(d.bac.programme, absente)) {
    std::cerr << "bureau-widgets : " << plateforme::extensionIntrouvable(d.bac.programme) << "\n";
    return 1;
  }
  if (const auto manque = d.polices.missing(); !manque.empty()) {
    std::cerr << "bureau-widgets : " << manque << "\n";
    return 1;
  }
  // Far more than a timeline of the largest snapshot with its views takes (about 1.2 MB), little
  // enough that the board's memory stays its own.
  d.bornes.ligne = 4 * 1024 * 1024;
  if (fs::is_directory(d.dossier, erreur)) d.bac.dossierPartage = d.dossier;
  // A second start of the user's board only hands over to the first: no sandbox of its own.
  const auto premier = d.unique ? premierBureau(d) : Premier::aucun;
  if (premier == Premier::muet) {
    std::cerr << "bureau-widgets : " << premierMuet << "\n";
    return 1;
  }
  if (premier == Premier::aucun) demanderCatalogue(d);

  // The widgets are drawn with Cairo on the processor: OpenGL would add nothing to a window that
  // changes a few times an hour but its driver's memory (five times the board's own with a
  // software one). A user's own choice of renderer stands.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  if (!g_getenv("GSK_RENDERER") || std::string_view(g_getenv("GSK_RENDERER")) == "cairo") {
    g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  }

  if (!gtk_init_check()) {
    std::cerr << "bureau-widgets : Aucun écran n’est joignable : le bureau des widgets a besoin "
                 "d’une session graphique.\n";
    return 1;
  }

  d.sombre = bureau::preferenceSombreDeGtk();
  // The user's board is unique in the session: a second one's run activates the first and
  // ends. A board made from its command line is its own. libadwaita's application: its style
  // follows the desktop's colour scheme and contrast.
  GtkApplication* application = GTK_APPLICATION(adw_application_new(
      identifiant, d.unique ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE));
  d.application = application;
  g_signal_connect(application, "activate", G_CALLBACK(activer), &d);
  // Ended by the session (logout) or a terminal: the window closes and the extension with it.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal,
        [](gpointer a) -> gboolean {
          g_application_quit(G_APPLICATION(a));
          return G_SOURCE_CONTINUE;
        },
        application);
  }
  // Registered here rather than in the run, so that a refusal is said in French.
  GError* refus = nullptr;
  if (!g_application_register(G_APPLICATION(application), nullptr, &refus)) {
    std::cerr << "bureau-widgets : " << refusDuBus(refus) << "\n";
    g_error_free(refus);
    d.service.reset();
    g_object_unref(application);
    if (d.bus) g_object_unref(d.bus);
    return 1;
  }
  char* seul[] = {argv[0], nullptr};
  const int statut = g_application_run(G_APPLICATION(application), 1, seul);
  d.planche.reset();
  d.service.reset();
  g_object_unref(application);
  if (d.bus) g_object_unref(d.bus);
  return d.code != 0 ? d.code : statut;
}
