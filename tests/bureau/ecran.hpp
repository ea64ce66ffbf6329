#pragma once

// What the board's tests need of a desktop: an X server (Xvfb) or a Wayland compositor (weston,
// headless) of their own, the board program started on it, the screen's pixels read, and
// pictures compared as the toolkit's references are.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plateforme/bac_a_sable.hpp"
#include "toolkit/cairo_backend.hpp"
#include "toolkit/png.hpp"

namespace bureau::test {

// The two kinds of display the board runs on, with no code of its own for either.
enum class Affichage { x11, wayland };

// A display of the test's own, as big as asked (in logical pixels), its scale `echelle` (Wayland
// only: under X11 the board's GDK_SCALE says it); its name is in the test's environment, the
// other kind's removed. X11: an X server without a window manager. Wayland: a headless
// compositor with its desktop shell (no panel), which places each window where it likes and
// draws no decoration: GTK draws its own title bar and shadow.
class Ecran {
 public:
  Ecran(int largeur, int hauteur) : Ecran(Affichage::x11, largeur, hauteur) {}
  Ecran(Affichage affichage, int largeur, int hauteur, int echelle = 1) : affichage_(affichage) {
    if (affichage == Affichage::wayland) {
      demarrerWeston(largeur, hauteur, echelle);
      return;
    }
    plateforme::Commande commande;
    commande.arguments = {
        "Xvfb",      "-displayfd", "1",
        "-screen",   "0",          std::to_string(largeur) + "x" + std::to_string(hauteur) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    auto serveur = plateforme::lancer(std::move(commande), true);
    if (!serveur) throw std::runtime_error("Xvfb ne démarre pas");
    serveur_ = std::move(*serveur);
    // Xvfb writes its display number once it accepts clients.
    std::string numero;
    char c = 0;
    while (read(serveur_.sortie.fd(), &c, 1) == 1 && c != '\n') numero += c;
    if (numero.empty()) throw std::runtime_error("Xvfb n’a pas dit son écran");
    nom_ = ":" + numero;
    setenv("DISPLAY", nom_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    affichage_x11_ = XOpenDisplay(nom_.c_str());
    if (!affichage_x11_) throw std::runtime_error("écran " + nom_ + " injoignable");
  }
  ~Ecran() {
    if (affichage_x11_) XCloseDisplay(affichage_x11_);
    kill(serveur_.pid, SIGTERM);
    plateforme::attendre(serveur_.pid);
    if (!dossier_.empty()) {
      std::error_code ignoree;
      std::filesystem::remove_all(dossier_, ignoree);
    }
  }
  Ecran(const Ecran&) = delete;
  Ecran& operator=(const Ecran&) = delete;

  Affichage affichage() const { return affichage_; }

  // How many windows show on the screen, a menu's own included (GTK opens each in a window of
  // its own, with no title to find it by). X11 only.
  std::size_t fenetresVisibles() const {
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned nombre = 0;
    if (!affichage_x11_ || !XQueryTree(affichage_x11_, DefaultRootWindow(affichage_x11_), &racine,
                                       &parent, &enfants, &nombre)) {
      return 0;
    }
    std::size_t visibles = 0;
    for (unsigned i = 0; i < nombre; ++i) {
      XWindowAttributes attributs;
      if (XGetWindowAttributes(affichage_x11_, enfants[i], &attributs) &&
          attributs.map_state == IsViewable) {
        ++visibles;
      }
    }
    if (enfants) XFree(enfants);
    return visibles;
  }

  // The screen's pixels in that rectangle (in the screen's own pixels), opaque; empty when the
  // screen could not be read.
  toolkit::Pixels capture(int x, int y, int largeur, int hauteur) const {
    if (affichage_ == Affichage::wayland) return recadrer(image(), x, y, largeur, hauteur);
    toolkit::Pixels pixels{largeur, hauteur, {}};
    XImage* image = XGetImage(affichage_x11_, DefaultRootWindow(affichage_x11_), x, y,
                              static_cast<unsigned>(largeur), static_cast<unsigned>(hauteur),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    pixels.rgba.reserve(static_cast<std::size_t>(largeur * hauteur * 4));
    for (int j = 0; j < hauteur; ++j) {
      for (int i = 0; i < largeur; ++i) {
        const auto p = XGetPixel(image, i, j);
        for (const int decalage : {16, 8, 0}) {
          pixels.rgba.push_back(static_cast<std::uint8_t>((p >> decalage) & 0xFF));
        }
        pixels.rgba.push_back(255);
      }
    }
    XDestroyImage(image);
    return pixels;
  }

  // The whole screen, in its own pixels (a scale of 2 doubles them).
  toolkit::Pixels image() const {
    if (affichage_ == Affichage::x11) {
      XWindowAttributes racine;
      XGetWindowAttributes(affichage_x11_, DefaultRootWindow(affichage_x11_), &racine);
      return capture(0, 0, racine.width, racine.height);
    }
    // The compositor's screenshot client, allowed by its debug protocol, writes the screen as a
    // PNG in its working folder.
    const auto fait = plateforme::executer(
        {"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", photos_.string()}, "");
    if (!fait || fait->code != 0) return {};
    toolkit::Pixels lue;
    for (const auto& fichier : std::filesystem::directory_iterator(photos_)) {
      std::ifstream lu(fichier.path(), std::ios::binary);
      lue = toolkit::readPng(std::string(std::istreambuf_iterator<char>(lu), {}));
      std::filesystem::remove(fichier.path());
    }
    return lue;
  }

 private:
  void demarrerWeston(int largeur, int hauteur, int echelle) {
    // Its own runtime folder, private as the protocol asks: its socket, its settings, its log.
    std::string modele = (std::filesystem::temp_directory_path() / "wcrm-wayland-XXXXXX").string();
    if (!mkdtemp(modele.data())) throw std::runtime_error("pas de dossier pour weston");
    dossier_ = modele;
    photos_ = dossier_ / "photos";
    std::filesystem::create_directory(photos_);
    // No panel, no on-screen keyboard, no screen blanking; a background the board never uses.
    std::ofstream(dossier_ / "weston.ini") << "[core]\nidle-time=0\n"
                                              "[shell]\npanel-position=none\n"
                                              "background-color=0xff204060\n"
                                              "[input-method]\npath=\n";
    setenv("XDG_RUNTIME_DIR", dossier_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wcrm", 1);
    unsetenv("DISPLAY");
    plateforme::Commande commande;
    commande.arguments = {"weston",
                          "--backend=headless-backend.so",
                          "--use-pixman",
                          "--socket=wcrm",
                          "--width=" + std::to_string(largeur),
                          "--height=" + std::to_string(hauteur),
                          "--scale=" + std::to_string(echelle),
                          "--debug",
                          "--config=" + (dossier_ / "weston.ini").string(),
                          "--log=" + (dossier_ / "weston.log").string()};
    auto serveur = plateforme::lancer(std::move(commande), false);
    if (!serveur) throw std::runtime_error("weston ne démarre pas");
    serveur_ = std::move(*serveur);
    // Its socket is there once it accepts clients; its shell is up once the screen shows the
    // background.
    for (int essai = 0; essai < 200 && !std::filesystem::exists(dossier_ / "wcrm"); ++essai) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto pret = [&] {
      const auto ecran = image();
      return ecran.rgba.size() >= 3 && ecran.rgba[0] == 0x20 && ecran.rgba[1] == 0x40 &&
             ecran.rgba[2] == 0x60;
    };
    for (int essai = 0; essai < 200 && !pret(); ++essai) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!pret()) throw std::runtime_error("weston ne montre pas son bureau");
  }

  static toolkit::Pixels recadrer(const toolkit::Pixels& tout, int x, int y, int largeur,
                                  int hauteur) {
    if (x < 0 || y < 0 || x + largeur > tout.width || y + hauteur > tout.height) return {};
    toolkit::Pixels pixels{largeur, hauteur, {}};
    pixels.rgba.reserve(static_cast<std::size_t>(largeur * hauteur * 4));
    for (int j = y; j < y + hauteur; ++j) {
      const auto debut = tout.rgba.begin() + (static_cast<std::ptrdiff_t>(j) * tout.width + x) * 4;
      pixels.rgba.insert(pixels.rgba.end(), debut, debut + largeur * 4);
    }
    return pixels;
  }

  // The display's variables as the process had them, put back once the display is gone (its
  // runtime folder with it).
  class Variables {
   public:
    Variables() {
      for (auto& [nom, valeur] : avant_) {
        if (const char* lue = std::getenv(nom)) valeur = lue;
      }
    }
    ~Variables() {
      for (const auto& [nom, valeur] : avant_) {
        if (valeur) {
          setenv(nom, valeur->c_str(), 1);
        } else {
          unsetenv(nom);
        }
      }
    }
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

   private:
    std::array<std::pair<const char*, std::optional<std::string>>, 3> avant_{
        {{"DISPLAY", std::nullopt},
         {"WAYLAND_DISPLAY", std::nullopt},
         {"XDG_RUNTIME_DIR", std::nullopt}}};
  };

  Variables variables_;
  Affichage affichage_;
  plateforme::Processus serveur_;
  std::string nom_;
  Display* affichage_x11_ = nullptr;
  std::filesystem::path dossier_;  // Wayland: the compositor's runtime folder
  std::filesystem::path photos_;   // where its screenshots are written
};

// A program running until the test ends it, its error output kept.
class Programme {
 public:
  explicit Programme(std::vector<std::string> arguments) {
    plateforme::Commande commande;
    commande.arguments = std::move(arguments);
    auto lance = plateforme::lancer(std::move(commande), true);
    if (!lance) throw std::runtime_error("le programme ne démarre pas");
    processus_ = std::move(*lance);
    processus_.entree = {};
  }
  ~Programme() { arreter(); }
  Programme(const Programme&) = delete;
  Programme& operator=(const Programme&) = delete;

  pid_t pid() const { return processus_.pid; }
  // Without reaping it: its exit code is still there for `arreter`.
  bool vivant() const {
    siginfo_t info{};
    return processus_.pid > 0 &&
           waitid(P_PID, static_cast<id_t>(processus_.pid), &info, WEXITED | WNOHANG | WNOWAIT) ==
               0 &&
           info.si_pid == 0;
  }
  // Ends it as a session does, then its exit code and what it wrote on its error output.
  int arreter() {
    if (processus_.pid <= 0) return code_;
    kill(processus_.pid, SIGTERM);
    code_ = plateforme::attendre(processus_.pid);
    processus_.pid = -1;
    char bloc[4096];
    for (ssize_t n; (n = read(processus_.erreurs.fd(), bloc, sizeof bloc)) > 0;) {
      journal_.append(bloc, static_cast<std::size_t>(n));
    }
    return code_;
  }
  const std::string& journal() const { return journal_; }

 private:
  plateforme::Processus processus_;
  std::string journal_;
  int code_ = -1;
};

// Polls until `vrai` holds or the time runs out.
inline bool attendre(const std::function<bool()>& vrai,
                     std::chrono::milliseconds delai = std::chrono::seconds(20)) {
  const auto fin = std::chrono::steady_clock::now() + delai;
  while (std::chrono::steady_clock::now() < fin) {
    if (vrai()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return vrai();
}

// How many pixels of a picture with transparent corners, laid over `fond`, differ from the
// screen's by more than 16 in a channel; every pixel when the sizes differ.
inline std::size_t ecarts(const toolkit::Pixels& image, const toolkit::Pixels& ecran,
                          std::array<int, 3> fond) {
  if (image.width != ecran.width || image.height != ecran.height || image.rgba.empty()) {
    return static_cast<std::size_t>(std::max(1, image.width * image.height));
  }
  std::size_t differents = 0;
  for (std::size_t p = 0; p < image.rgba.size(); p += 4) {
    const int alpha = image.rgba[p + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      const int pose = (image.rgba[p + c] * alpha + fond[c] * (255 - alpha) + 127) / 255;
      if (std::abs(pose - ecran.rgba[p + c]) > 16) {
        ++differents;
        break;
      }
    }
  }
  return differents;
}

}  // namespace bureau::test

namespace bureau::test {

// Where `image`, laid over `fond`, shows on `ecran` at the references' tolerance (as `ecarts`
// counts, `milliemes` pixels in a thousand, one unless told), the first place in reading order;
// absent when nowhere. A few
// opaque pixels spread over the picture are compared first, so that most places are dismissed at
// once.
inline std::optional<std::pair<int, int>> trouver(const toolkit::Pixels& image,
                                                  const toolkit::Pixels& ecran,
                                                  std::array<int, 3> fond, int milliemes = 1) {
  if (image.rgba.empty() || image.width > ecran.width || image.height > ecran.height) return {};
  std::vector<int> temoins;
  for (int j = 0; j < image.height; j += std::max(1, image.height / 12)) {
    for (int i = 0; i < image.width; i += std::max(1, image.width / 12)) {
      if (image.rgba[static_cast<std::size_t>((j * image.width + i) * 4 + 3)] == 255)
        temoins.push_back(j * image.width + i);
    }
  }
  for (int y = 0; y + image.height <= ecran.height; ++y) {
    for (int x = 0; x + image.width <= ecran.width; ++x) {
      // A few of them may differ, as the whole picture may by its tolerance: one in fifty, and
      // as many more as the tolerance allows beyond its one in a thousand.
      const auto semblables = std::count_if(temoins.begin(), temoins.end(), [&](int t) {
        const auto p = static_cast<std::size_t>(t) * 4;
        const auto e = static_cast<std::size_t>(
            ((y + t / image.width) * ecran.width + x + t % image.width) * 4);
        for (std::size_t c = 0; c < 3; ++c) {
          if (std::abs(image.rgba[p + c] - ecran.rgba[e + c]) > 16) return false;
        }
        return true;
      });
      const auto permis = static_cast<std::ptrdiff_t>(temoins.size()) / 50 +
                          static_cast<std::ptrdiff_t>(temoins.size()) * (milliemes - 1) / 100;
      if (static_cast<std::ptrdiff_t>(temoins.size()) - semblables > permis) continue;
      toolkit::Pixels vu{image.width, image.height, {}};
      for (int j = 0; j < image.height; ++j) {
        const auto debut =
            ecran.rgba.begin() + (static_cast<std::ptrdiff_t>(y + j) * ecran.width + x) * 4;
        vu.rgba.insert(vu.rgba.end(), debut, debut + image.width * 4);
      }
      if (ecarts(image, vu, fond) * 1000 <=
          static_cast<std::size_t>(image.width * image.height * milliemes))
        return std::pair{x, y};
    }
  }
  return {};
}

}  // namespace bureau::test
