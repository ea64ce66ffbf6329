/*
 * Checks that readElement rebuilds an Element from the JSON that toJson writes, and answers a
 * faulty tree with no element and one exact French sentence ending in the path of the fault. Good
 * trees come from the real widget bundle, driven through its line protocol by answers(), and from
 * one hand-built tree. Bad trees are written as JSON text and parsed first, or built in memory
 * when JSON text could not carry the fault. The last tests cover the reader's limits, first with
 * small ones passed in so that cases stay short, then with the default depth against a very deep
 * tree. The tests share no state, just the small builders at the top.
 */
#include "host/element_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "host/element_json.hpp"
#include "host/widget_bundle.hpp"
#include "timeline/json_entrees.hpp"
#include "widgets/widgets_crm.hpp"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// The bundle's answers to these requests, as the host receives them.
std::vector<Json> answers(const std::vector<Json>& requests) {
  // The protocol is one JSON value per line. dump() without an indent stays on a single line,
  // since line breaks inside strings are escaped, so the added "\n" is what separates two
  // requests.
  std::string lines;
  for (const auto& request : requests) lines += request.dump() + "\n";
  std::istringstream in(lines);
  std::ostringstream out;
  // The bundle runs in this process on string streams and must return 0 once its input runs out.
  // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function that
  // returns a value.
  EXPECT_EQ(host::serveWidgetBundle(crm::WidgetsCRM{}, in, out), 0);
  std::vector<Json> read;
  std::istringstream result(out.str());
  // One answer per line, kept in the order received: callers pair answer i with request i. A line
  // that is not JSON makes parse throw, which fails the calling test.
  for (std::string line; std::getline(result, line);) read.push_back(Json::parse(line));
  return read;
}

// `levels` elements nested in one another: groups down to a text.
std::string nested(std::size_t levels) {
  // The innermost text counts as a level, so both loops start at 1 and run levels - 1 times.
  // nested(65) is 64 groups around a text, one level more than the default limit of 64.
  std::string json;
  for (std::size_t i = 1; i < levels; ++i) json += R"({"kind":"group","children":[)";
  json += R"({"kind":"text","string":"fond"})";
  // Closes as many groups as the first loop opened; the two loops must keep the same bounds or the
  // text stops being JSON.
  for (std::size_t i = 1; i < levels; ++i) json += "]}";
  return json;
}

// A row of `count` spacers: 1 + count elements on two levels.
std::string spacers(std::size_t count) {
  // The row itself is an element, which decides where a limit falls: with 4096 allowed, the row is
  // the first, children[0] the second and children[4094] the last one admitted, so spacers(5000)
  // is refused at children[4095].
  std::string json = R"({"kind":"hstack","alignment":"center","children":[)";
  // A comma goes before every spacer but the first. The std::string is needed because two
  // character pointers cannot be added.
  for (std::size_t i = 0; i < count; ++i)
    json += (i ? "," : "") + std::string(R"({"kind":"spacer"})");
  return json + "]}";
}

// Wraps one element in a padding with zero margins, which adds exactly one level and one element.
// The argument is pasted in as it is, so it must be the JSON of a single element.
std::string padded(const std::string& json) {
  return R"({"kind":"padding","top":0,"leading":0,"bottom":0,"trailing":0,"children":[)" + json +
         "]}";
}

// The round trip is made on what the bundle really sends: the catalogue is asked first, then a
// view for every combination of widget, family, appearance, rendering and source, in a second run
// of the bundle.
TEST(LectureArbre, ChaqueVueDuBundleSeRelitALIdentique) {
  // Copied by value, since the vector it comes from is a temporary. at() throws on a missing key,
  // so a changed catalogue answer fails here and not further on.
  const auto catalogue = answers({Json{{"requete", "catalogue"}}}).at(0).at("widgets");
  std::vector<Json> requests;
  for (const auto& widget : catalogue) {
    for (const auto& family : widget.at("familles")) {
      for (const char* appearance : {"light", "dark"}) {
        for (const char* rendering : {"fullColor", "accented", "vibrant"}) {
          for (const char* source : {"placeholder", "snapshot"}) {
            requests.push_back(Json{{"requete", "vue"},
                                    {"kind", widget.at("kind")},
                                    {"famille", family},
                                    {"apparence", appearance},
                                    {"rendu", rendering},
                                    {"source", source},
                                    {"apercu", true}});
          }
        }
      }
    }
  }
  // Two appearances, three renderings and two sources make 12 requests per widget and family, so
  // this asks for at least five such pairs. Without it an empty catalogue would leave nothing to
  // check and the test would pass.
  ASSERT_GE(requests.size(), 5u * 12u);
  const auto views = answers(requests);
  // Must hold before the loop, which uses the same index for views and requests.
  ASSERT_EQ(views.size(), requests.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    // Stops with the answer and its request printed; the at("vue") that follows would otherwise
    // throw and say neither.
    ASSERT_TRUE(views[i].contains("vue")) << views[i].dump() << "\n" << requests[i].dump();
    const auto& view = views[i].at("vue");
    const auto read = readElement(view);
    ASSERT_TRUE(read.element) << read.error << "\n" << requests[i].dump();
    // Written out again, the element must give back the same JSON. An ordered_json compares its
    // objects as sequences, so the order of the keys counts as well as their values.
    EXPECT_EQ(host::toJson(*read.element), view) << requests[i].dump();
    // A second reading of the same JSON must give an equal element, which also puts Element's own
    // comparison to work on real views.
    EXPECT_EQ(readElement(view).element, read.element) << requests[i].dump();
  }
}

// Every kind and every parameter, with values no view uses, so that no field is read into
// another or left at its default.
TEST(LectureArbre, ChaqueGenreEtChaqueParametreSeRelisent) {
  using namespace host;
  // In order: width, cap, join, miter limit, dashes and dash phase. The phase is negative on
  // purpose: it may go below zero, while a dash may not, as the negative dash among the refused
  // trees shows.
  StrokeStyle dashed{2.5, StrokeStyle::LineCap::round, StrokeStyle::LineJoin::bevel, 4, {3, 1.5},
                     -2};
  // A modifier is an element around its child, so applying one twice keeps both forms in a single
  // tree: lineLimit with null and with 3, font with and without a weight, widgetURL with and
  // without an address. Optional values appear given and left out: the flexible frame has a
  // minWidth of 0, which must not be read as absent, and no minHeight. Shapes come stroked, filled
  // and plain, the group is empty, and the text holds accents, quotes, a line break and markup
  // that must come through unchanged.
  const auto tree =
      VStack(
          HorizontalAlignment::leading, 4.5,
          {HStack(VerticalAlignment::bottom, std::nullopt,
                  {Spacer(), Spacer(12),
                   Text("« é »\n<b>%s</b>")
                       .kerning(-0.6)
                       .lineLimit(std::nullopt)
                       .lineLimit(3)
                       .minimumScaleFactor(0.55)
                       .fixedSize(false, true)
                       .multilineTextAlignment(TextAlignment::center),
                   Image("checkmark.circle")
                       .font(Font::system(11.5, Font::Weight::black, Font::Design::rounded))
                       .font(Font::system(9, std::nullopt, Font::Design::standard))}),
           LazyVGrid(
               {GridItem::flexible(), GridItem::flexible(20, 80.25, 6)},
               HorizontalAlignment::trailing, 3,
               {Capsule(RoundedCornerStyle::continuous).stroke(Color(0.1, 0.2, 0.3, 0.4), dashed),
                Circle().fill(Color::primary.opacity(0.08)),
                RoundedRectangle(6, RoundedCornerStyle::circular), Element(Color::white)}),
           ForEach(std::vector{1, 2}, [](int i) { return Text(std::to_string(i)); }), Group({}),
           Link(*URL::fromString("crm://fiche/%C3%A9?x=1"), Text("lien"))
               .accessibilityLabel("Ouvrir la fiche")})
          .padding(EdgeInsets{1, 2, 3, 4})
          .frame(FlexibleFrame{.minWidth = 0,
                               .idealWidth = 100,
                               .maxWidth = infinity,
                               .maxHeight = infinity,
                               .alignment = Alignment::bottomTrailing})
          .frame(10.5, std::nullopt, Alignment::topLeading)
          .overlay(Text("dessus").foregroundStyle(Color(1, 0, 0)), Alignment::top)
          .background(Color::clear)
          .opacity(0.5)
          .rotationEffect(-4)
          .widgetAccentable(false)
          .widgetURL(std::nullopt)
          .widgetURL(URL::fromString("crm://"))
          .containerBackground(ContainerBackgroundPlacement::widget, Alignment::bottom,
                               Color(0, 0, 0, 1));
  // The JSON value goes straight to the reader, without passing through text. Comparing elements
  // instead of JSON also shows a field that toJson itself would drop, which comparing JSON with
  // JSON could miss.
  const auto read = readElement(toJson(tree));
  ASSERT_TRUE(read.element) << read.error;
  EXPECT_EQ(*read.element, tree);
}

// One refused tree: a label for the failure message, the JSON text, and the complete expected
// error, prefix and path included. The comparison is exact, so rewording a message in the reader
// means changing it here too.
struct Hostile {
  const char* name;
  std::string json;
  std::string sentence;
};

// These trees are read with the default limits. Every sentence ends with the path of the element
// at fault, starting at "vue" and going down through children[i] or content.
TEST(LectureArbre, UnArbreHostileEstRefuseEnUnePhrase) {
  // A valid element used as filler, so that a case needing a child brings in no fault besides its
  // own.
  const std::string text = R"({"kind":"text","string":"a"})";
  // Makes an unknown kind long enough to be cut. The expected sentence keeps 27 of these letters
  // and an ellipsis, after the two control characters rewritten as visible escapes, so that a
  // hostile name cannot act on a terminal.
  const std::string sixty(60, 'x');
  // Some cases also fix which fault is told first: a shape with both a fill and an empty stroke is
  // refused for having the two, not for what the stroke lacks. Long paths are shortened in the
  // middle: nested(65) fails 64 steps down, and the sentence shows the first two steps, an
  // ellipsis and the last four. The long texts have 65537 bytes, one more than allowed.
  const Hostile cases[] = {
      {"racine non objet", "[1]",
       "Arbre de vue refusé : un élément doit être un objet JSON, pas une liste (à vue)."},
      {"racine null", "null",
       "Arbre de vue refusé : un élément doit être un objet JSON, pas null (à vue)."},
      {"sans genre", R"({"string":"a"})",
       "Arbre de vue refusé : il manque le genre de l’élément, « kind » (à vue)."},
      {"genre d’un autre type", R"({"kind":7})",
       "Arbre de vue refusé : « kind » doit être un texte, pas un nombre entier (à vue)."},
      {"genre inconnu", R"({"kind":"vstack","alignment":"center","children":[{"kind":"marquee"}]})",
       "Arbre de vue refusé : genre d’élément inconnu « marquee » (à vue.children[0])."},
      {"genre à échappements, coupé", R"({"kind":"\u001b[2J\u009b)" + sixty + R"("})",
       "Arbre de vue refusé : genre d’élément inconnu « \\x1B[2J\\u009B" + std::string(27, 'x') +
           "… » (à vue)."},
      {"paramètre inconnu", R"({"kind":"text","string":"a","font":"x"})",
       "Arbre de vue refusé : paramètre inconnu « font » pour « text » (à vue)."},
      {"paramètre inconnu dans une couleur",
       R"({"kind":"color","color":{"kind":"x","red":0,"green":0,"blue":0,"opacity":1}})",
       "Arbre de vue refusé : paramètre inconnu « kind » pour « color » (à vue)."},
      {"paramètre manquant", R"({"kind":"frame","width":3,"children":[)" + text + "]}",
       "Arbre de vue refusé : le paramètre « alignment » manque à « frame » (à vue)."},
      {"mauvais type", R"({"kind":"text","string":3})",
       "Arbre de vue refusé : « string » doit être un texte, pas un nombre entier (à vue)."},
      {"booléen en texte",
       R"({"kind":"fixedSize","horizontal":"oui","vertical":true,"children":[)" + text + "]}",
       "Arbre de vue refusé : « horizontal » doit être true ou false, pas un texte (à vue)."},
      {"largeur négative",
       R"({"kind":"frame","width":-3,"alignment":"center","children":[)" + text + "]}",
       "Arbre de vue refusé : « width » doit être un nombre de 0 à 1000000, pas -3 (à vue)."},
      {"infinity hors des tailles libres",
       R"({"kind":"frame","width":"infinity","alignment":"center","children":[)" + text + "]}",
       "Arbre de vue refusé : « width » doit être un nombre fini, pas « infinity » (à vue)."},
      {"-infinity pour un maximum",
       R"({"kind":"flexibleFrame","maxWidth":"-infinity","alignment":"center","children":[)" +
           text + "]}",
       "Arbre de vue refusé : « maxWidth » doit être un nombre de 0 à 1000000 ou « infinity », "
       "pas « -infinity » (à vue)."},
      {"autre texte pour une taille libre",
       R"({"kind":"flexibleFrame","maxWidth":"inf","alignment":"center","children":[)" + text +
           "]}",
       "Arbre de vue refusé : « maxWidth » doit être un nombre ou « infinity », pas un texte (à "
       "vue)."},
      {"marge démesurée",
       R"({"kind":"padding","top":1e7,"leading":0,"bottom":0,"trailing":0,"children":[)" + text +
           "]}",
       "Arbre de vue refusé : « top » doit être un nombre de 0 à 1000000, pas 10000000 (à vue)."},
      {"espacement négatif", R"({"kind":"hstack","alignment":"top","spacing":-2})",
       "Arbre de vue refusé : « spacing » doit être un nombre de 0 à 1000000, pas -2 (à vue)."},
      {"opacité 2", R"({"kind":"opacity","opacity":2,"children":[)" + text + "]}",
       "Arbre de vue refusé : « opacity » doit être un nombre de 0 à 1, pas 2 (à vue)."},
      {"composante hors de 0 à 1",
       R"({"kind":"color","color":{"red":1.5,"green":0,"blue":0,"opacity":1}})",
       "Arbre de vue refusé : « color.red » doit être un nombre de 0 à 1, pas 1.5 (à vue)."},
      {"primary à false", R"({"kind":"color","color":{"primary":false,"opacity":1}})",
       "Arbre de vue refusé : « color.primary » ne peut valoir que true (à vue)."},
      {"couleur sans opacité", R"({"kind":"color","color":{"primary":true}})",
       "Arbre de vue refusé : le paramètre « opacity » manque à « color » (à vue)."},
      {"facteur nul", R"({"kind":"minimumScaleFactor","factor":0,"children":[)" + text + "]}",
       "Arbre de vue refusé : « factor » doit être un nombre plus grand que 0 et au plus 1, pas 0 "
       "(à vue)."},
      {"police démesurée", R"({"kind":"font","size":2000,"children":[)" + text + "]}",
       "Arbre de vue refusé : « size » doit être un nombre plus grand que 0 et au plus 200, pas "
       "2000 (à vue)."},
      {"approche démesurée", R"({"kind":"kerning","kerning":-101,"children":[)" + text + "]}",
       "Arbre de vue refusé : « kerning » doit être un nombre de -100 à 100, pas -101 (à vue)."},
      {"minimum infini",
       R"({"kind":"flexibleFrame","minWidth":"infinity","alignment":"center",)"
       R"("children":[)" +
           text + "]}",
       "Arbre de vue refusé : « minWidth » doit être un nombre fini, pas « infinity » (à vue)."},
      {"taille idéale infinie",
       R"({"kind":"flexibleFrame","idealHeight":"infinity","alignment":"center","children":[)" +
           text + "]}",
       "Arbre de vue refusé : « idealHeight » doit être un nombre fini, pas « infinity » (à vue)."},
      {"grille sans colonnes",
       R"({"kind":"lazyVGrid","columns":[],"alignment":"center","children":[)" + text + "]}",
       "Arbre de vue refusé : « columns » doit compter au moins une colonne (à vue)."},
      {"graisse inconnue",
       R"({"kind":"font","size":12,"weight":"ultra","children":[)" + text + "]}",
       "Arbre de vue refusé : valeur inconnue « ultra » pour « weight » (regular, semibold, bold, "
       "heavy ou black) (à vue)."},
      {"lineLimit 0", R"({"kind":"lineLimit","limit":0,"children":[)" + text + "]}",
       "Arbre de vue refusé : « limit » doit être un nombre entier de 1 à 1000 ou null, pas 0 (à "
       "vue)."},
      {"lineLimit à virgule", R"({"kind":"lineLimit","limit":1.5,"children":[)" + text + "]}",
       "Arbre de vue refusé : « limit » doit être un nombre entier ou null, pas un nombre à "
       "virgule (à vue)."},
      {"alignement de l’autre axe", R"({"kind":"vstack","alignment":"top"})",
       "Arbre de vue refusé : valeur inconnue « top » pour « alignment » (leading, center ou "
       "trailing) (à vue)."},
      {"modificateur à deux enfants",
       R"({"kind":"opacity","opacity":1,"children":[)" + text + "," + text + "]}",
       "Arbre de vue refusé : « opacity » doit avoir exactement un enfant, il en a 2 (à vue)."},
      {"modificateur sans enfant", R"({"kind":"widgetAccentable","accentable":true})",
       "Arbre de vue refusé : « widgetAccentable » doit avoir exactement un enfant, il en a 0 (à "
       "vue)."},
      {"lien sans libellé", R"({"kind":"link","destination":"crm://a"})",
       "Arbre de vue refusé : « link » doit avoir exactement un enfant, il en a 0 (à vue)."},
      {"texte avec enfant", R"({"kind":"text","string":"a","children":[)" + text + "]}",
       "Arbre de vue refusé : « text » ne prend pas d’enfants, il en a 1 (à vue)."},
      {"enfants hors d’une liste", R"({"kind":"group","children":)" + text + "}",
       "Arbre de vue refusé : « children » doit être une liste, pas un objet (à vue)."},
      {"content de deux éléments",
       R"({"kind":"background","alignment":"center","content":[)" + text + "," + text +
           R"(],"children":[)" + text + "]}",
       "Arbre de vue refusé : « content » doit être un seul élément (un objet), pas une liste (à "
       "vue)."},
      {"faute dans un content",
       R"({"kind":"group","children":[{"kind":"overlay","alignment":"center","content":)"
       R"({"kind":"spacer","minLength":-1},"children":[)" +
           text + "]}]}",
       "Arbre de vue refusé : « minLength » doit être un nombre de 0 à 1000000, pas -1 (à "
       "vue.children[0].content)."},
      {"rempli et tracé",
       R"({"kind":"shape","shape":"circle","fill":{"primary":true,"opacity":1},"stroke":{}})",
       "Arbre de vue refusé : une forme est remplie (« fill ») ou tracée (« stroke »), pas les "
       "deux (à vue)."},
      {"rayon d’une capsule",
       R"({"kind":"shape","shape":"capsule","cornerRadius":4,"style":"circular"})",
       "Arbre de vue refusé : « cornerRadius » ne vaut que pour un « roundedRectangle » (à vue)."},
      {"tiret négatif",
       R"({"kind":"shape","shape":"circle","stroke":{"lineWidth":1,"lineCap":"butt",)"
       R"("lineJoin":"miter","miterLimit":10,"dash":[2,-1],"dashPhase":0,)"
       R"("style":{"primary":true,"opacity":1}}})",
       "Arbre de vue refusé : « stroke.dash[1] » doit être un nombre de 0 à 1000000, pas -1 (à "
       "vue)."},
      {"colonne fixe",
       R"({"kind":"lazyVGrid","columns":[{"size":"fixed","minimum":10,"maximum":20}],)"
       R"("alignment":"center"})",
       "Arbre de vue refusé : valeur inconnue « fixed » pour « columns[0].size » (flexible) (à "
       "vue)."},
      {"adresse relative", R"({"kind":"link","destination":"fiche/12","children":[)" + text + "]}",
       "Arbre de vue refusé : « destination » n’est pas une URL absolue déjà encodée : "
       "« fiche/12 » (à vue)."},
      {"adresse non encodée",
       R"({"kind":"widgetURL","url":"crm://fiche/é","children":[)" + text + "]}",
       "Arbre de vue refusé : « url » n’est pas une URL absolue déjà encodée : « crm://fiche/é » "
       "(à vue)."},
      {"widgetURL d’un autre type", R"({"kind":"widgetURL","url":3,"children":[)" + text + "]}",
       "Arbre de vue refusé : « url » doit être un texte ou null, pas un nombre entier (à vue)."},
      {"trop profond", nested(65),
       "Arbre de vue refusé : l’arbre a plus de 64 niveaux d’éléments (à "
       "vue.children[0].children[0]….children[0].children[0].children[0].children[0])."},
      {"trop d’éléments", spacers(5000),
       "Arbre de vue refusé : l’arbre a plus de 4096 éléments (à vue.children[4095])."},
      {"texte trop long", R"({"kind":"text","string":")" + std::string(65537, 'a') + R"("})",
       "Arbre de vue refusé : « string » a plus de 65536 octets (à vue)."},
      {"libellé trop long",
       padded(R"({"kind":"accessibilityLabel","label":")" + std::string(65537, 'a') +
              R"(","children":[)" + text + "]}"),
       "Arbre de vue refusé : « label » a plus de 65536 octets (à vue.children[0])."},
  };
  for (const auto& [name, json, sentence] : cases) {
    // Each case has to be well-formed JSON, since parse throws before the reader is called. The
    // checks below are not fatal, so one wrong sentence does not hide the others.
    const auto read = readElement(Json::parse(json));
    EXPECT_FALSE(read.element) << name;
    EXPECT_EQ(read.error, sentence) << name;
  }
}

// What JSON text cannot carry, but a value built in memory can.
TEST(LectureArbre, UnTexteNonUtf8OuUnNombreNonFiniEstRefuse) {
  // Builds the value directly: parsing would reject these bytes before the reader saw them.
  const auto text = [](std::string string) {
    return Json{{"kind", "text"}, {"string", std::move(string)}};
  };
  // The child is valid, which leaves the number as the one thing to refuse. JSON has no notation
  // for NaN or infinity, hence a value made in memory.
  const auto opacity = [&](double value) {
    return Json{{"kind", "opacity"}, {"opacity", value}, {"children", Json::array({text("a")})}};
  };
  // The bytes are, in turn, a lead byte with nothing after it, an encoded surrogate (U+D800), an
  // overlong form of "/", and 0xFF, which never occurs in UTF-8. In a kind, the bad byte gives an
  // unknown kind, quoted with U+FFFD (EF BF BD) in its place, so the sentence itself stays valid
  // UTF-8.
  const std::pair<Json, std::string> cases[] = {
      {text("caf\xC3"), "« string » n’est pas du texte UTF-8 valide (à vue)."},
      {text("\xED\xA0\x80"), "« string » n’est pas du texte UTF-8 valide (à vue)."},
      {Json{{"kind", "image"}, {"systemName", "\xC0\xAF"}},
       "« systemName » n’est pas du texte UTF-8 valide (à vue)."},
      {Json{{"kind", "te\xFFxt"}}, "genre d’élément inconnu « te\xEF\xBF\xBDxt » (à vue)."},
      {opacity(std::nan("")), "« opacity » doit être un nombre fini, pas NaN (à vue)."},
      {opacity(std::numeric_limits<double>::infinity()),
       "« opacity » doit être un nombre fini, pas « infinity » (à vue)."},
  };
  for (const auto& [json, sentence] : cases) {
    const auto read = readElement(json);
    EXPECT_FALSE(read.element) << sentence;
    // The prefix is added here; the sentences above keep their path and final full stop. They also
    // label the failures, these cases having no name.
    EXPECT_EQ(read.error, "Arbre de vue refusé : " + sentence);
  }
}

// Each bound takes exactly its number and says it when crossed.
TEST(LectureArbre, ChaqueBorneAdmetSaValeurEtRefuseAuDela) {
  // Small enough to cross by hand. treeTextBytes is above textBytes so that the total can be
  // exceeded by texts that are each allowed: "abcd" and "abc" make 7 bytes against 6, and neither
  // passes 4.
  const TreeLimits limits{.depth = 3,
                          .elements = 5,
                          .textBytes = 4,
                          .treeTextBytes = 6,
                          .gridColumns = 2,
                          .dashEntries = 2};
  const auto text = [](const std::string& string) {
    return R"({"kind":"text","string":")" + string + R"("})";
  };
  // Gives count + 1 elements, the group included: group(4) reaches the limit of 5 and group(5)
  // passes it at children[4], with 5 bytes of text, still under the 6 allowed.
  const auto group = [&](std::size_t count) {
    std::string json = R"({"kind":"group","children":[)";
    for (std::size_t i = 0; i < count; ++i) json += (i ? "," : "") + text("a");
    return json + "]}";
  };
  // The content sits one level below the background, as a child does, and counts in the same
  // total. It is counted before the children: in the refused case the group, two texts, the
  // background and its content make 5, so the sixth is the background's own child, at
  // children[2].children[0].
  const auto background = [&](const std::string& content) {
    return R"({"kind":"background","alignment":"center","content":)" + content +
           R"(,"children":[)" + text("a") + "]}";
  };
  // No children at all: the columns are the one thing that grows, and the grid remains a single
  // element.
  const auto grid = [](std::size_t columns) {
    std::string json = R"({"kind":"lazyVGrid","alignment":"center","columns":[)";
    for (std::size_t i = 0; i < columns; ++i)
      json += (i ? "," : "") + std::string(R"({"size":"flexible","minimum":0,"maximum":1})");
    return json + "]}";
  };
  // Takes the dashes as comma-separated numbers and fills in the rest of the stroke, so that their
  // count is what decides.
  const auto dash = [](const std::string& entries) {
    return R"({"kind":"shape","shape":"circle","stroke":{"lineWidth":1,"lineCap":"butt",)"
           R"("lineJoin":"miter","miterLimit":10,"dash":[)" +
           entries + R"(],"dashPhase":0,"style":{"primary":true,"opacity":1}}})";
  };
  // Each limit has a tree that must be accepted and one that must be refused, so a limit set too
  // low fails as surely as one set too high. The refused trees are built to cross their own limit
  // first: the deep content has 4 levels but just 5 elements, which is still allowed.
  const struct {
    const char* name;
    std::string within;
    std::string beyond;
    // Just the middle of the message: the prefix and the final full stop are added in the
    // comparison.
    std::string sentence;
  } cases[] = {
      {"niveaux", padded(padded(text("a"))), padded(padded(padded(text("a")))),
       "l’arbre a plus de 3 niveaux d’éléments (à vue.children[0].children[0].children[0])"},
      {"niveaux d’un content", background(padded(text("a"))), background(padded(padded(text("a")))),
       "l’arbre a plus de 3 niveaux d’éléments (à vue.content.children[0].children[0])"},
      {"éléments", group(4), group(5), "l’arbre a plus de 5 éléments (à vue.children[4])"},
      {"éléments d’un content",
       R"({"kind":"group","children":[)" + text("a") + "," + background(text("a")) + "]}",
       R"({"kind":"group","children":[)" + text("a") + "," + text("a") + "," +
           background(text("a")) + "]}",
       "l’arbre a plus de 5 éléments (à vue.children[2].children[0])"},
      {"octets d’un texte", text("ét\\u0021"), text("été"),
       "« string » a plus de 4 octets (à vue)"},
      {"octets de tous les textes", group(3),
       R"({"kind":"group","children":[)" + text("abcd") + "," + text("abc") + "]}",
       "les textes de l’arbre font plus de 6 octets (à vue.children[1])"},
      {"colonnes", grid(2), grid(3), "« columns » a plus de 2 colonnes (à vue)"},
      {"tirets", dash("1,2"), dash("1,2,3"), "« stroke.dash » a plus de 2 tirets (à vue)"},
  };
  for (const auto& [name, within, beyond, sentence] : cases) {
    // The same limits go to both readings; leaving them out would fall back on the defaults, under
    // which the trees meant to be refused would pass.
    const auto accepted = readElement(Json::parse(within), limits);
    EXPECT_TRUE(accepted.element) << name << " : " << accepted.error;
    const auto refused = readElement(Json::parse(beyond), limits);
    EXPECT_FALSE(refused.element) << name;
    EXPECT_EQ(refused.error, "Arbre de vue refusé : " + sentence + ".") << name;
  }
}

// Below the bound lies a fault the reader must never reach: it stops at the bound, at once.
TEST(LectureArbre, CentMilleNiveauxSontRefusesSansDescendre) {
  constexpr std::size_t levels = 100000;
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += R"({"kind":"group","children":[)";
  // An unknown kind at the very bottom: if the reader checked the depth after going down, the
  // error would name this kind instead of the number of levels.
  text += R"({"kind":"marquee"})";
  for (std::size_t i = 0; i < levels; ++i) text += "]}";
  // Parsed before the clock starts, so that the time measured is the reader's alone.
  const auto json = Json::parse(text);

  const auto start = std::chrono::steady_clock::now();
  const auto read = readElement(json);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(read.element);
  // Looks for the reason and leaves out the path, whose exact form is already checked by the tree
  // of 65 levels.
  EXPECT_NE(read.error.find("l’arbre a plus de 64 niveaux d’éléments"), std::string::npos)
      << read.error;
  // Ample for a reader that stops after 64 levels, even on a slow machine.
  EXPECT_LT(elapsed, std::chrono::seconds(1));
}

}  // namespace
}  // namespace host
