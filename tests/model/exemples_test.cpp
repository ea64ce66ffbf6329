/*
 * Pins the sample data of the model. One test encodes Instantane::exemple(), lays the JSON out
 * again and compares it whole with a literal, so a changed word, value or key order shows up as a
 * text difference. The other calls the same function from several threads and compares addresses,
 * since callers get references to one shared object.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>
#include <vector>

#include "model/json.hpp"

namespace crm {
namespace {

TEST(Exemples, TextesExacts) {
  // The ordered parser keeps the keys as encoder wrote them; the plain json type would sort them
  // and hide a change of field order. dump(2) adds only line breaks and two-space indents, so the
  // literal must follow that layout exactly. Absent fields have no line here, while false and 0
  // do.
  EXPECT_EQ(nlohmann::ordered_json::parse(encoder(Instantane::exemple())).dump(2), R"({
  "version": 1,
  "relie": true,
  "discret": false,
  "espaces": [
    {
      "code": "ensemble",
      "libelle": "Vue d'ensemble",
      "couleur": "#0B7A4B",
      "fonce": "#08372A",
      "pale": "#F3F6F1",
      "chiffres": [
        {
          "libelle": "Fiches à confirmer",
          "chiffre": 7,
          "alerte": false
        },
        {
          "libelle": "Poses cette semaine",
          "chiffre": 12,
          "alerte": false
        },
        {
          "libelle": "SAV ouverts",
          "chiffre": 4,
          "alerte": false
        },
        {
          "libelle": "À encaisser",
          "chiffre": 9,
          "alerte": false
        }
      ]
    },
    {
      "code": "confirmation",
      "libelle": "Confirmation",
      "couleur": "#2563C9",
      "fonce": "#1D3F7A",
      "pale": "#BFD0F0",
      "chiffres": [
        {
          "libelle": "À confirmer",
          "chiffre": 7,
          "alerte": false
        }
      ]
    },
    {
      "code": "installation",
      "libelle": "Installation",
      "couleur": "#D9730D",
      "fonce": "#7A3C05",
      "pale": "#F3CFA8",
      "chiffres": [
        {
          "libelle": "Poses à planifier",
          "chiffre": 5,
          "alerte": false
        }
      ]
    },
    {
      "code": "sav",
      "libelle": "SAV",
      "couleur": "#0E7A7A",
      "fonce": "#0A4A4A",
      "pale": "#B5DADA",
      "chiffres": [
        {
          "libelle": "SAV à traiter",
          "chiffre": 3,
          "alerte": true
        }
      ]
    },
    {
      "code": "console",
      "libelle": "Console DEV",
      "couleur": "#2F3B35",
      "fonce": "#1B2621",
      "pale": "#C3CCC7",
      "chiffres": [
        {
          "libelle": "Configuration à corriger",
          "chiffre": 0,
          "alerte": false
        }
      ]
    }
  ],
  "programme": [
    {
      "heure": "09:30",
      "titre": "Rappel client",
      "detail": "#1284 · Rennes",
      "fait": false
    },
    {
      "heure": "11:00",
      "titre": "Visite technique",
      "detail": "#1291 · Angers",
      "fait": false
    },
    {
      "heure": "14:00",
      "titre": "Pose PAC air/eau",
      "detail": "#1240 · Tours",
      "fait": false
    }
  ],
  "alertes": [
    {
      "titre": "Fiche à confirmer",
      "detail": "#1290 · Tours",
      "lue": false
    },
    {
      "titre": "Pose planifiée",
      "detail": "#1284 · Rennes",
      "lue": false
    },
    {
      "titre": "Document refusé",
      "detail": "#1271 · Angers",
      "lue": true
    }
  ],
  "nonLues": 2
})");
  // The widget sample has to equal the first space of the snapshot sample, so the order of espaces
  // matters here too.
  EXPECT_EQ(EspaceWidget::exemple(), Instantane::exemple().espaces->front());
}

TEST(Exemples, ConstruitsUneSeuleFoisMemeAuPremierUsageConcurrent) {
  // Sized before the threads start: each thread holds a reference to its own element, and growing
  // the vector later could move the elements away.
  std::vector<const Instantane*> vus(8);
  std::vector<std::thread> fils;
  for (auto& vu : vus) fils.emplace_back([&vu] { vu = &Instantane::exemple(); });
  // Joining first orders the threads' writes before the reads below.
  for (auto& fil : fils) fil.join();
  for (const auto* vu : vus) EXPECT_EQ(vu, &Instantane::exemple());
}

}  // namespace
}  // namespace crm
