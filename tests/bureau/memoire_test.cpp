// The board's one budget for what it holds of the extension's: shares taken and given back
// across threads, never past the total; the estimates it counts against what the allocator
// really hands out; and a timeline read against it.

#include "bureau/memoire.hpp"

#include <malloc.h>

#include <gtest/gtest.h>

#include <thread>

#include "bureau/chronologie.hpp"
#include "host/element_json.hpp"
#include "host/element_reader.hpp"
#include "tests/toolkit/mesureur_fixe.hpp"
#include "toolkit/draw.hpp"
#include "toolkit/layout.hpp"

namespace bureau {
namespace {

using Json = nlohmann::ordered_json;
using namespace host;

TEST(Budget, UneReserveEstRendueAvecSaValeur) {
  const Budget budget(100);
  auto a = budget.prendre(40);
  ASSERT_TRUE(a);
  EXPECT_FALSE(budget.prendre(61)) << "40 + 61 > 100";
  EXPECT_FALSE(budget.prendre(std::size_t(-1)));
  // A copy of the budget counts in the same total.
  const Budget copie = budget;
  auto b = copie.prendre(60);
  ASSERT_TRUE(b);
  EXPECT_EQ(budget.pris(), 100u);
  EXPECT_FALSE(budget.prendre(1));
  // Moved with its value, a share is given back once, when the last holder lets go.
  Budget::Reserve deplacee = std::move(*a);
  a.reset();
  EXPECT_EQ(budget.pris(), 100u);
  deplacee = std::move(*b);
  EXPECT_EQ(budget.pris(), 60u);
  b.reset();
  deplacee = {};
  EXPECT_EQ(budget.pris(), 0u);
  EXPECT_TRUE(budget.prendre(100));
}

// Taken on the service's thread, given back on the window's: the total holds at every moment.
TEST(Budget, DesFilsQuiPrennentEtRendentNeLeDepassentJamais) {
  const Budget budget(1000);
  std::atomic<bool> depasse = false;
  std::vector<std::thread> fils;
  for (int f = 0; f < 4; ++f) {
    fils.emplace_back([&, f] {
      std::vector<Budget::Reserve> reserves;
      for (int i = 0; i < 20000; ++i) {
        if (auto reserve = budget.prendre(static_cast<std::size_t>(50 + 40 * f))) {
          reserves.push_back(std::move(*reserve));
        }
        if (budget.pris() > budget.total()) depasse = true;
        if (reserves.size() > 3) reserves.erase(reserves.begin());
      }
    });
  }
  for (auto& fil : fils) fil.join();
  EXPECT_FALSE(depasse);
  EXPECT_EQ(budget.pris(), 0u);
}

// What the allocator holds more once `faire` has built its value, counted by glibc itself.
template <class Faire>
std::size_t alloue(Faire faire) {
  // Small blocks from the heaps, large ones mapped apart.
  const auto compte = [] {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const auto avant = compte();
  faire();
  return compte() - avant;
}

// The estimates of each kind of value the board holds, within a few percent of the allocator's
// own count: a column of spacers (the hostile extension's), a view of every parameter that owns
// memory, long and short texts, as read back, laid out and drawn.
TEST(Budget, LesEstimationsSontCellesDeL_Allocateur) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own counts";
#endif
  StrokeStyle tirets;
  tirets.dash = {2, 3, 4};
  std::vector<Element> colonne(1500, Spacer());
  std::vector<Element> lignes;
  for (int i = 0; i < 240; ++i) {
    lignes.push_back(Link(
        *URL::fromString("crm-korvane://ouvrir?chemin=/fiches/" + std::to_string(1000 + i)),
        Text(i % 2 ? "SAV" : "Visite technique n° " + std::to_string(i) + " · Angers")
            .font(Font::system(13))
            .padding(4)
            .background(
                RoundedRectangle(8, RoundedCornerStyle::continuous).stroke(Color(0, 0, 0), tirets))
            .accessibilityLabel("Fiche " + std::to_string(i) + std::string(20, '.'))));
  }
  const Element vues[] = {
      VStack(HorizontalAlignment::center, std::nullopt, colonne),
      VStack(HorizontalAlignment::leading, 2,
             {Image("wrench.fill"), LazyVGrid({GridItem::flexible(), GridItem::flexible()},
                                              HorizontalAlignment::center, 4, lignes)})
          .widgetURL(URL::fromString("crm-korvane://ouvrir?chemin=/accueil")),
  };
  const toolkit::test::MesureurFixe mesureur;
  // What the toolkit sets up once for the whole process is no value's.
  toolkit::buildCommands(toolkit::layoutWidget(vues[1], WidgetFamily::systemLarge, mesureur), {});
  for (const auto& vue : vues) {
    const auto json = toJson(vue);
    std::optional<Element> arbre;
    const auto octetsArbre = alloue([&] { arbre = host::readElement(json).element; });
    ASSERT_TRUE(arbre);
    std::optional<toolkit::WidgetLayout> disposition;
    const auto octetsDisposition = alloue(
        [&] { disposition = toolkit::layoutWidget(*arbre, WidgetFamily::systemLarge, mesureur); });
    toolkit::Commands commandes;
    const auto octetsCommandes =
        alloue([&] { commandes = toolkit::buildCommands(*disposition, {}); });
    const struct {
      const char* quoi;
      std::size_t estime;
      std::size_t reel;
    } cas[] = {
        {"arbre", octetsPossedes(*arbre), octetsArbre},
        {"disposition", octetsPossedes(*disposition), octetsDisposition},
        {"commandes", octetsPossedes(commandes), octetsCommandes},
    };
    // A few percent, and a few blocks for a small value.
    for (const auto& c : cas) {
      EXPECT_GE(c.estime + 256, c.reel * 95 / 100) << c.quoi << " " << json.dump().substr(0, 60);
      EXPECT_LE(c.estime, c.reel * 105 / 100 + 256) << c.quoi << " " << json.dump().substr(0, 60);
    }
  }
}

Json reponse(int entrees, int espaces) {
  Json vue = toJson(VStack(HorizontalAlignment::center, std::nullopt,
                           std::vector<Element>(static_cast<std::size_t>(espaces), Spacer())));
  Json liste = Json::array();
  for (int i = 0; i < entrees; ++i) {
    liste.push_back({{"date", formatInternetDateTime(now() + std::chrono::hours{i})},
                     {"entree", Json::object()},
                     {"vues", {{"light", vue}, {"dark", vue}}}});
  }
  return {{"entrees", std::move(liste)}, {"rechargement", nullptr}};
}

// A timeline is held as long as the budget pays for it; past it, the answer is refused with the
// journal's sentence and nothing of it is held, and it fits again once the other is let go.
TEST(Budget, UneChronologieQuiLeDepasseEstRefusee) {
  const Budget budget(4 << 20);
  auto premiere = lireChronologie(reponse(8, 1000), budget);
  ASSERT_TRUE(premiere.chronologie) << premiere.erreur;
  const auto octets = octetsDesEntrees(premiere.chronologie->entrees);
  EXPECT_EQ(budget.pris(), octets);
  EXPECT_GT(octets, std::size_t{8 * 2 * 1000 * sizeof(Element)});

  const auto refusee = lireChronologie(reponse(8, 1000), budget);
  EXPECT_FALSE(refusee.chronologie);
  EXPECT_EQ(refusee.erreur,
            "La réponse de l’extension est ignorée : le bureau dépasserait les 4 Mio de mémoire "
            "qu’il accorde à ce qu’elle envoie.");
  EXPECT_EQ(budget.pris(), octets);
  // Views past the reader's bound on elements are refused, and cost only their sentence.
  const auto horsBornes = lireChronologie(reponse(64, 5000), budget);
  ASSERT_TRUE(horsBornes.chronologie) << horsBornes.erreur;
  EXPECT_FALSE(horsBornes.chronologie->entrees.front().clair.arbre);

  premiere = {};
  EXPECT_LT(budget.pris(), 100'000u);
  EXPECT_TRUE(lireChronologie(reponse(8, 1000), budget).chronologie);
}

}  // namespace
}  // namespace bureau
