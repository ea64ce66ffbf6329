#pragma once

// The board kept in the user's configuration folder, so that it survives a restart: written
// whole and atomically, read strictly, and a file the board cannot read set aside under a dated
// name rather than overwritten.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bureau/tableau.hpp"

namespace bureau {

inline constexpr int versionTableau = 1;
// More widgets than a window holds, longer choices than an entity's identifier or title, a
// larger file than such a board: past these, the file is not one the board wrote.
inline constexpr std::size_t instancesAuPlus = 64;
inline constexpr std::size_t choixAuPlus = 4096;
inline constexpr std::size_t tableauOctetsAuPlus = std::size_t{1} << 20;

// "XDG_CONFIG_HOME/bureau-widgets/tableau.json" when that variable is set, non-empty and
// absolute, else "HOME/.config/bureau-widgets/tableau.json"; `home` is the user's home folder.
// Absent when neither is an absolute path: there is nowhere the board may be kept.
std::optional<std::filesystem::path> cheminTableau(const char* xdgConfigHome,
                                                   const std::filesystem::path& home);

// The file's text, indented for a reader, ending with a line break. Only what `analyserTableau`
// reads back is written: a widget whose kind is past the bounds is left out, a choice or title
// past them (or an empty choice) is left off its widget, and past the counts the last ones go.
std::string ecrireTableau(const std::vector<Instance>& instances);

// The text read strictly: anything but the board's exact form is `endommage`, except a later
// version of the file, whatever its form, which is `futur`.
struct Analyse {
  enum class Verdict { valide, endommage, futur };
  Verdict verdict = Verdict::endommage;
  std::vector<Instance> instances;  // when valide
};
Analyse analyserTableau(std::string_view texte);

// What the board starts from. A file it cannot read is moved aside in its folder, dated with
// `maintenant` in local time; when even that fails, or the file cannot be opened, the board
// starts empty and must not save over it.
enum class EtatTableau { absent, lu, misDeCote, illisible };
struct TableauCharge {
  EtatTableau etat = EtatTableau::absent;
  std::vector<Instance> instances;  // when lu
  std::string phrase;               // for the user, when misDeCote or illisible
  bool enregistrable = true;
};
TableauCharge chargerTableau(const std::filesystem::path& fichier,
                             std::chrono::system_clock::time_point maintenant);

// A new file of the board's older than this was left by a save killed before its rename: no
// save takes that long.
inline constexpr std::chrono::seconds provisoirePerime{60};

// `dossier` and its missing parents created private (0700), as the XDG rule asks for the
// user's folders; whether it is there now (an existing one, or a link to one, as it is).
bool creerDossiers(const std::filesystem::path& dossier);

// Writes the board into `fichier`, creating its folders (mode 0700) as needed, atomically and
// durably; the French sentence when it cannot. The new files a killed save left in that folder
// (".tableau.json.NNN.part", regular files older than `provisoirePerime`) are removed first.
std::optional<std::string> enregistrerTableau(const std::filesystem::path& fichier,
                                              const std::vector<Instance>& instances);

}  // namespace bureau
