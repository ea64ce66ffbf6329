#pragma once

// The board's one extension, served on a thread of its own so that a slow or dying extension
// never freezes the window: requests wait their turn and are sent one at a time; each answer is
// handed back on the board's thread, which watches `descripteur()` and then calls `distribuer()`.
// The extension is started at the first request and again after it dies (`plateforme::Session`).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/bac_a_sable.hpp"
#include "platform/session.hpp"

namespace bureau {

// The extension's answer, or the French sentence saying why there is none.
using Reponse = std::variant<nlohmann::ordered_json, std::string>;

// How long one extension serves the board before the next request starts a new one.
inline constexpr std::chrono::hours dureeDeVie{6};

class Service {
 public:
  Service(plateforme::BacASable bac, plateforme::Bornes bornes);
  // Waits for the request being served, drops the others, and closes the extension.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  void demander(nlohmann::ordered_json requete, std::function<void(Reponse)> rappel);

  // The shared folder to mount from the next request on (absent: none), for a folder that
  // appeared or was replaced since the extension started: a new extension is started for it.
  void changerDossier(std::optional<std::filesystem::path> dossier);

  // Readable while answers wait to be handed back.
  int descripteur() const { return signal_.fd(); }
  // Calls the callbacks of the answers that came, on the caller's thread.
  void distribuer();

 private:
  struct Travail {
    std::optional<nlohmann::ordered_json> requete;  // absent: the folder changes
    std::optional<std::filesystem::path> dossier;
    std::function<void(Reponse)> rappel;
  };
  struct Fait {
    std::function<void(Reponse)> rappel;
    Reponse reponse;
  };
  void servir();

  plateforme::BacASable bac_;
  plateforme::Bornes bornes_;
  plateforme::Descripteur signal_;
  std::mutex verrou_;
  std::condition_variable attente_;
  std::deque<Travail> aFaire_;
  std::deque<Fait> faits_;
  bool fini_ = false;
  std::thread fil_;
};

}  // namespace bureau
