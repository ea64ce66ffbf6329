// Layout rules on small trees with fixed metrics (a character 8 wide, a line 20 tall at size 16),
// every box asserted in pre-order.

#include <gtest/gtest.h>

#include "tests/toolkit/disposition.hpp"
#include "tests/toolkit/mesureur_fixe.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/measure_cache.hpp"

namespace toolkit {
namespace {

using namespace host;
using test::MesureurFixe;

// One layout to check. The frames are absolute, in the coordinates of the tree's root rather than
// of the parent: a text 32 wide centred in a frame 40 wide at x 16 is listed at 16 + (40 - 32) / 2
// = 20. Nodes that draw nothing themselves, such as a frame, a padding or a group, still have
// their entry, placed before those of their children.
struct Cas {
  const char* nom;
  Element arbre;
  // An axis given as std::nullopt is left unspecified, and the tree then takes its ideal length on
  // it.
  Proposal proposition;
  std::vector<Rect> cadres;  // pre-order, the root first
};

// Each tree is set at size 16 by a font at its root, whose frame is the root's.
LaidOut disposer(const Element& arbre, Proposal proposition, bool memoire = true) {
  // The measurer lives for one call, so two layouts of the same case share no state.
  const MesureurFixe mesureur;
  const auto racine = Element(arbre).font(Font::system(16));
  // The node returned by the layout is the font's, so the tree under test is its first child and
  // the expected lists leave the font out. That child is returned as a copy, since the result dies
  // with the call.
  auto resultat = layout(racine, proposition, {0, 0}, mesureur, {memoire});
  return resultat.children.front();
}

// Lays out the tree of each case twice, with and without the memory, and wants the same result
// down to the whole tree, not just its frames.
void verifier(const std::vector<Cas>& cas) {
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto obtenu = disposer(c.arbre, c.proposition);
    // The ASSERTs in this helper leave the helper alone when they fail, so the comparison below
    // and the remaining cases still run.
    test::memesCadres(obtenu, c.cadres);
    // Remembering answers within a pass never changes one.
    EXPECT_EQ(disposer(c.arbre, c.proposition, false), obtenu);
  }
}

// A leaf with no size of its own: it takes what it is offered, which shows in a test how much was
// left for it. Where nothing sets its height, as in the rows of a grid, it comes out 10 tall.
Element couleur() {
  return Element(Color(0.2, 0.4, 0.6));
}

// A stack shares its length out by flexibility but places its children in declaration order. In
// the 100-wide rows with a colour, the text would ideally be 9 × 8 = 72 wide, yet it settles for
// 40 and the colour gets the other 60, on whichever side it stands. A spacer has no thickness
// across the stack: in a row 20 tall it is 0 tall at y 10. With 60 to share, the fixed 40 leaves
// 20 to the text, which breaks into three lines of 16, so the row is 56 wide.
TEST(Disposition, Piles) {
  verifier({
      {"deux textes côte à côte, à leur largeur idéale",
       HStack(VerticalAlignment::center, 10, {Text("ab"), Text("abc")}),
       {200.0, 100.0},
       {{0, 0, 50, 20}, {0, 0, 16, 20}, {26, 0, 24, 20}}},
      {"l’espaceur prend ce qui reste, en dernier",
       HStack(VerticalAlignment::center, 0, {Text("ab"), Spacer(), Text("abc")}),
       {200.0, 100.0},
       {{0, 0, 200, 20}, {0, 0, 16, 20}, {16, 10, 160, 0}, {176, 0, 24, 20}}},
      {"l’espacement par défaut est 8, espaceurs compris",
       HStack(VerticalAlignment::center, std::nullopt, {Text("ab"), Spacer(), Text("abc")}),
       {200.0, 100.0},
       {{0, 0, 200, 20}, {0, 0, 16, 20}, {24, 10, 144, 0}, {176, 0, 24, 20}}},
      {"le moins souple d’abord : le cadre fixe, puis le texte qui passe à la ligne",
       HStack(VerticalAlignment::top, 0, {Text("aa bb cc"), Text("dddd").frame(40, 20)}),
       {60.0, 100.0},
       {{0, 0, 56, 60}, {0, 0, 16, 60}, {16, 0, 40, 20}, {20, 0, 32, 20}}},
      {"le texte servi avant la couleur, qui prend le reste",
       HStack(VerticalAlignment::center, 0, {Text("aaaa aaaa"), couleur()}),
       {100.0, 20.0},
       {{0, 0, 100, 20}, {0, 0, 40, 20}, {40, 0, 60, 20}}},
      {"dans l’ordre de déclaration, quel que soit l’ordre de service",
       HStack(VerticalAlignment::center, 0, {couleur(), Text("aaaa aaaa")}),
       {100.0, 20.0},
       {{0, 0, 100, 20}, {0, 0, 60, 20}, {60, 0, 40, 20}}},
      {"colonne alignée à gauche",
       VStack(HorizontalAlignment::leading, 4, {Text("a"), Text("abc")}),
       {100.0, 100.0},
       {{0, 0, 24, 44}, {0, 0, 8, 20}, {0, 24, 24, 20}}},
      {"colonne alignée à droite",
       VStack(HorizontalAlignment::trailing, 4, {Text("a"), Text("abc")}),
       {100.0, 100.0},
       {{0, 0, 24, 44}, {16, 0, 8, 20}, {0, 24, 24, 20}}},
      {"rangée alignée en bas",
       HStack(VerticalAlignment::bottom, 0, {Text("a"), couleur().frame(10, 30)}),
       {100.0, 100.0},
       {{0, 0, 18, 30}, {0, 10, 8, 20}, {8, 0, 10, 30}, {8, 0, 10, 30}}},
      {"espaceur d’une longueur minimale, colonne à sa hauteur idéale",
       VStack(HorizontalAlignment::center, 0, {Text("a"), Spacer(20), Text("b")}),
       {100.0, std::nullopt},
       {{0, 0, 8, 60}, {0, 0, 8, 20}, {4, 20, 0, 20}, {0, 40, 8, 20}}},
      {"un groupe se fond dans la pile et encadre ses membres",
       HStack(VerticalAlignment::center, 0, {Text("a"), Group({Text("b"), Text("c")})}),
       {100.0, 20.0},
       {{0, 0, 24, 20}, {0, 0, 8, 20}, {8, 0, 16, 20}, {8, 0, 8, 20}, {16, 0, 8, 20}}},
      {"une pile plus large que proposé quand ses enfants ne cèdent pas",
       HStack(VerticalAlignment::center, 0, {couleur().frame(75, 10), couleur().frame(100, 10)}),
       {150.0, 10.0},
       {{0, 0, 175, 10}, {0, 0, 75, 10}, {0, 0, 75, 10}, {75, 0, 100, 10}, {75, 0, 100, 10}}},
      {"un espaceur seul prend tout, sur les deux axes", Spacer(), {50.0, 30.0}, {{0, 0, 50, 30}}},
  });
}

// An axis without bounds follows the child, so a frame of infinite maximum width is still 20 tall
// round one line. Bounded axes follow the proposal within their limits: 10 proposed with a minimum
// of 72 gives 72. In the last case the plain text takes 16 first, the frame gets 100 - 16 = 84,
// and its own text is centred at (84 - 16) / 2 = 34.
TEST(Disposition, Cadres) {
  FlexibleFrame remplit;
  remplit.maxWidth = infinity;
  remplit.alignment = Alignment::leading;
  FlexibleFrame hautMin;
  hautMin.minHeight = 72;
  hautMin.alignment = Alignment::topLeading;
  FlexibleFrame etroit;
  etroit.maxWidth = 30;
  FlexibleFrame extensible;
  extensible.maxWidth = infinity;
  verifier({
      {"fixe sur les deux axes, sans égard à la proposition",
       Text("abc").frame(100, 50, Alignment::topLeading),
       {10.0, 10.0},
       {{0, 0, 100, 50}, {0, 0, 24, 20}}},
      {"fixe en largeur : l’enfant tronqué à cette largeur",
       Text("abcdef").frame(40, std::nullopt),
       {200.0, 100.0},
       {{0, 0, 40, 20}, {0, 0, 40, 20}}},
      {"l’enfant centré dans le cadre",
       Text("ab").frame(40, 40),
       {200.0, 100.0},
       {{0, 0, 40, 40}, {12, 10, 16, 20}}},
      {"largeur maximale infinie : remplit la proposition",
       Text("ab").frame(remplit),
       {100.0, 50.0},
       {{0, 0, 100, 20}, {0, 0, 16, 20}}},
      {"hauteur minimale : au moins cela, même si moins est proposé",
       Text("ab").frame(hautMin),
       {100.0, 10.0},
       {{0, 0, 16, 72}, {0, 0, 16, 20}}},
      {"largeur maximale finie : la couleur bornée",
       couleur().frame(etroit),
       {100.0, 40.0},
       {{0, 0, 30, 40}, {0, 0, 30, 40}}},
      {"infiniment souple dans une pile : servi en dernier, prend le reste",
       HStack(VerticalAlignment::center, 0, {Text("ab").frame(extensible), Text("cd")}),
       {100.0, 20.0},
       {{0, 0, 100, 20}, {0, 0, 84, 20}, {34, 0, 16, 20}, {84, 0, 16, 20}}},
  });
}

// A background or overlay node has the frame of what it decorates, and the decoration comes after
// the content in pre-order, even when it is drawn behind. Hence the negative origin of the larger
// background: (16 - 40) / 2 = -12 and (20 - 40) / 2 = -10. Padding is taken off before the child
// is asked: 50 - 2 × 10 leaves 30, too little for the 40 of "aa bb", which wraps to 16 by 40 and
// gives 36 by 60 with its margins.
TEST(Disposition, MargesFondsEtTailleFixe) {
  verifier({
      {"marges inégales",
       Text("ab").padding(EdgeInsets{1, 2, 3, 4}),
       {100.0, 100.0},
       {{0, 0, 22, 24}, {2, 1, 16, 20}}},
      {"les marges resserrent la largeur offerte au texte",
       Text("aa bb").padding(10),
       {50.0, 100.0},
       {{0, 0, 36, 60}, {10, 10, 16, 40}}},
      {"un fond à la taille de ce qu’il décore",
       Text("ab").padding(4).background(couleur()),
       {100.0, 100.0},
       {{0, 0, 24, 28}, {0, 0, 24, 28}, {4, 4, 16, 20}, {0, 0, 24, 28}}},
      {"un fond plus grand déborde, centré",
       Text("ab").background(couleur().frame(40, 40)),
       {100.0, 100.0},
       {{0, 0, 16, 20}, {0, 0, 16, 20}, {-12, -10, 40, 40}, {-12, -10, 40, 40}}},
      {"une surcouche alignée en haut à gauche",
       couleur().frame(40, 40).overlay(Text("ab"), Alignment::topLeading),
       {100.0, 100.0},
       {{0, 0, 40, 40}, {0, 0, 40, 40}, {0, 0, 40, 40}, {0, 0, 16, 20}}},
      {"taille fixe : la taille idéale, quelle que soit la proposition",
       Text("aa bb cc").fixedSize(),
       {20.0, 20.0},
       {{0, 0, 64, 20}, {0, 0, 64, 20}}},
      {"taille fixe en hauteur : toutes les lignes, à la largeur proposée",
       Text("aa bb").fixedSize(false, true),
       {30.0, 10.0},
       {{0, 0, 16, 40}, {0, 0, 16, 40}}},
      {"sans taille fixe, une ligne tronquée tient dans la hauteur",
       Text("aa bb"),
       {30.0, 10.0},
       {{0, 0, 24, 20}}},
      {"la rotation ne change pas le cadre",
       Text("ab").rotationEffect(-4).opacity(0.5),
       {100.0, 100.0},
       {{0, 0, 16, 20}, {0, 0, 16, 20}, {0, 0, 16, 20}}},
  });
}

// Column widths come from the space left after the gaps: (100 - 6) / 2 = 47, so the second column
// starts at 53. A column capped at 30 leaves 100 - 8 - 30 = 62 to its neighbour. The ForEach has a
// node of its own, whose frame encloses its cells: its width is 53 + 16 = 69, not the grid's 100.
// In the last grid the columns are (58 - 8) / 2 = 25 wide, which puts a text of 8 at 8.5 and a
// colour of 10 at 33 + 7.5 = 40.5.
TEST(Disposition, Grille) {
  verifier({
      {"deux colonnes égales, remplies ligne par ligne",
       LazyVGrid({GridItem::flexible(10, infinity, 6), GridItem::flexible(10, infinity, 6)},
                 HorizontalAlignment::leading, 4,
                 {ForEach(std::vector<std::string>{"a", "bb", "ccc"},
                          [](const std::string& s) { return Text(s); })}),
       {100.0, 200.0},
       {{0, 0, 100, 44}, {0, 0, 69, 44}, {0, 0, 8, 20}, {53, 0, 16, 20}, {0, 24, 24, 20}}},
      {"une colonne bornée laisse le reste à l’autre ; espacements par défaut",
       LazyVGrid({GridItem::flexible(10, 30), GridItem::flexible()}, HorizontalAlignment::center,
                 std::nullopt, {couleur(), couleur(), couleur()}),
       {100.0, 200.0},
       {{0, 0, 100, 28}, {0, 0, 30, 10}, {38, 0, 62, 10}, {0, 18, 30, 10}}},
      {"une ligne aussi haute que sa plus haute cellule, les autres centrées",
       LazyVGrid({GridItem::flexible(), GridItem::flexible()}, HorizontalAlignment::center, 0,
                 {Text("a"), couleur().frame(10, 40)}),
       {58.0, 200.0},
       {{0, 0, 58, 40}, {8.5, 10, 8, 20}, {40.5, 0, 10, 40}, {40.5, 0, 10, 40}}},
  });
}

TEST(Disposition, Texte) {
  // The text itself is checked here as well as its box: the lines shown, the size they are set at
  // and whether something was cut.
  struct CasTexte {
    const char* nom;
    Element arbre;
    Proposal proposition;
    std::vector<std::string> lignes;
    double taille;  // the font size shown
    Size boite;
    bool tronque;
  };
  const CasTexte cas[] = {
      {"une ligne au plus : fin tronquée",
       Text("abcdef").lineLimit(1),
       {40.0, 100.0},
       {"abcd…"},
       16,
       {40, 20},
       true},
      {"deux lignes au plus, qui suffisent",
       Text("aa bb cc").lineLimit(2),
       {40.0, 100.0},
       {"aa bb", "cc"},
       16,
       {40, 40},
       false},
      {"deux lignes au plus, trop peu",
       Text("aa bb cc").lineLimit(2),
       {30.0, 100.0},
       {"aa", "bb…"},
       16,
       {24, 40},
       true},
      {"sans limite, autant de lignes que la hauteur en tient",
       Text("aa bb cc"),
       {20.0, 45.0},
       {"aa", "b…"},
       16,
       {16, 40},
       true},
      {"réduit avant d’être tronqué, au plus grand qui tienne",
       Text("abcdefgh").minimumScaleFactor(0.5).lineLimit(1),
       {48.0, 100.0},
       {"abcdefgh"},
       12,
       {48, 15},
       false},
      {"tronqué au facteur minimal quand même cela ne tient pas",
       Text("abcdefgh").minimumScaleFactor(0.5).lineLimit(1),
       {16.0, 100.0},
       {"abc…"},
       8,
       {16, 10},
       true},
      {"pas réduit quand il tient",
       Text("abc").minimumScaleFactor(0.5).lineLimit(1),
       {48.0, 100.0},
       {"abc"},
       16,
       {24, 20},
       false},
      {"l’approche ajoutée après chaque caractère",
       Text("ab").kerning(2),
       {100.0, 100.0},
       {"ab"},
       16,
       {20, 20},
       false},
      {"taille idéale : une ligne, sans coupure",
       Text("aa bb cc"),
       {},
       {"aa bb cc"},
       16,
       {64, 20},
       false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto texte = disposer(c.arbre, c.proposition);
    // Modifiers such as lineLimit may stand above the text, so go down through first children to
    // the node that carries it. A tree without text makes at() throw instead of being read out of
    // bounds.
    const LaidOut* feuille = &texte;
    while (!feuille->text) feuille = &feuille->children.at(0);
    std::vector<std::string> lignes;
    for (const auto& ligne : feuille->text->lines) lignes.push_back(ligne.text);
    EXPECT_EQ(lignes, c.lignes);
    EXPECT_EQ(feuille->text->fontSize, c.taille);
    EXPECT_EQ(feuille->text->size, c.boite);
    // The node must be as large as its text, with no slack left from the proposal.
    EXPECT_EQ(feuille->frame.size(), c.boite);
    EXPECT_EQ(feuille->text->truncated, c.tronque);
  }
}

// "aaaa b" needs 48 and is offered 40, so it breaks into lines of 32 and 8. The lines are aligned
// within the widest one, not within the 40 offered: the short line moves by 32 - 8 = 24 at most,
// and by 12 when centred. The second baseline is one line of 20 plus 16 below the top.
TEST(Disposition, AlignementDesLignes) {
  const std::pair<TextAlignment, std::vector<double>> cas[] = {
      {TextAlignment::leading, {0, 0}},
      {TextAlignment::center, {0, 12}},
      {TextAlignment::trailing, {0, 24}},
  };
  for (const auto& [alignement, x] : cas) {
    const auto texte =
        disposer(Text("aaaa b").multilineTextAlignment(alignement), {40.0, 100.0}).children.at(0);
    ASSERT_EQ(texte.text->lines.size(), 2u);
    EXPECT_EQ(texte.text->lines[0].x, x[0]);
    EXPECT_EQ(texte.text->lines[1].x, x[1]);
    EXPECT_EQ(texte.text->lines[1].baseline, 36);
  }
}

// Nested stacks must not measure their texts again at every level: each answer is remembered
// per proposal for the pass.
TEST(Disposition, ChaqueTexteMesurePeuDeFois) {
  // Columns and rows alternate, so that a level asks its child for sizes along one axis and then
  // the other. The tree holds two texts, plus one per level.
  const auto imbriquees = [](int niveaux) {
    Element arbre = HStack(VerticalAlignment::center, 0, {Text("aa bb"), Text("cc")});
    for (int niveau = 0; niveau < niveaux; ++niveau) {
      arbre = niveau % 2 ? HStack(VerticalAlignment::center, 4, {std::move(arbre), Text("dd")})
                         : VStack(HorizontalAlignment::center, 4, {std::move(arbre), Text("ee")});
    }
    return Element(arbre).font(Font::system(16));
  };
  // Each text is measured once per width it is offered, a bounded number whatever the depth.
  for (const int niveaux : {6, 12, 24, 48, 96}) {
    SCOPED_TRACE(niveaux);
    // A new measurer for each depth, so that its count starts again.
    MesureurFixe mesureur;
    layout(imbriquees(niveaux), {300.0, 300.0}, {0, 0}, mesureur);
    // There are niveaux + 2 texts, so this allows 20 measures per text on average, whatever the
    // depth: growth must stay linear.
    EXPECT_LE(mesureur.mesures, 20 * (niveaux + 2)) << mesureur.mesures;
  }
  // Without the memory, the same answers at an exponential cost.
  MesureurFixe avec, sans;
  // Six levels are enough to tell the two costs apart; the depths used above would be out of reach
  // without the memory.
  const auto arbre = imbriquees(6);
  EXPECT_EQ(layout(arbre, {300.0, 300.0}, {0, 0}, avec, {true}),
            layout(arbre, {300.0, 300.0}, {0, 0}, sans, {false}));
  EXPECT_GT(sans.mesures, 10 * avec.mesures);
}

// Across layouts, a measurer's answers may be remembered: the same layout, no measuring the second
// time, and never more answers kept than the bound.
TEST(Disposition, LaMemoireDesTextesEntreDeuxPasses) {
  // Mixes a limited text with unlimited ones, at a width of 30 where two of the three do not fit
  // on one line.
  const auto arbre = VStack(HorizontalAlignment::leading, 4,
                            {Text("aa bb cc").lineLimit(1), Text("dd"), Text("ee ff")})
                         .font(Font::system(16));
  MesureurFixe mesureur;
  const MeasureCache memoire(mesureur);
  const auto premiere = layout(arbre, {30.0, 100.0}, {0, 0}, memoire);
  // The count is noted after the first pass; the second must leave it unchanged.
  const int mesures = mesureur.mesures;
  EXPECT_EQ(layout(arbre, {30.0, 100.0}, {0, 0}, memoire), premiere);
  EXPECT_EQ(mesureur.mesures, mesures);
  // A bare measurer must give the same tree, so the remembered answers are not just stable but
  // right.
  EXPECT_EQ(layout(arbre, {30.0, 100.0}, {0, 0}, MesureurFixe{}), premiere);

  // Five distinct texts go through a memory bounded to 2 answers, and the bound is checked after
  // each one, not just at the end.
  const MeasureCache petite(mesureur, 2);
  // Five answers are far below the 100 allowed here, so it is the other limit, 700, that must keep
  // it to a single one with strings of 151 characters.
  const MeasureCache etroite(mesureur, 100, 700);
  const std::string longue(150, 'x');
  for (const std::string texte : {"a", "b", "c", "d", "e"}) {
    TextStyle style;
    style.font = Font::system(16);
    petite.measure({texte, style, {}});
    EXPECT_LE(petite.size(), 2u);
    etroite.measure({texte + longue, style, {}});
    EXPECT_LE(etroite.size(), 1u);
  }
}

// A long text from outside is never measured whole: only what could be shown reaches the
// measurer, and wrapping texts of thousands of characters with no limit on their lines is refused.
TEST(Disposition, UnTexteDemesureEstBorne) {
  // Passes requests on to the fixed measurer and keeps the length of the longest string it was
  // handed. The field is mutable because measure is const.
  class Enregistreur final : public TextMeasurer {
   public:
    TextLayout measure(const TextRequest& request) const override {
      // Counts bytes, not characters: 4000 "é" in UTF-8 make 8000, the bound of that case.
      plusLong = std::max(plusLong, request.string.size());
      return fixe.measure(request);
    }
    MesureurFixe fixe;
    mutable std::size_t plusLong = 0;
  };
  struct CasLong {
    const char* nom;
    Element arbre;
    std::vector<std::string> lignes;
    std::size_t auPlus;  // bytes handed to the measurer
  };
  // At 40 wide, five characters fit, the last being the ellipsis. The "é" takes two bytes, so a
  // cut made by bytes alone could fall inside one. The 60000 "b" are a single word with nowhere to
  // break, so one line is expected despite the limit of two.
  const CasLong cas[] = {
      {"une ligne de 4000 caractères sans espace",
       Text(std::string(4000, 'a')).lineLimit(1),
       {"aaaa…"},
       4000},
      {"coupée entre deux caractères, jamais dans un",
       Text([] {
         std::string e;
         for (int i = 0; i < 4000; ++i) e += "é";
         return e;
       }())
           .lineLimit(1),
       {"éééé…"},
       8000},
      {"dans une pile : le minimum ne mesure que quelques caractères",
       HStack(VerticalAlignment::center, 0, {Text(std::string(60000, 'b')).lineLimit(2)}),
       {"bbbb…"},
       60000},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const Enregistreur mesureur;
    auto racine = layout(Element(c.arbre).font(Font::system(16)), {40.0, 100.0}, {0, 0}, mesureur);
    const LaidOut* feuille = &racine;
    while (!feuille->text) feuille = &feuille->children.at(0);
    std::vector<std::string> lignes;
    for (const auto& ligne : feuille->text->lines) lignes.push_back(ligne.text);
    EXPECT_EQ(lignes, c.lignes);
    EXPECT_TRUE(feuille->text->truncated);
    // The ideal width is the only measure of the whole text (a single line costs its length).
    EXPECT_LE(mesureur.plusLong, c.auPlus);
  }
  // fixedSize(false, true) frees the height, so the 100 proposed cannot limit the number of lines,
  // and the texts have no line limit either.
  const auto sansLimite = [](std::size_t longueur) {
    return VStack(HorizontalAlignment::leading, 0,
                  {Text(std::string(longueur, 'c')), Text(std::string(longueur, 'd'))})
        .fixedSize(false, true)
        .font(Font::system(16));
  };
  // Both texts have the given length: 2 × 1000 characters must pass and 2 × 3000 must be refused
  // with TooCostly, so the threshold may move between the two without breaking this test.
  EXPECT_NO_THROW(layout(sansLimite(1000), {40.0, 100.0}, {0, 0}, MesureurFixe{}));
  EXPECT_THROW(layout(sansLimite(3000), {40.0, 100.0}, {0, 0}, MesureurFixe{}), TooCostly);
}

// The content is laid out inside margins of 16 on each side, while the container background covers
// the widget edge to edge. The flexible frame fills what the margins leave and pins the text to
// its top left corner.
TEST(Disposition, Widget) {
  FlexibleFrame plein;
  plein.maxWidth = infinity;
  plein.maxHeight = infinity;
  plein.alignment = Alignment::topLeading;
  const MesureurFixe mesureur;
  const auto vue =
      Text("ab")
          .font(Font::system(16))
          .frame(plein)
          .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center, couleur());
  const std::pair<WidgetFamily, Size> familles[] = {
      {WidgetFamily::systemSmall, {170, 170}},
      {WidgetFamily::systemMedium, {364, 170}},
      {WidgetFamily::systemLarge, {364, 382}},
  };
  for (const auto& [famille, taille] : familles) {
    const auto widget = layoutWidget(vue, famille, mesureur);
    EXPECT_EQ(widget.size, taille);
    // Margins on both sides: 2 × 16 = 32, so a small widget of 170 leaves 138.
    const double w = taille.width - 32, h = taille.height - 32;
    // In pre-order: the container background's node, the frame, the font, the text, then the
    // colour of the background, which starts at 0, 0 outside its parent's frame.
    test::memesCadres(widget.root, {{16, 16, w, h},
                                    {16, 16, w, h},
                                    {16, 16, 16, 20},
                                    {16, 16, 16, 20},
                                    {0, 0, taille.width, taille.height}});
  }
}

}  // namespace
}  // namespace toolkit
