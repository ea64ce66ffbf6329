#pragma once

// The board's one extension, served on a thread of its own so that a slow or dying extension
// never freezes the window: requests wait their turn and are sent one at a time; each answer is
// read on that thread too, then handed back on the board's thread, which watches
// `descripteur()` and then calls `distribuer()`. The extension is started at the first request
// and again after it dies (`plateforme::Session`); one that dies between requests is reaped at
// once, and the board told how.

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "plateforme/bac_a_sable.hpp"
#include "plateforme/session.hpp"

namespace bureau {

// The extension's answer, or the French sentence saying why there is none.
using Reponse = std::variant<nlohmann::ordered_json, std::string>;

// How long one extension serves the board before the next request starts a new one.
inline constexpr std::chrono::hours dureeDeVie{6};

// How a request waits for its turn. One with a key replaces the request of that key still
// waiting, which is then never sent nor answered: the newest wins, and a preview asked again and
// again waits once. A preview waits behind every request of the board's own widgets.
struct Attente {
  std::string cle;  // empty: none
  bool apercu = false;
};

// The requests waiting, in the order they are served (`Attente`).
template <class T>
class FileDAttente {
 public:
  void ajouter(T element, Attente attente) {
    if (!attente.cle.empty()) {
      std::erase_if(places_, [&](const Place& p) { return p.attente.cle == attente.cle; });
    }
    places_.push_back({std::move(element), std::move(attente)});
  }
  // The board's own first, in order; then the previews, in order.
  std::optional<T> prendre() {
    auto suivante = std::find_if(places_.begin(), places_.end(),
                                 [](const Place& p) { return !p.attente.apercu; });
    if (suivante == places_.end()) suivante = places_.begin();
    if (suivante == places_.end()) return std::nullopt;
    auto element = std::move(suivante->element);
    places_.erase(suivante);
    return element;
  }
  bool vide() const { return places_.empty(); }
  void vider() { places_.clear(); }

 private:
  struct Place {
    T element;
    Attente attente;
  };
  std::deque<Place> places_;
};

class Service {
 public:
  Service(plateforme::BacASable bac, plateforme::Bornes bornes);
  // Waits for the request being served, drops the others, and closes the extension.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // `rappel` gets the answer on the board's thread.
  void demander(nlohmann::ordered_json requete, std::function<void(Reponse)> rappel,
                Attente attente = {});

  // The answer read by `lire` on the service's thread, so that the window never waits for a
  // large one; `rappel` gets what it made, on the board's thread. `lire` must not hold on to
  // the board: it may run after the board is gone.
  template <class Lu>
  void demander(nlohmann::ordered_json requete, std::function<Lu(Reponse)> lire,
                std::function<void(Lu)> rappel, Attente attente = {}) {
    ajouter(
        std::move(requete),
        [lire = std::move(lire), rappel = std::move(rappel)](Reponse reponse) {
          // Held by pointer: what is read may be a value that cannot be copied.
          auto lu = std::make_shared<Lu>(lire(std::move(reponse)));
          return std::function<void()>([rappel, lu] { rappel(std::move(*lu)); });
        },
        std::move(attente));
  }

  // The shared folder to mount from the next request on (absent: none), for a folder that
  // appeared or was replaced since the extension started: a new extension is started for it.
  void changerDossier(std::optional<std::filesystem::path> dossier);

  // `arret` hears, on the board's thread, the sentence saying how an extension ended between
  // requests; empty: nobody.
  void surArret(std::function<void(const std::string&)> arret) { arret_ = std::move(arret); }

  // Readable while answers wait to be handed back.
  int descripteur() const { return signal_.fd(); }
  // Calls the callbacks of the answers that came, on the caller's thread.
  void distribuer();

 private:
  // What the service's thread does with an answer: the callback to call on the board's.
  using Traitement = std::function<std::function<void()>(Reponse)>;
  struct Travail {
    std::optional<nlohmann::ordered_json> requete;  // absent: the folder changes
    std::optional<std::filesystem::path> dossier;
    Traitement traiter;
  };
  void ajouter(nlohmann::ordered_json requete, Traitement traiter, Attente attente);
  void servir();
  void reveiller();
  void rendre(std::function<void()> fait);

  plateforme::BacASable bac_;
  plateforme::Bornes bornes_;
  plateforme::Descripteur signal_;
  plateforme::Descripteur reveil_;  // readable when work came for the service's thread
  std::function<void(const std::string&)> arret_;  // used on the board's thread only
  std::mutex verrou_;
  FileDAttente<Travail> aFaire_;
  std::deque<std::function<void()>> faits_;
  bool fini_ = false;
  std::thread fil_;
};

}  // namespace bureau
