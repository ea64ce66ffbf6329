#pragma once

// The package the `paquet` fixture built, unpacked once for the whole test program into a
// temporary root of its own that goes with it: what a user's machine holds under /usr once it is
// installed.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "plateforme/processus.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace crm::test {

class PaquetDeballe {
 public:
  // The one of this test program, unpacked at its first use.
  static const PaquetDeballe& lui() {
    static const PaquetDeballe paquet;
    return paquet;
  }

  const std::filesystem::path& racine() const { return racine_.chemin(); }
  std::filesystem::path usr() const { return racine() / "usr"; }
  std::filesystem::path bin() const { return usr() / "bin"; }
  // Why it could not be unpacked; empty when it was.
  const std::string& echec() const { return echec_; }

 private:
  // As dpkg lays it out, without running anything of the package's.
  PaquetDeballe() {
    const auto fait =
        plateforme::executer({"dpkg-deb", "--extract", WCRM_PAQUET, racine().string()}, "");
    if (!fait || fait->code != 0) {
      echec_ = fait ? fait->sortie + fait->erreurs : "dpkg-deb does not start";
    }
  }

  DossierTemporaire racine_;
  std::string echec_;
};

}  // namespace crm::test
