#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bac_a_sable.hpp"

namespace plateforme {

// What one extension may cost its host. Past any of these the extension is killed and reaped,
// and the host says which bound it crossed.
struct Bornes {
  std::chrono::milliseconds reponse{5000};  // to answer one request
  std::size_t ligne = 16 * 1024 * 1024;     // bytes of one answer line
  // Its address space, in bytes; not applied to an instrumented build, whose sanitizer reserves
  // terabytes of address space it never uses.
  std::uint64_t memoire = std::uint64_t{1} << 30;
  std::uint64_t processeur = 60;  // seconds of processor time, over the whole session
};

// How deep an answer may nest: more than any view builds, little enough to walk recursively.
inline constexpr int profondeurReponse = 512;

// The extension, started in its sandbox at the first request and kept for the next ones, as the
// real host keeps an extension alive while it needs it. Each request carries an "id" that its
// answer must repeat, so an answer to another request is never taken for this one's. If the
// extension dies, the next request starts a new one, and a request in flight is sent once more;
// a second death is reported. Every failure throws `Impossible` with its French sentence.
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

 private:
  enum class Issue { reponse, morte };
  void demarrer();
  Issue echanger(const std::string& ligne, std::string& reponse);
  [[noreturn]] void arreter(const std::string& phrase);
  std::string fin();

  BacASable bac_;
  Bornes bornes_;
  std::optional<Processus> extension_;
  std::string lu_;       // read from the extension, not yet taken as an answer
  std::string erreurs_;  // the start of what it wrote on its error output
  std::string statut_;   // what bwrap wrote on its status pipe
  std::int64_t prochain_ = 1;
  int demarrages_ = 0;
};

}  // namespace plateforme
