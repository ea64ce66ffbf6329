#include "plateforme/session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/printable.hpp"

namespace plateforme {
namespace {

using Json = nlohmann::ordered_json;
using Horloge = std::chrono::steady_clock;

// What an extension writes on its error output is kept for the report, up to this many bytes.
constexpr std::size_t erreursGardees = 4096;

void nonBloquant(const Descripteur& fd) {
  if (fd) fcntl(fd.fd(), F_SETFL, fcntl(fd.fd(), F_GETFL) | O_NONBLOCK);
}

// One read of what is there, keeping `cible` to `garder` bytes; false at the end of the stream
// (or on an error that ends it). One read only, so that a flood cannot keep the host here.
bool lireUneFois(int fd, std::string& cible, std::size_t garder) {
  char tampon[65536];
  const auto n = read(fd, tampon, sizeof tampon);
  if (n > 0) {
    const auto place = garder - std::min(garder, cible.size());
    cible.append(tampon, std::min(static_cast<std::size_t>(n), place));
    return true;
  }
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

// Reads a stream to its end, or until `delai` has passed; true if it ended.
bool lireJusquAuBout(const Descripteur& fd, std::string& cible, std::size_t garder,
                     std::chrono::milliseconds delai) {
  if (!fd) return true;
  const auto limite = Horloge::now() + delai;
  for (;;) {
    const auto reste =
        std::chrono::ceil<std::chrono::milliseconds>(limite - Horloge::now()).count();
    if (reste <= 0) return false;
    pollfd flux{fd.fd(), POLLIN, 0};
    if (poll(&flux, 1, static_cast<int>(reste)) < 0 && errno != EINTR) return true;
    if (flux.revents != 0 && !lireUneFois(fd.fd(), cible, garder)) return true;
  }
}

// A limit never above what this process may already use: a host started under tighter limits
// passes them on rather than fail to raise them.
Limite limite(int ressource, rlim_t souple, rlim_t dure) {
  rlimit actuelle{};
  if (getrlimit(ressource, &actuelle) == 0 && actuelle.rlim_max != RLIM_INFINITY) {
    dure = std::min(dure, actuelle.rlim_max);
    souple = std::min(souple, dure);
  }
  return {ressource, souple, dure};
}

std::string duree(std::chrono::milliseconds delai) {
  if (delai.count() % 1000 == 0) return std::to_string(delai.count() / 1000) + " s";
  return std::to_string(delai.count()) + " ms";
}

std::string taille(std::size_t octets) {
  if (octets % (1024 * 1024) == 0) return std::to_string(octets / (1024 * 1024)) + " Mio";
  return std::to_string(octets) + " octets";
}

// A write that reports a closed pipe as EPIPE, whatever this process does with SIGPIPE.
ssize_t ecrireSansSigpipe(int fd, const char* donnees, std::size_t taille) {
  sigset_t sigpipe, avant;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &sigpipe, &avant);
  const auto n = write(fd, donnees, taille);
  const int erreur = errno;
  if (n < 0 && erreur == EPIPE) {
    const timespec aussitot{0, 0};
    while (sigtimedwait(&sigpipe, nullptr, &aussitot) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  errno = erreur;
  return n;
}

// An instant as the user reads it after "à partir": "de 20 h 15", "du 18/12 à 20 h 15".
std::string heureDe(std::chrono::system_clock::time_point instant) {
  const auto secondes = std::chrono::system_clock::to_time_t(instant);
  const auto maintenant = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  tm quand{}, aujourdhui{};
  localtime_r(&secondes, &quand);
  localtime_r(&maintenant, &aujourdhui);
  char texte[64];
  if (quand.tm_yday == aujourdhui.tm_yday && quand.tm_year == aujourdhui.tm_year) {
    std::strftime(texte, sizeof texte, "%H h %M", &quand);
  } else {
    std::strftime(texte, sizeof texte, "%d/%m à %H h %M", &quand);
    return std::string("du ") + texte;
  }
  return std::string("de ") + texte;
}

// Threads of every process of a user, as /proc shows them now.
long tachesDe(uid_t uid) {
  long taches = 0;
  std::error_code erreur;
  for (const auto& entree : std::filesystem::directory_iterator("/proc", erreur)) {
    const auto nom = entree.path().filename().string();
    if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statut(entree.path() / "status");
    bool sien = false;
    long fils = 0;
    for (std::string ligne; std::getline(statut, ligne);) {
      if (ligne.starts_with("Uid:")) sien = std::stol(ligne.substr(4)) == static_cast<long>(uid);
      if (ligne.starts_with("Threads:")) fils = std::stol(ligne.substr(8));
    }
    if (sien) taches += fils;
  }
  return taches;
}

std::string detail(std::string texte) {
  while (!texte.empty() && (texte.back() == '\n' || texte.back() == ' ')) texte.pop_back();
  return texte.empty() ? "." : " : " + host::printable(texte) + ".";
}

}  // namespace

// What an answer may hold before it is even parsed: checked in one pass over the bytes, so that
// no shape of answer can make parsing slow or large (an ordered object looks each key up among
// the previous ones; every value costs tens of bytes in memory).
std::optional<std::string> formeRefusee(std::string_view ligne) {
  struct Ouvert {
    bool objet;
    std::size_t membres;
  };
  std::vector<Ouvert> ouverts;
  std::size_t valeurs = 0;
  bool texte = false, echappe = false;
  for (const char c : ligne) {
    if (texte) {
      if (echappe)
        echappe = false;
      else if (c == '\\')
        echappe = true;
      else if (c == '"')
        texte = false;
      continue;
    }
    switch (c) {
      case '"':
        texte = true;
        break;
      case '{':
      case '[':
        if (ouverts.size() >= static_cast<std::size_t>(profondeurReponse)) {
          return "s’imbrique sur plus de " + std::to_string(profondeurReponse) + " niveaux";
        }
        ouverts.push_back({c == '{', 0});
        ++valeurs;
        break;
      case '}':
      case ']':
        if (!ouverts.empty()) ouverts.pop_back();
        break;
      case ',':
        ++valeurs;
        if (!ouverts.empty() && ouverts.back().objet && ++ouverts.back().membres >= clesParObjet) {
          return "a plus de " + std::to_string(clesParObjet) + " clés dans un même objet";
        }
        break;
      default:
        break;
    }
    if (valeurs > valeursParReponse) {
      return "compte plus de " + std::to_string(valeursParReponse) + " valeurs";
    }
  }
  return std::nullopt;
}

Session::Session(BacASable bac, Bornes bornes)
    : bac_(std::move(bac)), bornes_(bornes), pause_{std::nullopt, bornes.pause, {}} {}

Session::~Session() {
  if (!extension_) return;
  // The end of its input tells the extension to stop; it is given a moment, then killed.
  extension_->entree = Descripteur{};
  std::string ignore;
  lireJusquAuBout(extension_->sortie, ignore, 0, std::chrono::milliseconds{200});
  kill(extension_->pid, SIGKILL);
  attendre(extension_->pid);
}

void Session::demarrer() {
  if (pause_.reprise && Horloge::now() < *pause_.reprise) throw EnPause{{pause_.phrase}};
  lu_.clear();
  erreurs_.clear();
  statut_.clear();
  groupe_.reset();
  auto commande = commandeBwrap(bac_, {bac_.programme.string()});
  // Processor time: SIGXCPU at the bound, which says which bound it was, SIGKILL a second later
  // for an extension that ignores it. No core file: it would be left behind. Few queued signals
  // and descriptors: signals count against its user's quota, and each pipe or terminal against
  // kernel memory and pools the whole machine shares.
  commande.limites = {limite(RLIMIT_CPU, bornes_.processeur, bornes_.processeur + 1),
                      limite(RLIMIT_CORE, 0, 0), limite(RLIMIT_SIGPENDING, 64, 64),
                      limite(RLIMIT_MSGQUEUE, 0, 0), limite(RLIMIT_NOFILE, 128, 128)};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  commande.limites.push_back(limite(RLIMIT_AS, bornes_.memoire, bornes_.memoire));
#endif
  // Everything it holds, its tasks and its share of the processor, in a group of its own where
  // the platform offers one; else its tasks alone, counted with its user's.
  groupe_ = Groupe::creer({bornes_.memoire, bornes_.taches, bornes_.partProcesseur});
  enPortee_ = false;
  const auto portee =
      porteeEssayee_
          ? std::nullopt
          : porteeDuGestionnaire({bornes_.memoire, bornes_.taches, bornes_.partProcesseur});
  if (groupe_) {
    commande.groupes = groupe_->adhesions();
  } else if (portee) {
    // The scope's manager adds its own variables to the environment it is given: bwrap starts
    // with none, through env.
    if (const auto bwrap = programmeDuChemin("bwrap")) commande.arguments.front() = bwrap->string();
    if (const auto env = programmeDuChemin("env")) {
      commande.arguments.insert(commande.arguments.begin(), {env->string(), "-i"});
    }
    auto prefixe = portee->prefixe;
    if (commande.compte) {
      // The manager takes the program's identity once the scope is made, which root alone may
      // ask for.
      prefixe.insert(prefixe.end() - 1, {"--uid=" + std::to_string(commande.compte->uid),
                                         "--gid=" + std::to_string(commande.compte->gid)});
      commande.compte.reset();
    }
    commande.arguments.insert(commande.arguments.begin(), prefixe.begin(), prefixe.end());
    commande.environnement = portee->environnement;
    enPortee_ = true;
  } else {
    const auto deja = tachesDe(uidDuProgramme());
    const auto taches = static_cast<rlim_t>(deja + bornes_.taches);
    commande.limites.push_back(limite(RLIMIT_NPROC, taches, taches));
  }
  extension_ = lancer(std::move(commande), true);
  demarreeLe_ = Horloge::now();
  if (!extension_) {
    throw Impossible{
        "Impossible de lancer bubblewrap (bwrap), sans lequel l’extension ne tourne pas."};
  }
  ++demarrages_;
  fin_ = Descripteur(static_cast<int>(syscall(SYS_pidfd_open, extension_->pid, 0)));
  for (const auto* fd :
       {&extension_->entree, &extension_->sortie, &extension_->erreurs, &extension_->statut}) {
    nonBloquant(*fd);
  }
}

// Sends one line and waits for one line back, within the bounds. `morte` when the extension
// ended first.
Session::Issue Session::echanger(const std::string& ligne, std::string& reponse) {
  const auto limite = Horloge::now() + bornes_.reponse;
  std::size_t ecrits = 0, examines = 0;
  bool erreursOuvertes = true, statutOuvert = static_cast<bool>(extension_->statut);
  for (;;) {
    if (const auto fin = lu_.find('\n', examines); fin != std::string::npos) {
      if (fin > bornes_.ligne) {
        arreter("La réponse de l’extension dépasse " + taille(bornes_.ligne) + ".");
      }
      reponse = lu_.substr(0, fin);
      lu_.erase(0, fin + 1);
      return Issue::reponse;
    }
    examines = lu_.size();
    if (lu_.size() > bornes_.ligne) {
      arreter("La réponse de l’extension dépasse " + taille(bornes_.ligne) + ".");
    }
    const auto reste =
        std::chrono::ceil<std::chrono::milliseconds>(limite - Horloge::now()).count();
    if (reste <= 0) arreter("L’extension n’a pas répondu en " + duree(bornes_.reponse) + ".");

    const bool aEcrire = ecrits < ligne.size() && extension_->entree;
    std::array<pollfd, 4> flux{{
        {extension_->sortie.fd(), POLLIN, 0},
        {erreursOuvertes ? extension_->erreurs.fd() : -1, POLLIN, 0},
        {statutOuvert ? extension_->statut.fd() : -1, POLLIN, 0},
        {aEcrire ? extension_->entree.fd() : -1, POLLOUT, 0},
    }};
    if (poll(flux.data(), flux.size(), static_cast<int>(std::min<long long>(reste, 60000))) < 0 &&
        errno != EINTR) {
      return Issue::morte;
    }
    if (flux[3].revents != 0) {
      const auto n =
          ecrireSansSigpipe(extension_->entree.fd(), ligne.data() + ecrits, ligne.size() - ecrits);
      if (n > 0) {
        ecrits += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // It no longer reads: its answer, or its end, will tell what happened.
        extension_->entree = Descripteur{};
      }
    }
    if (flux[1].revents != 0) erreursOuvertes = lireUneFois(flux[1].fd, erreurs_, erreursGardees);
    if (flux[2].revents != 0) statutOuvert = lireUneFois(flux[2].fd, statut_, erreursGardees);
    // The line and one read past it are kept: an extension writes nothing ahead of a request.
    if (flux[0].revents != 0 && !lireUneFois(flux[0].fd, lu_, bornes_.ligne + 1 + 65536) &&
        lu_.find('\n', examines) == std::string::npos) {
      return Issue::morte;
    }
  }
}

// Kills the extension, reaps it, and reports.
void Session::arreter(const std::string& phrase) {
  kill(extension_->pid, SIGKILL);
  attendre(extension_->pid);
  extension_.reset();
  fin_ = Descripteur{};
  groupe_.reset();
  throw Impossible{phrase};
}

// The extension has ended or closed its output: made sure of, reaped, and told in a sentence.
// Throws at once for a sandbox that could not be set up, which no second try would mend.
Session::Fin Session::fin() {
  // bwrap closes its status pipe as it exits, after saying whether it had started the
  // extension; one that lingers is killed.
  const bool sortie =
      lireJusquAuBout(extension_->statut, statut_, erreursGardees, std::chrono::milliseconds{1000});
  if (!sortie) kill(extension_->pid, SIGKILL);
  const auto vecu = Horloge::now() - demarreeLe_;
  std::chrono::microseconds processeur{};
  const int code = attendre(extension_->pid, &processeur);
  lireJusquAuBout(extension_->erreurs, erreurs_, erreursGardees, std::chrono::milliseconds{100});
  extension_.reset();
  fin_ = Descripteur{};
  const bool memoire = groupe_ && groupe_->memoireEpuisee();
  groupe_.reset();
  if (sortie && !lance(statut_) && enPortee_) {
    // The manager would not make the scope: the next start goes without it.
    porteeEssayee_ = true;
    return {"Le gestionnaire de services n’a pas lancé l’extension" + detail(erreurs_), false,
            code};
  }
  if (sortie && !lance(statut_)) {
    throw Impossible{"Le bac à sable de l’extension n’a pas pu être mis en place" +
                     detail(erreurs_)};
  }
  if (memoire) {
    return {"L’extension a dépassé sa mémoire (" + taille(bornes_.memoire) + ").", true, code};
  }
  // Its bound, however it ended: killed by SIGXCPU; by the kernel's SIGKILL a second later for
  // ignoring it (one this host did not send, after at least that long); or ending on its own
  // when told, its time counted where bwrap reaped it.
  const auto borne = std::chrono::seconds(bornes_.processeur);
  if (code == 128 + SIGXCPU || processeur >= borne ||
      (code == 128 + SIGKILL && sortie && vecu >= borne)) {
    // A new extension would burn as much: not before a pause, longer at each excess.
    // Every refusal until then says the same sentence, so that a journal says it once.
    pause_.reprise = Horloge::now() + pause_.prochaine;
    pause_.phrase = "L’extension a dépassé son temps de processeur (" +
                    std::to_string(bornes_.processeur) +
                    " s) : elle ne sera relancée qu’à partir " +
                    heureDe(std::chrono::system_clock::now() + pause_.prochaine) + ".";
    pause_.prochaine *= 2;
    return {pause_.phrase, true, code};
  }
  if (code > 128) {
    const char* nom = sigabbrev_np(code - 128);
    return {"L’extension a été arrêtée par le signal " + std::to_string(code - 128) +
                (nom ? std::string(" (SIG") + nom + ")" : "") + detail(erreurs_),
            false, code};
  }
  if (code != 0) {
    return {"L’extension s’est arrêtée en erreur (code " + std::to_string(code) + ")" +
                detail(erreurs_),
            false, code};
  }
  return {"L’extension s’est arrêtée sans répondre" + detail(erreurs_), false, code};
}

Json Session::demander(Json requete) {
  const auto id = prochain_++;
  requete["id"] = id;
  const auto ligne = requete.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  for (int essai = 0;; ++essai) {
    if (!extension_) demarrer();
    std::string reponse;
    if (echanger(ligne, reponse) == Issue::morte) {
      auto finie = fin();
      if (essai == 0 && !finie.borne) continue;
      throw Impossible{std::move(finie.phrase)};
    }
    if (const auto refus = formeRefusee(reponse))
      arreter("La réponse de l’extension " + *refus + ".");
    auto lue = Json::parse(reponse, nullptr, false);
    if (lue.is_discarded() || !lue.is_object()) {
      arreter("L’extension a répondu autre chose qu’un objet JSON.");
    }
    const auto repondue = lue.find("id");
    if (repondue == lue.end() || !repondue->is_number_integer()) {
      arreter("La réponse de l’extension ne dit pas à quelle requête elle répond.");
    }
    if (*repondue != id) {
      arreter("L’extension a répondu dans le désordre : à la requête " + repondue->dump() +
              " quand la " + std::to_string(id) + " attendait.");
    }
    lue.erase(repondue);
    return lue;
  }
}

std::optional<std::string> Session::constaterFin() {
  if (!extension_ || !fin_) return std::nullopt;
  pollfd finie{fin_.fd(), POLLIN, 0};
  if (poll(&finie, 1, 0) != 1) return std::nullopt;
  const auto [phrase, borne, code] = fin();
  // A bound crossed says itself what comes next.
  if (borne) return phrase;
  std::string cause = "code de sortie " + std::to_string(code);
  if (code > 128) {
    const char* nom = sigabbrev_np(code - 128);
    cause = "signal " + std::to_string(code - 128) + (nom ? std::string(", SIG") + nom : "");
  }
  return "L’extension s’est arrêtée (" + cause + ") ; elle sera relancée à la prochaine demande.";
}

Json interroger(Session& session, const Json& requete) {
  auto reponse = session.demander(requete);
  if (const auto erreur = reponse.find("erreur"); erreur != reponse.end()) {
    throw Impossible{erreur->is_string() ? host::printable(erreur->get<std::string>())
                                         : "L’extension a refusé la requête."};
  }
  return reponse;
}

}  // namespace plateforme
