#include "bureau/service.hpp"

#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace bureau {
namespace {
using Horloge = std::chrono::steady_clock;
}  // namespace

Service::Service(plateforme::BacASable bac, plateforme::Bornes bornes)
    : bac_(std::move(bac)),
      bornes_(bornes),
      signal_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      reveil_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      fil_([this] { servir(); }) {}

Service::~Service() {
  {
    std::lock_guard garde(verrou_);
    fini_ = true;
    aFaire_.vider();
  }
  reveiller();
  fil_.join();
}

void Service::demander(nlohmann::ordered_json requete, std::function<void(Reponse)> rappel,
                       Attente attente) {
  ajouter(
      std::move(requete),
      [rappel = std::move(rappel)](Reponse reponse) {
        auto garde = std::make_shared<Reponse>(std::move(reponse));
        return std::function<void()>([rappel, garde] { rappel(std::move(*garde)); });
      },
      std::move(attente));
}

void Service::ajouter(nlohmann::ordered_json requete, Traitement traiter, Attente attente) {
  {
    std::lock_guard garde(verrou_);
    aFaire_.ajouter({std::move(requete), std::nullopt, std::move(traiter)}, std::move(attente));
  }
  reveiller();
}

void Service::changerDossier(std::optional<std::filesystem::path> dossier) {
  {
    std::lock_guard garde(verrou_);
    aFaire_.ajouter({std::nullopt, std::move(dossier), {}}, {});
  }
  reveiller();
}

void Service::reveiller() {
  const std::uint64_t un = 1;
  [[maybe_unused]] const auto ecrit = write(reveil_.fd(), &un, sizeof un);
}

// What the board's thread is to call, handed to it.
void Service::rendre(std::function<void()> fait) {
  {
    std::lock_guard garde(verrou_);
    faits_.push_back(std::move(fait));
  }
  const std::uint64_t un = 1;
  [[maybe_unused]] const auto ecrit = write(signal_.fd(), &un, sizeof un);
}

void Service::distribuer() {
  std::uint64_t compte = 0;
  [[maybe_unused]] const auto lu = read(signal_.fd(), &compte, sizeof compte);
  std::deque<std::function<void()>> faits;
  {
    std::lock_guard garde(verrou_);
    faits.swap(faits_);
  }
  for (auto& fait : faits) fait();
}

// The session lives and dies on this thread: the extension it starts is killed when the thread
// that started it ends, so it must be this long-lived one.
void Service::servir() {
  std::optional<plateforme::Session> session;
  // A pause after an excess of processor time outlives the session that saw it.
  std::optional<plateforme::Session::Pause> pause;
  Horloge::time_point demarree;
  for (;;) {
    std::optional<Travail> prise;
    {
      std::lock_guard garde(verrou_);
      if (fini_) return;
      prise = aFaire_.prendre();
    }
    if (!prise) {
      // Nothing to do: asleep until work comes or the extension ends.
      std::array<pollfd, 2> attente{
          {{reveil_.fd(), POLLIN, 0}, {session ? session->descripteurFin() : -1, POLLIN, 0}}};
      if (poll(attente.data(), attente.size(), -1) <= 0) continue;
      if (attente[0].revents != 0) {
        std::uint64_t compte = 0;
        [[maybe_unused]] const auto lu = read(reveil_.fd(), &compte, sizeof compte);
      }
      if (attente[1].revents != 0) {
        std::optional<std::string> phrase;
        try {
          phrase = session->constaterFin();
        } catch (const plateforme::Impossible& impossible) {
          phrase = impossible.phrase;
        }
        if (phrase)
          rendre([this, phrase = std::move(*phrase)] {
            if (arret_) arret_(phrase);
          });
      }
      continue;
    }
    auto travail = std::move(*prise);
    if (!travail.requete) {
      bac_.dossierPartage = std::move(travail.dossier);
      if (session) pause = session->pause();
      session.reset();
      continue;
    }
    Reponse reponse;
    try {
      // An extension's processor time is bounded over its whole life: a board that runs for
      // weeks starts a new one now and then rather than see it killed at the bound.
      if (session && Horloge::now() - demarree > dureeDeVie) {
        pause = session->pause();
        session.reset();
      }
      if (!session) {
        session.emplace(bac_, bornes_);
        if (pause) session->reprendre(*pause);
        demarree = Horloge::now();
      }
      reponse = plateforme::interroger(*session, *travail.requete);
    } catch (const plateforme::Impossible& impossible) {
      reponse = impossible.phrase;
    } catch (const nlohmann::json::exception&) {
      reponse = std::string("La réponse de l’extension n’a pas la forme attendue.");
    } catch (const std::bad_alloc&) {
      reponse = std::string("La mémoire a manqué.");
    } catch (const std::exception&) {
      reponse = std::string("Une erreur inattendue a interrompu la requête.");
    }
    std::function<void()> fait;
    try {
      fait = travail.traiter(std::move(reponse));
    } catch (const std::exception&) {
      // Reading the answer failed (memory ran out): the board hears of it as of any failure.
      fait = travail.traiter(std::string("La mémoire a manqué."));
    }
    // The request's own copy goes now: the answer's text is read, and nothing of it is kept.
    travail = {};
    // What reading it took goes back to the system, rather than stay with the board: the next
    // answer may be far smaller.
    malloc_trim(0);
    rendre(std::move(fait));
  }
}

}  // namespace bureau
