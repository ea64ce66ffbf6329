#pragma once

// What the board's tests need of a desktop: an X server of their own (Xvfb), the board program
// started on it, its window found, the screen's pixels read, and pictures compared as the
// toolkit's references are.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plateforme/bac_a_sable.hpp"
#include "toolkit/cairo_backend.hpp"

namespace bureau::test {

// An X server without a window manager, as big as asked; its display is the test's DISPLAY.
class Ecran {
 public:
  Ecran(int largeur, int hauteur) {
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
    affichage_ = XOpenDisplay(nom_.c_str());
    if (!affichage_) throw std::runtime_error("écran " + nom_ + " injoignable");
  }
  ~Ecran() {
    if (affichage_) XCloseDisplay(affichage_);
    kill(serveur_.pid, SIGTERM);
    plateforme::attendre(serveur_.pid);
  }
  Ecran(const Ecran&) = delete;
  Ecran& operator=(const Ecran&) = delete;

  // How many windows show on the screen, a menu's own included (GTK opens each in a window of
  // its own, with no title to find it by).
  std::size_t fenetresVisibles() const {
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned nombre = 0;
    if (!XQueryTree(affichage_, DefaultRootWindow(affichage_), &racine, &parent, &enfants,
                    &nombre)) {
      return 0;
    }
    std::size_t visibles = 0;
    for (unsigned i = 0; i < nombre; ++i) {
      XWindowAttributes attributs;
      if (XGetWindowAttributes(affichage_, enfants[i], &attributs) &&
          attributs.map_state == IsViewable) {
        ++visibles;
      }
    }
    if (enfants) XFree(enfants);
    return visibles;
  }

  // The screen's pixels in that rectangle, opaque.
  toolkit::Pixels capture(int x, int y, int largeur, int hauteur) const {
    toolkit::Pixels pixels{largeur, hauteur, {}};
    XImage* image =
        XGetImage(affichage_, DefaultRootWindow(affichage_), x, y, static_cast<unsigned>(largeur),
                  static_cast<unsigned>(hauteur), AllPlanes, ZPixmap);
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

 private:
  plateforme::Processus serveur_;
  std::string nom_;
  Display* affichage_ = nullptr;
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
  bool vivant() const {
    int statut = 0;
    return processus_.pid > 0 && waitpid(processus_.pid, &statut, WNOHANG) == 0;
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
