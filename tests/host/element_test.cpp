/*
 * Builds small view trees by chaining modifiers, then reads them back as nodes, as inherited
 * properties, as JSON and as plain strings. Each modifier call wraps the tree built so far, so the
 * last call is the outermost node. Searches therefore meet the outer settings before they reach a
 * text. Every test builds its own trees, so none depends on another having run.
 */
#include "host/element.hpp"

#include <gtest/gtest.h>

#include "host/element_json.hpp"
#include "host/tree_search.hpp"

namespace host {
namespace {

TEST(Element, ChaqueModificateurEnveloppeLeModifieDansL_OrdreDonne) {
  const auto a = Text("a").padding(8).background(Color::white);
  const auto b = Text("a").background(Color::white).padding(8);
  EXPECT_NE(a, b);
  ASSERT_NE(a.as<node::Background>(), nullptr);
  // Fatal on purpose: the lines below index the first child, so a wrong count must stop the test
  // here.
  ASSERT_EQ(a.children().size(), 1u);
  EXPECT_NE(a.children()[0].as<node::Padding>(), nullptr);
  EXPECT_EQ(a.children()[0].as<node::Padding>()->insets, (EdgeInsets{8, 8, 8, 8}));
  // Only the second and fourth insets take the 6; the other two stay 0.
  EXPECT_EQ(Text("x").padding(Edges::horizontal, 6).as<node::Padding>()->insets,
            (EdgeInsets{0, 6, 0, 6}));
}

TEST(Inspection, CeQuiS_AppliqueEstHeriteDuPlusProche) {
  const auto arbre =
      Link(*URL::fromString("a:b"),
           VStack(HorizontalAlignment::leading, 2,
                  {Text("dedans").font(Font::system(11)).opacity(0.5), Text("hérite")})
               .font(Font::system(20, Font::Weight::bold))
               .foregroundStyle(Color(1, 0, 0))
               .opacity(0.5)
               .widgetAccentable());
  const auto dedans = findText(arbre, "dedans").at(0);
  // The text's own font beats the stack's bold 20, which is farther out.
  EXPECT_EQ(dedans.font(), Font::system(11));
  EXPECT_EQ(dedans.foreground(), Color(1, 0, 0));
  // Opacity is the exception to nearest wins: the two levels multiply, 0.5 × 0.5 = 0.25.
  EXPECT_DOUBLE_EQ(dedans.opacity(), 0.25);
  EXPECT_TRUE(dedans.accentable());
  EXPECT_EQ(dedans.link()->text(), "a:b");
  EXPECT_EQ(findText(arbre, "hérite").at(0).font(), Font::system(20, Font::Weight::bold));
  EXPECT_EQ(texts(arbre), (std::vector<std::string>{"dedans", "hérite"}));
}

TEST(Json, LaFormeDocumentee) {
  const auto arbre =
      Text("100 % <b>%s</b>")
          .font(Font::system(46, Font::Weight::heavy, Font::Design::rounded))
          .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::topLeading})
          .background(RoundedRectangle(12, RoundedCornerStyle::continuous)
                          .fill(Color::primary.opacity(0.08)));
  // Compared as one exact string, so key order counts as well as values. The infinite width is
  // written as a string because JSON has no such number, and the frame's unset bounds are left
  // out.
  EXPECT_EQ(toJson(arbre).dump(),
            R"({"kind":"background","alignment":"center",)"
            R"("content":{"kind":"shape","shape":"roundedRectangle",)"
            R"("cornerRadius":12,"style":"continuous",)"
            R"("fill":{"primary":true,"opacity":0.08}},)"
            R"("children":[{"kind":"flexibleFrame","maxWidth":"infinity",)"
            R"("alignment":"topLeading","children":[{"kind":"font",)"
            R"("size":46,"weight":"heavy","design":"rounded",)"
            R"("children":[{"kind":"text","string":"100 % <b>%s</b>"}]}]}]})");
}

// What a view says, as its picture's description: a label stands for what it labels, a
// background's content comes before, an overlay's after, the widget's ground is not read, and
// empty texts are left out; the texts shown are every one of them, in drawing order.
TEST(Inspection, CeQueDitLaVueEtLesTextesMontres) {
  const auto vue =
      VStack(HorizontalAlignment::leading, std::nullopt,
             {Text("titre").background(Text("fond")).overlay(Text("dessus")),
              Group({Text("12"), Text("kW")}).accessibilityLabel("12 kilowatts"), Text("")})
          .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                               Text("sol"));
  EXPECT_EQ(whatItSays(vue), (std::vector<std::string>{"fond", "titre", "dessus", "12 kilowatts"}));
  // Here the label gives way to the two texts it covers, and the empty text keeps its place.
  EXPECT_EQ(texts(vue),
            (std::vector<std::string>{"sol", "fond", "titre", "dessus", "12", "kW", ""}));
  // U+2068 and U+2069 isolate each piece, so a right-to-left text cannot reorder its neighbours.
  // With a limit of 4 below, "été" uses three and leaves one for "h"; separator, isolates and
  // ellipsis are not counted.
  EXPECT_EQ(saidOnOneLine(vue),
            "\u2068fond\u2069 · \u2068titre\u2069 · \u2068dessus\u2069 · "
            "\u206812 kilowatts\u2069");
  // Cut on whole characters: "é" counts one.
  EXPECT_EQ(saidOnOneLine(Text("été").overlay(Text("hiver")), 4),
            "\u2068été\u2069 · \u2068h…\u2069");
}

}  // namespace
}  // namespace host
