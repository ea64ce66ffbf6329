// Requests and queries from several threads while the application rewrites the snapshot: every
// answer must be whole, that of the old file or of the new one (or, while a file is rewritten
// in place, of no snapshot), and nothing may race.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "model/json.hpp"
#include "tests/timeline/fichier_partage.hpp"
#include "timeline/fournisseur.hpp"
#include "timeline/fournisseur_chiffre.hpp"
#include "timeline/fournisseur_crm.hpp"

namespace crm {
namespace {

using test::espace;

// Runs every request and query, and notes each answer that is not whole: "a" or "b" for the two
// versions of the file, "-" for no snapshot where that is allowed.
class Lecteur {
 public:
  explicit Lecteur(bool absentPermis) : absentPermis_(absentPermis) {}

  void requetes() {
    ++tours_;
    const host::TimelineProviderContext normal{false};
    const Fournisseur fournisseur;
    const auto placeholder = fournisseur.placeholder(normal);
    if (placeholder.etat != exempleEnsemble(placeholder.date)) fautes_.push_back("placeholder");

    verifier("snapshot", vu(fournisseur.snapshot(ChoixEspace{}, normal).etat));
    std::set<std::string> timeline;
    for (const auto& entree : fournisseur.timeline(ChoixEspace{}, normal).entries) {
      timeline.insert(vu(entree.etat));
    }
    verifier("timeline", timeline.size() == 1 ? *timeline.begin() : "mélange");

    FournisseurCRM{}.getTimeline(normal, [&](const host::Timeline<EntreeCRM>& crm) {
      std::set<std::string> vus;
      for (const auto& entree : crm.entries) vus.insert(vu(entree.instantane));
      verifier("timeline CRM", vus.size() == 1 ? *vus.begin() : "mélange");
    });
    verifier("snapshot chiffre",
             vu(FournisseurChiffre{}.snapshot(ChoixChiffre{}, normal).crm.instantane));

    const auto espaces = EspacesDisponibles::tous();
    verifier("espaces", espaces.empty() ? "-" : espaces.size() == 1 ? espaces[0].id : "?");
    const auto chiffres = ChiffresDisponibles::tous();
    verifier("chiffres", chiffres.empty()                                  ? "-"
                         : chiffres.size() == 1 && chiffres[0].id == "a|x" ? "a"
                         : chiffres.size() == 2 && chiffres[1].id == "b|z" ? "b"
                                                                           : "?");
  }

  const std::vector<std::string>& fautes() const { return fautes_; }
  int tours() const { return tours_; }

 private:
  static std::string vu(const Etat& etat) {
    if (const auto* d = std::get_if<Etat::donnees>(&etat.cas)) return d->espace.code;
    if (std::holds_alternative<Etat::pasRelie>(etat.cas)) return "-";
    return "aChoisir";
  }
  static std::string vu(const std::optional<Instantane>& instantane) {
    if (!instantane) return "-";
    if (!instantane->espaces || instantane->espaces->size() != 1) return "?";
    return instantane->espaces->front().code;
  }
  void verifier(const std::string& requete, const std::string& vu) {
    if (vu == "a" || vu == "b" || (absentPermis_ && vu == "-")) return;
    fautes_.push_back(requete + " : " + vu);
  }

  bool absentPermis_;
  int tours_ = 0;
  std::vector<std::string> fautes_;
};

// Runs readers on three threads while `ecrire(i)` writes version i of the file, 150 times.
std::vector<Lecteur> pendantLesEcritures(bool absentPermis,
                                         const std::function<void(int)>& ecrire) {
  std::atomic<bool> fini{false};
  std::vector<Lecteur> lecteurs(3, Lecteur(absentPermis));
  std::vector<std::thread> fils;
  for (auto& lecteur : lecteurs) {
    fils.emplace_back([&] {
      while (!fini.load()) lecteur.requetes();
    });
  }
  for (int i = 0; i < 150; ++i) ecrire(i);
  fini = true;
  for (auto& fil : fils) fil.join();
  return lecteurs;
}

TEST(Concurrence, ChaqueReponseEstCelleD_UnFichierEntier) {
  const auto versionA = encoder(test::instantane({espace("a", {"x"})}, host::now()));
  const auto versionB = encoder(test::instantane({espace("b", {"y", "z"})}, host::now()));
  test::ecrireFichier(versionA);

  const auto remplaces =
      pendantLesEcritures(false, [&](int i) { test::ecrireFichier(i % 2 ? versionB : versionA); });
  for (const auto& lecteur : remplaces) {
    EXPECT_GT(lecteur.tours(), 0);
    EXPECT_EQ(lecteur.fautes(), std::vector<std::string>{});
  }

  const auto reecrits = pendantLesEcritures(
      true, [&](int i) { test::reecrireSurPlace(i % 2 ? versionB : versionA); });
  for (const auto& lecteur : reecrits) {
    EXPECT_EQ(lecteur.fautes(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace crm
