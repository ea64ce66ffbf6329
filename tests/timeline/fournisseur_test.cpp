/*
 * Checks how the space provider turns the snapshot file and a chosen space into dated states: not
 * connected, to be chosen, or data. Each test writes the file, asks for a placeholder, snapshot or
 * timeline, and reduces the answer to a short text with vu or inspects its data. Preview requests
 * get the sample when the snapshot is missing or unusable. Timeline tests also check the entry
 * that turns data offline and the reload date, bracketing the provider's clock between two
 * readings.
 */
#include "timeline/fournisseur.hpp"

#include <gtest/gtest.h>

#include "host/instant.hpp"
#include "model/date.hpp"
#include "model/json.hpp"
#include "tests/timeline/fichier_partage.hpp"
#include "timeline/fraicheur.hpp"

namespace crm {
namespace {

using namespace std::chrono;
using test::espace;

// Calling it with {} passes an empty optional, meaning no choice at all, which differs from
// choosing an unknown code.
ChoixEspace choix(std::optional<std::string> id) {
  ChoixEspace configuration;
  if (id) configuration.espace.wrappedValue = EspaceChoisi{*id, *id};
  return configuration;
}

// What a person sees of a state: its case, and for data the space shown.
std::string vu(const Etat& etat) {
  if (std::holds_alternative<Etat::pasRelie>(etat.cas)) return "pasRelie";
  if (std::holds_alternative<Etat::aChoisir>(etat.cas)) return "aChoisir";
  return "donnees " + std::get<Etat::donnees>(etat.cas).espace.libelle;
}

// Returns a reference into the entry and throws if the state holds no data. A caller that passes a
// temporary entry must copy the result in the same expression, as "auto d" does below.
const Etat::donnees& donnees(const Entree& entree) {
  return std::get<Etat::donnees>(entree.etat.cas);
}

// The sample is recognised by its whole content, and its reading time must equal the entry's own
// date, so it looks freshly read.
bool estExemple(const Entree& entree) {
  const auto* d = std::get_if<Etat::donnees>(&entree.etat.cas);
  return d && d->espace == EspaceWidget::exemple() && d->programme == LigneWidget::exemples() &&
         !d->discret && !d->horsLigne && d->releve == entree.date;
}

// A request, with the clock read before and after it.
template <class Requete>
auto mesure(Requete requete) {
  const auto avant = host::now();
  auto resultat = requete();
  const auto apres = host::now();
  return std::tuple{avant, std::move(resultat), apres};
}

const host::TimelineProviderContext normal{false};
const host::TimelineProviderContext apercu{true};

TEST(Fournisseur, SansFichierPasRelieSaufEnApercu) {
  const Fournisseur fournisseur;
  const auto [avant, placeholder, apres] = mesure([&] { return fournisseur.placeholder(normal); });
  EXPECT_TRUE(estExemple(placeholder));
  EXPECT_GE(placeholder.date, avant);
  EXPECT_LE(placeholder.date, apres);

  EXPECT_EQ(vu(fournisseur.snapshot(choix({}), normal).etat), "pasRelie");
  EXPECT_TRUE(estExemple(fournisseur.snapshot(choix({}), apercu)));

  const auto [debut, timeline, fin] =
      mesure([&] { return fournisseur.timeline(choix({}), normal); });
  ASSERT_EQ(timeline.entries.size(), 1u);
  EXPECT_EQ(vu(timeline.entries[0].etat), "pasRelie");
  EXPECT_GE(timeline.entries[0].date, debut);
  EXPECT_LE(timeline.entries[0].date, fin);
  // The reload date is exactly 900 s after the first entry, with no tolerance, so both must come
  // from a single clock reading.
  EXPECT_EQ(timeline.policy.date(), timeline.entries[0].date + 900s);
}

TEST(Fournisseur, FichierInutilisablePasRelie) {
  const Fournisseur fournisseur;
  const auto valide = encoder(test::instantane({espace("a")}));
  // Each content fails for one reason. The padded file is still valid JSON, as trailing spaces are
  // allowed, so only its 512000 bytes can rule it out; the version 2 file holds a proper space, so
  // only its version can.
  const std::pair<std::string, std::string> cas[] = {
      {"512000 octets", valide + std::string(512000 - valide.size(), ' ')},
      {"version 2", R"({"version":2,"relie":true,"espaces":[)" + encoder(espace("a")) + "]}"},
      {"pas du JSON", "{"},
  };
  for (const auto& [nom, contenu] : cas) {
    test::ecrireFichier(contenu);
    EXPECT_EQ(vu(fournisseur.snapshot(choix({}), normal).etat), "pasRelie") << nom;
    EXPECT_TRUE(estExemple(fournisseur.snapshot(choix({}), apercu))) << nom;
    const auto timeline = fournisseur.timeline(choix({}), normal);
    ASSERT_EQ(timeline.entries.size(), 1u) << nom;
    EXPECT_EQ(vu(timeline.entries[0].etat), "pasRelie") << nom;
  }
  // One byte less and the same content is accepted, which fixes the limit: 511999 bytes pass,
  // 512000 do not.
  test::ecrireFichier(valide + std::string(511999 - valide.size(), ' '));
  EXPECT_EQ(vu(fournisseur.snapshot(choix({}), normal).etat), "donnees a");
}

TEST(Fournisseur, LeChoixDeL_Espace) {
  const Fournisseur fournisseur;
  struct Cas {
    std::string nom;
    std::vector<EspaceWidget> espaces;
    std::optional<std::string> id;
    std::string attendu;
  };
  // No choice means the first space, but a choice that is not found never falls back to it: "Z"
  // asks the person to choose again instead of showing another space's data. Having no spaces
  // gives that same state. When two spaces share a code, the first in file order wins.
  const Cas cas[] = {
      {"sans choix, le premier", {espace("A"), espace("B")}, std::nullopt, "donnees A"},
      {"le code choisi", {espace("A"), espace("B")}, "B", "donnees B"},
      {"un code inconnu", {espace("A"), espace("B")}, "Z", "aChoisir"},
      {"sans choix ni espace", {}, std::nullopt, "aChoisir"},
      {"deux espaces du même code, le premier",
       {espace("A"), espace("B", {}, "B premier"), espace("B", {}, "B second")},
       "B",
       "donnees B premier"},
      {"ensemble n'a rien de spécial",
       {espace("A"), espace("ensemble")},
       "ensemble",
       "donnees ensemble"},
  };
  for (const auto& [nom, espaces, id, attendu] : cas) {
    test::ecrireFichier(test::instantane(espaces, host::now()));
    EXPECT_EQ(vu(fournisseur.snapshot(choix(id), normal).etat), attendu) << nom;
    // A preview shows what is there: only a missing snapshot becomes the sample.
    EXPECT_EQ(vu(fournisseur.snapshot(choix(id), apercu).etat), attendu) << nom;
    EXPECT_EQ(vu(fournisseur.timeline(choix(id), normal).entries.at(0).etat), attendu) << nom;
  }

  // Here the list is absent from the snapshot instead of empty. The file is still usable, so the
  // state is "to be chosen", not "not connected".
  auto sansEspaces = test::instantane({});
  sansEspaces.espaces.reset();
  test::ecrireFichier(sansEspaces);
  EXPECT_EQ(vu(fournisseur.snapshot(choix("A"), normal).etat), "aChoisir");
}

TEST(Fournisseur, CeQueMontrentLesDonnees) {
  const Fournisseur fournisseur;
  auto lu = test::instantane({espace("A", {"x", "y"})});
  // The offset and the fraction both count: 09:30:00.5 at +01:00 is 08:30:00.5 in UTC, the instant
  // expected below.
  lu.misAJourLe = "2025-03-14T09:30:00.5+01:00";
  test::ecrireFichier(lu);
  auto d = donnees(fournisseur.snapshot(choix({}), normal));
  EXPECT_EQ(d.espace, lu.espaces->front());
  EXPECT_TRUE(d.programme.empty());
  EXPECT_FALSE(d.discret);
  EXPECT_EQ(d.releve, sys_days{2025y / March / 14} + 8h + 30min + 500ms);
  EXPECT_TRUE(d.horsLigne);

  lu.discret = true;
  lu.programme = LigneWidget::exemples();
  // A day without a time does not give a reading time. The data is still shown, but as offline,
  // and the timeline has one entry because there is no instant from which to date a switch.
  lu.misAJourLe = "2025-03-14";
  test::ecrireFichier(lu);
  d = donnees(fournisseur.snapshot(choix({}), normal));
  EXPECT_TRUE(d.discret);
  EXPECT_EQ(d.programme, LigneWidget::exemples());
  EXPECT_EQ(d.releve, std::nullopt);
  EXPECT_TRUE(d.horsLigne);
  EXPECT_EQ(fournisseur.timeline(choix({}), normal).entries.size(), 1u);
}

TEST(Fournisseur, LaTimelineBasculeHorsLigneAuBonMoment) {
  const Fournisseur fournisseur;
  struct Cas {
    std::string nom;
    // Subtracted from the current time, so a negative age puts the reading in the future.
    minutes age;
    bool relie;
    std::vector<std::pair<std::string, bool>> entrees;  // what is seen, horsLigne
  };
  // At 10 minutes, 600 s have passed and the switch is about 1201 s away, hence two entries. At 40
  // minutes, 2400 s exceed the 1800 s limit, so one offline entry is enough. A reading 5 minutes
  // ahead switches after about 300 + 1801 = 2101 s. A disconnected snapshot gets the second entry
  // too, though both show the same state.
  const Cas cas[] = {
      {"lu il y a 10 minutes", 10min, true, {{"donnees A", false}, {"donnees A", true}}},
      {"lu il y a 40 minutes", 40min, true, {{"donnees A", true}}},
      {"lu dans 5 minutes", -5min, true, {{"donnees A", false}, {"donnees A", true}}},
      {"non relié, lu il y a 10 minutes", 10min, false, {{"pasRelie", false}, {"pasRelie", false}}},
  };
  for (const auto& [nom, age, relie, attendues] : cas) {
    auto lu = test::instantane({espace("A")}, host::now() - age);
    lu.relie = relie;
    test::ecrireFichier(lu);

    const auto [avant, timeline, apres] =
        mesure([&] { return fournisseur.timeline(choix({}), normal); });
    ASSERT_EQ(timeline.entries.size(), attendues.size()) << nom;
    EXPECT_GE(timeline.entries[0].date, avant) << nom;
    EXPECT_LE(timeline.entries[0].date, apres) << nom;
    EXPECT_EQ(timeline.policy.date(), timeline.entries[0].date + 900s) << nom;
    for (std::size_t i = 0; i < attendues.size(); ++i) {
      const auto& entree = timeline.entries[i];
      EXPECT_EQ(vu(entree.etat), attendues[i].first) << nom << ", entrée " << i;
      // Only data carries an offline flag, so the flags listed for the disconnected case are not
      // compared.
      if (const auto* d = std::get_if<Etat::donnees>(&entree.etat.cas)) {
        EXPECT_EQ(d->horsLigne, attendues[i].second) << nom << ", entrée " << i;
      }
    }
    if (timeline.entries.size() == 2) {
      // Dated exactly 1801 s after the reading time written in the file.
      const auto ecrit = lireDate(lu.misAJourLe).value();
      EXPECT_EQ(timeline.entries[1].date, ecrit + 1801s) << nom;
    }
  }
}

}  // namespace
}  // namespace crm
