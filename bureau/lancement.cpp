#include "bureau/lancement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bureau/enregistrement.hpp"
#include "host/printable.hpp"
#include "plateforme/descripteur.hpp"
#include "plateforme/ecriture.hpp"

namespace bureau {

namespace {

namespace fs = std::filesystem;

std::string cite(const fs::path& chemin) {
  return "« " + host::printable(chemin.string()) + " »";
}

// A string value's escapes, which the reader undoes.
std::string valeurChaine(std::string_view texte) {
  std::string valeur;
  for (const char c : texte) {
    switch (c) {
      case '\\':
        valeur += "\\\\";
        break;
      case '\n':
        valeur += "\\n";
        break;
      case '\t':
        valeur += "\\t";
        break;
      case '\r':
        valeur += "\\r";
        break;
      default:
        valeur += c;
    }
  }
  return valeur;
}

}  // namespace

std::optional<fs::path> cheminLancement(const char* xdgConfigHome, const fs::path& home) {
  const fs::path xdg = xdgConfigHome != nullptr ? xdgConfigHome : "";
  if (!xdg.is_absolute() && !home.is_absolute()) return std::nullopt;
  const auto configuration = xdg.is_absolute() ? xdg : home / ".config";
  return configuration / "autostart" / nomLancement;
}

std::optional<std::string> argumentExec(std::string_view programme) {
  if (programme.empty() || !host::validUtf8(programme)) return std::nullopt;
  constexpr std::string_view reserves = " \t\n\"'\\><~|&;$*?#()`";
  const bool citer = programme.find_first_of(reserves) != std::string_view::npos;
  // First the Exec key's own rules: quotes around an argument with a reserved character, a
  // backslash before the four a quoted one escapes, "%" doubled (not a field code).
  std::string argument = citer ? "\"" : "";
  for (const char c : programme) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t' && c != '\r') || u == 0x7f) return std::nullopt;
    if (citer && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    argument += c;
    if (c == '%') argument += '%';
  }
  if (citer) argument += '"';
  // Then a string value's escapes, which the reader undoes before it splits the arguments.
  return valeurChaine(argument);
}

std::optional<std::string> entreeLancement(const fs::path& programme) {
  if (!programme.is_absolute()) return std::nullopt;
  const auto exec = argumentExec(programme.string());
  if (!exec) return std::nullopt;
  // Without NoDisplay: the desktop's list of startup programs shows it, to be turned off there.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Widgets du CRM\n"
         "Comment=Les widgets du CRM sur le bureau, tenus à jour par leurs chronologies\n"
         "Exec=" +
         *exec +
         "\n"
         "TryExec=" +
         valeurChaine(programme.string()) +
         "\n"
         "Icon=fr.korvane.BureauWidgets\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> lireLancement(const fs::path& fichier) {
  // Without blocking on a FIFO or a device put there: only a regular file is read.
  const plateforme::Descripteur fd{
      open(fichier.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat etat {};
  if (fd.fd() < 0 || fstat(fd.fd(), &etat) != 0 || !S_ISREG(etat.st_mode) ||
      static_cast<std::uintmax_t>(etat.st_size) > lancementOctetsAuPlus) {
    return std::nullopt;
  }
  std::string texte;
  char tampon[4096];
  for (;;) {
    const auto n = ::read(fd.fd(), tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    texte.append(tampon, static_cast<std::size_t>(n));
    // Grown since its size was read: not a file the board can trust either.
    if (texte.size() > lancementOctetsAuPlus) return std::nullopt;
  }
  return texte;
}

std::optional<std::string> inscrireLancement(const fs::path& fichier, const fs::path& programme) {
  const auto entree = entreeLancement(programme);
  if (!entree) {
    return "Le chemin de ce programme, " + cite(programme) +
           ", ne peut pas s’écrire dans une entrée de bureau : il ne sera pas lancé à "
           "l’ouverture de session.";
  }
  const auto echec =
      "Le lancement à l’ouverture de session ne peut pas être inscrit dans " + cite(fichier) + ".";
  const auto nom = fichier.filename().string();
  const auto parent = fichier.parent_path();
  if (nom.empty() || parent.empty() || !creerDossiers(parent)) return echec;
  const plateforme::Descripteur dossier{open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dossier.fd() < 0) return echec;
  plateforme::retirerProvisoiresPerimes(dossier.fd(), nom, provisoirePerime);
  if (!plateforme::ecrireDans(dossier.fd(), nom, *entree, {0644, true})) return echec;
  return std::nullopt;
}

std::optional<std::string> retirerLancement(const fs::path& fichier) {
  const auto echec =
      "Le lancement à l’ouverture de session ne peut pas être retiré de " + cite(fichier) + ".";
  const auto nom = fichier.filename().string();
  const auto parent = fichier.parent_path();
  if (nom.empty() || parent.empty()) return echec;
  const plateforme::Descripteur dossier{open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dossier.fd() < 0) return errno == ENOENT ? std::nullopt : std::optional(echec);
  // unlinkat removes a link itself, whatever it points to.
  if (unlinkat(dossier.fd(), nom.c_str(), 0) != 0 && errno != ENOENT) return echec;
  fsync(dossier.fd());
  return std::nullopt;
}

}  // namespace bureau
