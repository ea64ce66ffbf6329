#pragma once

// A desktop entry as a launcher reads it: the keys of its main group, and its Exec line made into
// a command as the desktop entry format says (quoting, escapes and field codes), for a launch
// without files or URLs.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace crm::test {

// A string value with the format's escapes (\s \n \t \r \\) read.
inline std::string valeurDEntree(const std::string& brute) {
  std::string valeur;
  for (std::size_t i = 0; i < brute.size(); ++i) {
    if (brute[i] != '\\' || i + 1 == brute.size()) {
      valeur += brute[i];
      continue;
    }
    const char suivant = brute[++i];
    switch (suivant) {
      case 's':
        valeur += ' ';
        break;
      case 'n':
        valeur += '\n';
        break;
      case 't':
        valeur += '\t';
        break;
      case 'r':
        valeur += '\r';
        break;
      default:
        valeur += suivant;
    }
  }
  return valeur;
}

// The keys of the entry's "[Desktop Entry]" group, their values unescaped; localised keys
// (Name[fr]) are kept under their full name.
inline std::map<std::string, std::string> clesDEntree(const std::filesystem::path& fichier) {
  std::map<std::string, std::string> cles;
  std::ifstream lu(fichier);
  bool principal = false;
  for (std::string ligne; std::getline(lu, ligne);) {
    if (ligne.empty() || ligne[0] == '#') continue;
    if (ligne[0] == '[') {
      principal = ligne == "[Desktop Entry]";
      continue;
    }
    const auto egal = ligne.find('=');
    if (!principal || egal == std::string::npos) continue;
    auto cle = ligne.substr(0, egal);
    while (!cle.empty() && cle.back() == ' ') cle.pop_back();
    auto debut = egal + 1;
    while (debut < ligne.size() && ligne[debut] == ' ') ++debut;
    cles[cle] = valeurDEntree(ligne.substr(debut));
  }
  return cles;
}

// The command an Exec line runs, launched without files or URLs: arguments split on spaces or
// quoted ("…", where \" \` \$ \\ stand for themselves), field codes expanded (%i the icon, %c the
// name, %k the entry's file, %% a percent sign, the file and URL codes nothing). Absent when the
// line is malformed: an unclosed quote, an unknown field code, or nothing to run.
inline std::optional<std::vector<std::string>> commandeExec(
    const std::string& exec, const std::map<std::string, std::string>& cles,
    const std::filesystem::path& fichier) {
  std::vector<std::string> mots;
  std::string mot;
  bool dansMot = false, cite = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (cite) {
      if (c == '"') {
        cite = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        mot += exec[++i];
      } else {
        mot += c;
      }
    } else if (c == ' ') {
      if (dansMot) mots.push_back(std::exchange(mot, {}));
      dansMot = false;
    } else {
      dansMot = true;
      if (c == '"') {
        cite = true;
      } else {
        mot += c;
      }
    }
  }
  if (cite) return std::nullopt;
  if (dansMot) mots.push_back(mot);

  std::vector<std::string> commande;
  const auto valeur = [&](const char* cle) {
    const auto trouvee = cles.find(cle);
    return trouvee == cles.end() ? std::string() : trouvee->second;
  };
  for (const auto& m : mots) {
    if (m == "%f" || m == "%F" || m == "%u" || m == "%U" || m == "%d" || m == "%D" || m == "%n" ||
        m == "%N" || m == "%v" || m == "%m") {
      continue;
    }
    if (m == "%i") {
      if (!valeur("Icon").empty()) commande.insert(commande.end(), {"--icon", valeur("Icon")});
      continue;
    }
    std::string developpe;
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (m[i] != '%') {
        developpe += m[i];
        continue;
      }
      if (i + 1 == m.size()) return std::nullopt;
      switch (m[++i]) {
        case '%':
          developpe += '%';
          break;
        case 'c':
          developpe += valeur("Name");
          break;
        case 'k':
          developpe += fichier.string();
          break;
        default:
          return std::nullopt;
      }
    }
    commande.push_back(developpe);
  }
  if (commande.empty()) return std::nullopt;
  return commande;
}

}  // namespace crm::test
