#include "bureau/enregistrement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <set>

#include <nlohmann/json.hpp>

#include "host/printable.hpp"
#include "host/wire_names.hpp"
#include "plateforme/descripteur.hpp"
#include "plateforme/ecriture.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using Lu = nlohmann::json;  // sorted objects: a text of many keys is still read in n log n
using Ecrit = nlohmann::ordered_json;

// The board's form nests four deep; the margin lets a later version nest deeper and still be
// recognised as later, and keeps a text of brackets from costing memory on every level.
constexpr std::size_t profondeurAuPlus = 16;
constexpr int suffixesAuPlus = 100;

std::string cite(const fs::path& chemin) {
  return "« " + host::printable(chemin.string()) + " »";
}

bool texteLisible(const std::string& texte, std::size_t auMoins, std::size_t auPlus) {
  return texte.size() >= auMoins && texte.size() <= auPlus && host::validUtf8(texte);
}

// Brackets counted outside strings, before the parser sees them.
bool tropProfond(std::string_view texte) {
  std::size_t profondeur = 0;
  bool chaine = false;
  bool echappe = false;
  for (const char c : texte) {
    if (chaine) {
      if (echappe) {
        echappe = false;
      } else if (c == '\\') {
        echappe = true;
      } else if (c == '"') {
        chaine = false;
      }
    } else if (c == '"') {
      chaine = true;
    } else if (c == '[' || c == '{') {
      if (++profondeur > profondeurAuPlus) return true;
    } else if ((c == ']' || c == '}') && profondeur > 0) {
      --profondeur;
    }
  }
  return false;
}

// The string at `cle` of `objet` within the bounds, else null.
const std::string* chaine(const Lu& objet, const char* cle, std::size_t auMoins,
                          std::size_t auPlus) {
  const auto it = objet.find(cle);
  if (it == objet.end() || !it->is_string()) return nullptr;
  const auto& texte = it->get_ref<const std::string&>();
  return texteLisible(texte, auMoins, auPlus) ? &texte : nullptr;
}

std::optional<Instance> lireWidget(const Lu& w) {
  if (!w.is_object()) return std::nullopt;
  const auto* kind = chaine(w, "kind", 1, texteAuPlus);
  const auto* famille = chaine(w, "famille", 1, texteAuPlus);
  const auto choix = w.find("choix");
  const std::size_t cles = 2 + (choix != w.end() ? 1 : 0);
  if (kind == nullptr || famille == nullptr || w.size() != cles) return std::nullopt;
  const auto f = host::wire::family(*famille);
  if (!f) return std::nullopt;
  Instance instance{*kind, *f, std::nullopt, std::nullopt};
  if (choix == w.end()) return instance;
  if (!choix->is_object()) return std::nullopt;
  const auto* id = chaine(*choix, "id", 1, choixAuPlus);
  const bool avecTitre = choix->contains("titre");
  const auto* titre = chaine(*choix, "titre", 0, choixAuPlus);
  if (id == nullptr || (avecTitre && titre == nullptr) || choix->size() != (avecTitre ? 2u : 1u)) {
    return std::nullopt;
  }
  instance.choix = *id;
  if (titre != nullptr) instance.titre = *titre;
  return instance;
}

Ecrit widgetEcrit(const Instance& instance, bool avecTitre) {
  Ecrit w{{"kind", instance.kind}, {"famille", host::wire::familyName(instance.famille)}};
  if (instance.choix && texteLisible(*instance.choix, 1, choixAuPlus)) {
    Ecrit choix{{"id", *instance.choix}};
    if (avecTitre && instance.titre && texteLisible(*instance.titre, 0, choixAuPlus)) {
      choix["titre"] = *instance.titre;
    }
    w["choix"] = std::move(choix);
  }
  return w;
}

std::string texteDe(const Ecrit& document) {
  return document.dump(2) + "\n";
}

// Renames `nom` of the folder to a dated name that no file holds yet; the name given, or
// nothing when it cannot be moved.
std::optional<std::string> mettreDeCote(int dossier, const std::string& nom, const char* motif,
                                        std::chrono::system_clock::time_point maintenant) {
  const std::time_t t = std::chrono::system_clock::to_time_t(maintenant);
  tzset();  // localtime_r alone may keep a zone read before TZ changed
  std::tm local{};
  char date[32];
  if (localtime_r(&t, &local) == nullptr ||
      std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local) == 0) {
    return std::nullopt;
  }
  const std::string base = nom + "." + motif + "-" + date;
  for (int n = 1; n <= suffixesAuPlus; ++n) {
    const auto nouveau = n == 1 ? base : base + "-" + std::to_string(n);
    int resultat = renameat2(dossier, nom.c_str(), dossier, nouveau.c_str(), RENAME_NOREPLACE);
    if (resultat != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without that flag: a hard link refuses an existing name just as well.
      resultat = linkat(dossier, nom.c_str(), dossier, nouveau.c_str(), 0);
      if (resultat == 0 && unlinkat(dossier, nom.c_str(), 0) != 0) {
        unlinkat(dossier, nouveau.c_str(), 0);
        return std::nullopt;
      }
    }
    if (resultat == 0) return nouveau;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

void synchroniser(const fs::path& dossier) {
  const plateforme::Descripteur fd{open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (fd.fd() >= 0) fsync(fd.fd());
}

}  // namespace

// Each new entry made durable, so that the file written below it is not lost with it.
bool creerDossiers(const fs::path& dossier) {
  const auto parent = dossier.parent_path();
  if (mkdir(dossier.c_str(), 0700) != 0) {
    if (errno == EEXIST) return true;
    if (errno != ENOENT || parent.empty() || parent == dossier || !creerDossiers(parent)) {
      return false;
    }
    if (mkdir(dossier.c_str(), 0700) != 0) return errno == EEXIST;
  }
  synchroniser(parent.empty() ? fs::path(".") : parent);
  return true;
}

namespace {

// The whole file, or nothing when reading fails; stops one byte past the bound.
std::optional<std::string> lireTout(int fd) {
  std::string texte;
  char tampon[1 << 16];
  for (;;) {
    const auto n = ::read(fd, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return texte;
    texte.append(tampon, static_cast<std::size_t>(n));
    if (texte.size() > tableauOctetsAuPlus) return texte;
  }
}

}  // namespace

std::optional<fs::path> cheminTableau(const char* xdgConfigHome, const fs::path& home) {
  const fs::path xdg = xdgConfigHome != nullptr ? xdgConfigHome : "";
  if (!xdg.is_absolute() && !home.is_absolute()) return std::nullopt;
  const auto configuration = xdg.is_absolute() ? xdg : home / ".config";
  return configuration / "bureau-widgets" / "tableau.json";
}

std::string ecrireTableau(const std::vector<Instance>& instances) {
  const auto document = [&](bool avecTitres) {
    Ecrit widgets = Ecrit::array();
    for (const auto& instance : instances) {
      if (widgets.size() == instancesAuPlus) break;
      if (texteLisible(instance.kind, 1, texteAuPlus))
        widgets.push_back(widgetEcrit(instance, avecTitres));
    }
    return Ecrit{{"version", versionTableau}, {"widgets", std::move(widgets)}};
  };
  auto ecrit = document(true);
  auto texte = texteDe(ecrit);
  // Only strings full of escaped control characters reach the bound: titles go first, then the
  // last widgets, so that the file is still one the board reads back.
  if (texte.size() > tableauOctetsAuPlus) {
    ecrit = document(false);
    texte = texteDe(ecrit);
  }
  while (texte.size() > tableauOctetsAuPlus && !ecrit["widgets"].empty()) {
    ecrit["widgets"].erase(ecrit["widgets"].size() - 1);
    texte = texteDe(ecrit);
  }
  return texte;
}

Analyse analyserTableau(std::string_view texte) {
  using Verdict = Analyse::Verdict;
  const Analyse endommage{Verdict::endommage, {}};
  if (texte.size() > tableauOctetsAuPlus || !host::validUtf8(texte) || tropProfond(texte)) {
    return endommage;
  }
  // A key given twice makes the text ambiguous, its version included: the parser would keep
  // one of them silently.
  bool doublon = false;
  std::vector<std::set<std::string>> cles;
  const auto rappel = [&](int, Lu::parse_event_t evenement, Lu& valeur) {
    if (evenement == Lu::parse_event_t::object_start) {
      cles.emplace_back();
    } else if (evenement == Lu::parse_event_t::object_end && !cles.empty()) {
      cles.pop_back();
    } else if (evenement == Lu::parse_event_t::key && !cles.empty()) {
      doublon = !cles.back().insert(valeur.get<std::string>()).second || doublon;
    }
    return true;
  };
  const auto json = Lu::parse(texte, rappel, false);
  if (json.is_discarded() || doublon || !json.is_object()) return endommage;

  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_unsigned()) return endommage;
  const auto numero = version->get<std::uint64_t>();
  if (numero > static_cast<std::uint64_t>(versionTableau)) return {Verdict::futur, {}};
  if (numero != static_cast<std::uint64_t>(versionTableau)) return endommage;

  const auto widgets = json.find("widgets");
  if (json.size() != 2 || widgets == json.end() || !widgets->is_array() ||
      widgets->size() > instancesAuPlus) {
    return endommage;
  }
  Analyse analyse{Verdict::valide, {}};
  for (const auto& w : *widgets) {
    auto instance = lireWidget(w);
    if (!instance) return endommage;
    analyse.instances.push_back(std::move(*instance));
  }
  return analyse;
}

namespace {

// Absent when the file was replaced between its reading and its setting aside (by another board
// saving): it is read again.
std::optional<TableauCharge> chargerUneFois(const fs::path& fichier,
                                            std::chrono::system_clock::time_point maintenant) {
  const auto illisible = [](std::string phrase) {
    return TableauCharge{EtatTableau::illisible, {}, std::move(phrase), false};
  };
  const auto nonLu = [&] {
    return illisible("Le tableau enregistré " + cite(fichier) +
                     " ne peut pas être lu : le bureau repart vide et ne l’enregistrera pas.");
  };
  const auto parent = fichier.parent_path();
  const auto nom = fichier.filename().string();
  // The folder held open, so that the file read and the file set aside are in the same one.
  const plateforme::Descripteur dossier{
      open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dossier.fd() < 0) return errno == ENOENT ? TableauCharge{} : nonLu();
  // Without blocking on a FIFO or a device put there: only a regular file is read.
  const plateforme::Descripteur fd{
      openat(dossier.fd(), nom.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (fd.fd() < 0) return errno == ENOENT ? TableauCharge{} : nonLu();
  struct stat etat {};
  if (fstat(fd.fd(), &etat) != 0 || !S_ISREG(etat.st_mode)) return nonLu();
  Analyse analyse;
  if (static_cast<std::uintmax_t>(etat.st_size) <= tableauOctetsAuPlus) {
    const auto texte = lireTout(fd.fd());
    if (!texte) return nonLu();
    analyse = analyserTableau(*texte);
  }
  if (analyse.verdict == Analyse::Verdict::valide) {
    return TableauCharge{EtatTableau::lu, std::move(analyse.instances), {}, true};
  }

  struct stat sousCeNom {};
  if (fstatat(dossier.fd(), nom.c_str(), &sousCeNom, 0) != 0 || sousCeNom.st_dev != etat.st_dev ||
      sousCeNom.st_ino != etat.st_ino) {
    return std::nullopt;
  }
  const bool futur = analyse.verdict == Analyse::Verdict::futur;
  const auto ailleurs = mettreDeCote(dossier.fd(), nom, futur ? "futur" : "endommage", maintenant);
  if (!ailleurs) {
    return illisible(
        "Le tableau enregistré " + cite(fichier) +
        (futur ? " vient d’une version plus récente de bureau-widgets" : " est illisible") +
        " et ne peut pas être mis de côté : le bureau repart vide et ne "
        "l’enregistrera pas.");
  }
  return TableauCharge{
      EtatTableau::misDeCote,
      {},
      (futur ? "Le tableau enregistré vient d’une version plus récente de bureau-widgets"
             : "Le tableau enregistré est illisible") +
          std::string(" ; il est mis de côté sous ") +
          cite(fs::path(fichier).replace_filename(*ailleurs)) + " et le bureau repart vide.",
      true};
}

}  // namespace

TableauCharge chargerTableau(const fs::path& fichier,
                             std::chrono::system_clock::time_point maintenant) {
  for (int essai = 0; essai < 3; ++essai) {
    if (auto charge = chargerUneFois(fichier, maintenant)) return std::move(*charge);
  }
  return {EtatTableau::illisible,
          {},
          "Le tableau enregistré " + cite(fichier) +
              " change sans cesse : le bureau repart vide et ne l’enregistrera pas.",
          false};
}

std::optional<std::string> enregistrerTableau(const fs::path& fichier,
                                              const std::vector<Instance>& instances) {
  const auto echec = "Le tableau ne peut pas être enregistré dans " + cite(fichier) + ".";
  const auto nom = fichier.filename().string();
  if (nom.empty() || nom == "." || nom == "..") return echec;
  const auto parent = fichier.parent_path().empty() ? fs::path(".") : fichier.parent_path();
  if (!creerDossiers(parent)) return echec;
  const plateforme::Descripteur dossier{open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dossier.fd() >= 0) plateforme::retirerProvisoiresPerimes(dossier.fd(), nom, provisoirePerime);
  if (dossier.fd() < 0 ||
      !plateforme::ecrireDans(dossier.fd(), nom, ecrireTableau(instances), {0600, true})) {
    return echec;
  }
  return std::nullopt;
}

}  // namespace bureau
