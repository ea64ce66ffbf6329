#pragma once

// The live board under test: its own X server, folders and environment, the program started on
// them, and what it shows compared with what `hote-widgets rendre` draws.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "bureau/planche.hpp"
#include "host/instant.hpp"
#include "tests/bureau/ecran.hpp"
#include "tests/support/dossier_temporaire.hpp"
#include "tests/support/installation.hpp"

namespace bureau::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono;

inline const fs::path binaires = WCRM_BINAIRES;

inline std::array<int, 3> fond(const char* hex) {
  const auto v = std::stoi(std::string(hex + 1), nullptr, 16);
  return {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
}

class Bureau : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(partage_);
    fs::create_directories(donnees_ / "applications");
    fs::create_directories(configuration_);
    ecrire(host::now() - 10min, 6);
    // The board's environment: drawn in software, the test's own folders for the desktop's
    // handlers and settings, no accessibility bus.
    for (const auto& [nom, valeur] : {std::pair<const char*, std::string>{"GSK_RENDERER", "cairo"},
                                      {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                      {"NO_AT_BRIDGE", "1"},
                                      {"GTK_A11Y", "none"},
                                      {"XDG_DATA_HOME", donnees_.string()},
                                      {"XDG_DATA_DIRS", donnees_.string()},
                                      {"XDG_CONFIG_HOME", configuration_.string()},
                                      {"XDG_CONFIG_DIRS", configuration_.string()},
                                      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}) {
      setenv(nom, valeur.c_str(), 1);
    }
  }

  // The repository's example, read at `releve`, its first figure set to `chiffre`, written as
  // the CRM application does: a new file renamed over the old one.
  void ecrire(host::Instant releve, int chiffre) {
    std::ifstream exemple(WCRM_EXEMPLE);
    auto instantane = Json::parse(exemple);
    instantane["misAJourLe"] = host::formatInternetDateTime(releve);
    instantane["espaces"][0]["chiffres"][0]["chiffre"] = chiffre;
    std::ofstream(partage_ / ".donnees.json.tmp") << instantane.dump();
    fs::rename(partage_ / ".donnees.json.tmp", partage_ / "donnees.json");
  }

  void demarrer(std::vector<std::string> widgets, int echelle = 1,
                std::pair<int, int> taille = {1600, 1000}) {
    echelle_ = echelle;
    // The display says which backend GTK takes; the scale is the X11 board's own setting, and
    // the Wayland compositor's.
    setenv("GDK_BACKEND", affichage_ == Affichage::x11 ? "x11" : "wayland", 1);
    setenv("GDK_SCALE", std::to_string(echelle).c_str(), 1);
    if (!ecran_) {
      ecran_ = std::make_unique<test::Ecran>(affichage_, taille.first, taille.second, echelle);
    }
    std::vector<std::string> commande{(binairesBureau_ / "bureau-widgets").string(), "--dossier",
                                      partage_.string()};
    commande.insert(commande.end(), widgets.begin(), widgets.end());
    lancer(std::move(commande));
  }

  // The board started by `commande` (behind `lanceur_`) on the display already up, and its
  // window found.
  void lancer(std::vector<std::string> commande) {
    commande.insert(commande.begin(), lanceur_.begin(), lanceur_.end());
    bureau_ = std::make_unique<test::Programme>(commande);
    // A Wayland client cannot see where the compositor put the window: its widgets are looked
    // for on the whole screen.
    if (affichage_ == Affichage::wayland) return;
    const auto fenetre =
        plateforme::executer({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible",
                              "--name", "^Widgets du CRM$", "getwindowgeometry", "--shell"},
                             "");
    if (!fenetre || fenetre->code != 0) {
      bureau_->arreter();
      FAIL() << "no window; the board said: " << bureau_->journal();
    }
    std::istringstream lignes(fenetre->sortie);
    for (std::string ligne; std::getline(lignes, ligne);) {
      if (ligne.rfind("WINDOW=", 0) == 0) fenetre_ = ligne.substr(7);
      if (ligne.rfind("X=", 0) == 0) x_ = std::stoi(ligne.substr(2));
      if (ligne.rfind("Y=", 0) == 0) y_ = std::stoi(ligne.substr(2));
    }
  }

  // The X window whose title is exactly `titre`, once it shows (or now, without `attendre`);
  // empty when there is none.
  static std::string fenetre(const std::string& titre, bool attendre = true) {
    std::vector<std::string> commande{"timeout",       "20",     "xdotool",        "search",
                                      "--onlyvisible", "--name", "^" + titre + "$"};
    if (attendre) commande.insert(commande.begin() + 4, "--sync");
    const auto trouvee = plateforme::executer(commande, "");
    if (!trouvee || trouvee->code != 0) return {};
    return trouvee->sortie.substr(0, trouvee->sortie.find('\n'));
  }

  // xdotool's commands, as a person at the keyboard and mouse; a window given the keyboard
  // first when `fenetre` is named (without a window manager, nobody else does).
  static void xdotool(std::vector<std::string> commandes, const std::string& fenetre = {}) {
    std::vector<std::string> ligne{"xdotool"};
    if (!fenetre.empty()) ligne.insert(ligne.end(), {"windowfocus", "--sync", fenetre});
    ligne.insert(ligne.end(), commandes.begin(), commandes.end());
    const auto fait = plateforme::executer(ligne, "");
    EXPECT_TRUE(fait && fait->code == 0) << (fait ? fait->erreurs : "");
    // GTK takes the events in its own time.
    std::this_thread::sleep_for(milliseconds(300));
  }

  // An X window's place and size on the screen, as xdotool reads them; none when it is gone.
  struct Geometrie {
    int x, y, largeur, hauteur;
  };
  static std::optional<Geometrie> geometrie(const std::string& fenetre) {
    const auto lu = plateforme::executer({"xdotool", "getwindowgeometry", "--shell", fenetre}, "");
    if (!lu || lu->code != 0) return std::nullopt;
    Geometrie g{};
    std::istringstream lignes(lu->sortie);
    for (std::string ligne; std::getline(lignes, ligne);) {
      const auto valeur = [&](const char* nom, int& ou) {
        if (ligne.rfind(nom, 0) == 0) ou = std::stoi(ligne.substr(std::strlen(nom)));
      };
      valeur("X=", g.x);
      valeur("Y=", g.y);
      valeur("WIDTH=", g.largeur);
      valeur("HEIGHT=", g.hauteur);
    }
    return g;
  }

  // Where a window's notice shows (the board's, else the X window `fenetre`): a toast in the
  // notice's colour over its bottom, its left and right ends and its middle row on the screen;
  // nothing while none shows.
  struct Toast {
    int gauche, droite, milieu;
  };
  std::optional<Toast> toast(const std::string& fenetre = {}) const {
    const auto ou = geometrie(fenetre.empty() ? fenetre_ : fenetre);
    if (!ou) return std::nullopt;
    const auto [x, y, largeur, hauteur] = *ou;
    const int haut = std::min(hauteur, 120 * echelle_);
    const auto vu = ecran_->capture(x, y + hauteur - haut, largeur, haut);
    // The rows where the toast is widest are its middle ones, past its rounded ends.
    std::optional<Toast> trouve;
    int rangs = 0, somme = 0;
    for (int r = 0; r < vu.height; ++r) {
      int premier = -1, dernier = -1;
      for (int c = 0; c < vu.width; ++c) {
        const auto* p = &vu.rgba[static_cast<std::size_t>((r * vu.width + c) * 4)];
        if (p[0] == 0xff && p[1] == 0xf4 && p[2] == 0xd6) {
          if (premier < 0) premier = c;
          dernier = c;
        }
      }
      if (premier < 0 || dernier - premier < 40) continue;
      if (!trouve || dernier - premier > trouve->droite - trouve->gauche) {
        trouve = Toast{premier, dernier, 0};
        rangs = somme = 0;
      }
      if (dernier - premier == trouve->droite - trouve->gauche) {
        ++rangs;
        somme += r;
      }
    }
    if (!trouve) return std::nullopt;
    return Toast{x + trouve->gauche, x + trouve->droite, y + hauteur - haut + somme / rangs};
  }

  // A handler of the CRM's scheme that writes down each URL it is given, one a line, in the file
  // returned; the desktop's default for that scheme in the test's own folders.
  fs::path fauxCRM() {
    const auto recu = racine_ / "recu";
    const auto faux = racine_ / "faux-crm";
    std::ofstream(faux) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << recu.string() << "'\n";
    fs::permissions(faux, fs::perms::owner_all);
    std::ofstream(donnees_ / "applications" / "faux-crm.desktop")
        << "[Desktop Entry]\nType=Application\nName=Faux CRM\nExec=" << faux.string()
        << " %u\nMimeType=x-scheme-handler/crm-korvane;\nNoDisplay=true\n";
    std::ofstream(configuration_ / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/crm-korvane=faux-crm.desktop\n";
    return recu;
  }

  // What the fake handler was given so far.
  static std::string lu(const fs::path& recu) {
    std::ifstream f(recu);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  fs::path fichierTableau() const { return configuration_ / "bureau-widgets" / "tableau.json"; }

  // The stored board, as its widgets' "kind:famille[:choix]"; empty when there is none.
  std::vector<std::string> tableauEnregistre() const {
    std::ifstream lu(fichierTableau());
    if (!lu) return {};
    std::vector<std::string> widgets;
    for (const auto& w : Json::parse(lu, nullptr, false).value("widgets", Json::array())) {
      widgets.push_back(w.value("kind", "") + ":" + w.value("famille", "") +
                        (w.contains("choix") ? ":" + w["choix"].value("id", "") : ""));
    }
    return widgets;
  }

  void enregistrer(const std::string& texte) {
    fs::create_directories(fichierTableau().parent_path());
    std::ofstream(fichierTableau()) << texte;
  }

  // What the extension answers `hote-widgets` for the same folder; null when it fails.
  Json hote(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {(binaires / "hote-widgets").string(), "--dossier", partage_.string()});
    const auto fait = plateforme::executer(arguments, "");
    EXPECT_TRUE(fait && fait->code == 0) << (fait ? fait->erreurs : "");
    return fait && fait->code == 0 ? Json::parse(fait->sortie) : Json();
  }

  // What `hote-widgets rendre` draws of the widget's first timeline entry, now.
  toolkit::Pixels rendu(const std::string& kind, const std::string& famille,
                        const std::string& apparence = "clair",
                        const std::optional<std::string>& choix = std::nullopt) {
    const auto image = racine_ / "rendu.png";
    std::vector<std::string> commande{(binaires / "hote-widgets").string(),
                                      "--dossier",
                                      partage_.string(),
                                      "rendre",
                                      kind,
                                      "--famille",
                                      famille,
                                      "--apparence",
                                      apparence,
                                      "--echelle",
                                      std::to_string(echelle_),
                                      "-o",
                                      image.string()};
    if (choix) commande.insert(commande.end(), {"--choix", *choix});
    const auto fait = plateforme::executer(commande, "");
    EXPECT_TRUE(fait && fait->code == 0) << (fait ? fait->erreurs : "");
    std::ifstream lu(image, std::ios::binary);
    return toolkit::readPng(std::string(std::istreambuf_iterator<char>(lu), {}));
  }

  // Whether the board's first widget shows `attendu`, at the references' tolerance; under
  // Wayland, whether it shows anywhere on the screen.
  bool montre(const toolkit::Pixels& attendu, const char* fondPlanche = fondClair) {
    if (affichage_ == Affichage::wayland) {
      dernierEcart_ = attendu.rgba.size() / 4;
      return static_cast<bool>(test::trouver(attendu, ecran_->image(), fond(fondPlanche)));
    }
    const auto vu = ecran_->capture(x_ + margePlanche * echelle_, y_ + margePlanche * echelle_,
                                    attendu.width, attendu.height);
    dernierEcart_ = test::ecarts(attendu, vu, fond(fondPlanche));
    return dernierEcart_ * 1000 <= static_cast<std::size_t>(attendu.width * attendu.height);
  }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
  fs::path donnees_ = racine_ / "donnees";
  fs::path configuration_ = racine_ / "configuration";
  Affichage affichage_ = Affichage::x11;
  std::unique_ptr<test::Ecran> ecran_;
  std::unique_ptr<test::Programme> bureau_;
  fs::path binairesBureau_ = binaires;
  std::vector<std::string> lanceur_;  // what the board's command runs behind, if anything
  int echelle_ = 1;
  std::string fenetre_;
  int x_ = 0, y_ = 0;
  std::size_t dernierEcart_ = 0;
};

}  // namespace bureau::test
