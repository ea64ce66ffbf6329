#include "bureau/service.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace bureau {
namespace {
using Horloge = std::chrono::steady_clock;
}  // namespace

Service::Service(plateforme::BacASable bac, plateforme::Bornes bornes)
    : bac_(std::move(bac)),
      bornes_(bornes),
      signal_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      fil_([this] { servir(); }) {}

Service::~Service() {
  {
    std::lock_guard garde(verrou_);
    fini_ = true;
    aFaire_.clear();
  }
  attente_.notify_one();
  fil_.join();
}

void Service::demander(nlohmann::ordered_json requete, std::function<void(Reponse)> rappel) {
  {
    std::lock_guard garde(verrou_);
    aFaire_.push_back({std::move(requete), std::nullopt, std::move(rappel)});
  }
  attente_.notify_one();
}

void Service::changerDossier(std::optional<std::filesystem::path> dossier) {
  {
    std::lock_guard garde(verrou_);
    aFaire_.push_back({std::nullopt, std::move(dossier), {}});
  }
  attente_.notify_one();
}

void Service::distribuer() {
  std::uint64_t compte = 0;
  [[maybe_unused]] const auto lu = read(signal_.fd(), &compte, sizeof compte);
  std::deque<Fait> faits;
  {
    std::lock_guard garde(verrou_);
    faits.swap(faits_);
  }
  for (auto& fait : faits) fait.rappel(std::move(fait.reponse));
}

// The session lives and dies on this thread: the extension it starts is killed when the thread
// that started it ends, so it must be this long-lived one.
void Service::servir() {
  std::optional<plateforme::Session> session;
  Horloge::time_point demarree;
  for (;;) {
    Travail travail;
    {
      std::unique_lock garde(verrou_);
      attente_.wait(garde, [&] { return fini_ || !aFaire_.empty(); });
      if (fini_) return;
      travail = std::move(aFaire_.front());
      aFaire_.pop_front();
    }
    if (!travail.requete) {
      bac_.dossierPartage = std::move(travail.dossier);
      session.reset();
      continue;
    }
    Reponse reponse;
    try {
      // An extension's processor time is bounded over its whole life: a board that runs for
      // weeks starts a new one now and then rather than see it killed at the bound.
      if (session && Horloge::now() - demarree > dureeDeVie) session.reset();
      if (!session) {
        session.emplace(bac_, bornes_);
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
    {
      std::lock_guard garde(verrou_);
      faits_.push_back({std::move(travail.rappel), std::move(reponse)});
    }
    const std::uint64_t un = 1;
    [[maybe_unused]] const auto ecrit = write(signal_.fd(), &un, sizeof un);
  }
}

}  // namespace bureau
