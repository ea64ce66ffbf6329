#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plateforme/bac_a_sable.hpp"
#include "plateforme/groupe.hpp"

namespace plateforme {

// What one extension may cost its host. Past any of these the extension is killed and reaped,
// and the host says which bound it crossed.
struct Bornes {
  std::chrono::milliseconds reponse{5000};  // to answer one request
  std::size_t ligne = 16 * 1024 * 1024;     // bytes of one answer line
  // Its address space, in bytes; not applied to an instrumented build, whose sanitizer reserves
  // terabytes of address space it never uses.
  std::uint64_t memoire = std::uint64_t{1} << 30;
  // Seconds of processor time of each extension started; past it, no second try, and no new
  // extension before `pause` has passed (doubled at each new excess).
  std::uint64_t processeur = 60;
  std::chrono::minutes pause{10};
  // Threads and processes of one extension.
  int taches = 64;
  // Its share of the processor where a control group bounds it, in hundredths of one core.
  int partProcesseur = 100;
};

// An extension killed for processor time is not started again yet: the sentence, the same as the
// one that reported the excess, says when.
struct EnPause : Impossible {};

// What one answer may hold: far more than any view or timeline needs, little enough that it is
// parsed and held quickly, and walked recursively without risk.
inline constexpr int profondeurReponse = 512;              // levels of nesting
inline constexpr std::size_t clesParObjet = 64;            // keys in one object
inline constexpr std::size_t valeursParReponse = 1000000;  // values in all

// Why an answer line is refused before it is parsed, past one of those bounds; absent when it
// stays within them. One pass over the bytes, whatever they hold.
std::optional<std::string> formeRefusee(std::string_view ligne);

// The extension, started in its sandbox at the first request and kept for the next ones, as the
// real host keeps an extension alive while it needs it. Each request carries an "id" that its
// answer must repeat, so an answer to another request is never taken for this one's. If the
// extension dies, the next request starts a new one, and a request in flight is sent once more
// (with its full time again); a second death, or a bound crossed, is reported. Every failure throws
// `Impossible` with its French sentence.
class Session {
 public:
  Session(BacASable bac, Bornes bornes);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The extension's answer to `requete` (an object), without its "id".
  nlohmann::ordered_json demander(nlohmann::ordered_json requete);

  // How many extensions this session has started so far.
  int demarrages() const { return demarrages_; }

  // Readable once the running extension has ended (a pidfd); -1 when none runs or the system
  // cannot say. Watched between requests, so that a dead extension is reaped at once.
  int descripteurFin() const { return fin_.fd(); }
  // The extension that ended between requests, reaped: the sentence that says how, and that the
  // next request starts a new one; absent while it still runs.
  std::optional<std::string> constaterFin();

  // The pause after an excess of processor time, handed from a session to the one that replaces
  // it, so that a new session neither cuts it short nor restarts its doubling.
  struct Pause {
    std::optional<std::chrono::steady_clock::time_point> reprise;
    std::chrono::minutes prochaine;
    std::string phrase;  // the sentence that says until when
  };
  const Pause& pause() const { return pause_; }
  void reprendre(Pause pause) { pause_ = std::move(pause); }

 private:
  enum class Issue { reponse, morte };
  struct Fin {
    std::string phrase;
    bool borne;  // a bound was crossed: no second try
    int code;    // as `attendre` says it
  };
  void demarrer();
  Issue echanger(const std::string& ligne, std::string& reponse);
  [[noreturn]] void arreter(const std::string& phrase);
  Fin fin();

  BacASable bac_;
  Bornes bornes_;
  std::optional<Processus> extension_;
  Descripteur fin_;               // the extension's pidfd, readable once it has ended
  std::optional<Groupe> groupe_;  // the extension's control group, where there is one
  bool enPortee_ = false;         // started in a scope of the user's manager
  bool porteeEssayee_ = false;    // and that failed once: not asked again
  Pause pause_;
  std::chrono::steady_clock::time_point demarreeLe_;  // when the extension was started
  std::string lu_;       // read from the extension, not yet taken as an answer
  std::string erreurs_;  // the start of what it wrote on its error output
  std::string statut_;   // what bwrap wrote on its status pipe
  std::int64_t prochain_ = 1;
  int demarrages_ = 0;
};

// The answer to `requete`, or `Impossible` with the extension's own sentence when it refused it
// (an answer holding "erreur").
nlohmann::ordered_json interroger(Session& session, const nlohmann::ordered_json& requete);

}  // namespace plateforme
