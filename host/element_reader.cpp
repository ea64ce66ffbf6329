/*
 * Rebuilds an element tree from JSON, or explains in a sentence why it was refused. readElement
 * makes a Reader for the call; Reader::element finds the "kind" in the kinds table, lets that
 * entry's read function build the node through a Fields, then reads the children through
 * Reader::child, which leads back to element one level down. Fields notes the keys that are looked
 * up and finish refuses the others, so a parameter must be looked up before finish runs. A refusal
 * is thrown as Refusal from whatever depth it occurs at and is caught in readElement. The element
 * count, text total and path live in the Reader and are shared by the whole tree.
 */
#include "host/element_reader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "host/element_reading.hpp"

namespace host {
namespace {

using namespace reading;
namespace node = host::node;

using H = host::HorizontalAlignment;
using V = host::VerticalAlignment;
// These tables pair the words toJson writes with their enumerators. A word changed on one side
// only would make the reader refuse trees that the writer produces.
constexpr std::array<Name<H>, 3> horizontalNames{
    {{"leading", H::leading}, {"center", H::center}, {"trailing", H::trailing}}};
constexpr std::array<Name<V>, 3> verticalNames{
    {{"top", V::top}, {"center", V::center}, {"bottom", V::bottom}}};
// The nine results nom(Alignment) can give for three horizontal and three vertical positions.
constexpr std::array<Name<host::Alignment>, 9> alignmentNames{{
    {"center", host::Alignment::center},
    {"leading", host::Alignment::leading},
    {"trailing", host::Alignment::trailing},
    {"top", host::Alignment::top},
    {"bottom", host::Alignment::bottom},
    {"topLeading", host::Alignment::topLeading},
    {"topTrailing", host::Alignment::topTrailing},
    {"bottomLeading", host::Alignment::bottomLeading},
    {"bottomTrailing", host::Alignment::bottomTrailing},
}};
constexpr std::array<Name<host::TextAlignment>, 3> textAlignmentNames{
    {{"leading", host::TextAlignment::leading},
     {"center", host::TextAlignment::center},
     {"trailing", host::TextAlignment::trailing}}};
constexpr std::array<Name<host::RoundedCornerStyle>, 2> cornerStyleNames{
    {{"circular", host::RoundedCornerStyle::circular},
     {"continuous", host::RoundedCornerStyle::continuous}}};
constexpr std::array<Name<node::Shape::Kind>, 3> shapeNames{
    {{"roundedRectangle", node::Shape::Kind::roundedRectangle},
     {"capsule", node::Shape::Kind::capsule},
     {"circle", node::Shape::Kind::circle}}};
using Weight = host::Font::Weight;
constexpr std::array<Name<Weight>, 5> weightNames{{{"regular", Weight::regular},
                                                   {"semibold", Weight::semibold},
                                                   {"bold", Weight::bold},
                                                   {"heavy", Weight::heavy},
                                                   {"black", Weight::black}}};
// The words differ from the enumerators here: "default" stands for standard, which is also how
// toJson writes a design other than rounded.
constexpr std::array<Name<host::Font::Design>, 2> designNames{
    {{"default", host::Font::Design::standard}, {"rounded", host::Font::Design::rounded}}};
using Cap = host::StrokeStyle::LineCap;
constexpr std::array<Name<Cap>, 3> capNames{
    {{"butt", Cap::butt}, {"round", Cap::round}, {"square", Cap::square}}};
using Join = host::StrokeStyle::LineJoin;
constexpr std::array<Name<Join>, 3> joinNames{
    {{"miter", Join::miter}, {"round", Join::round}, {"bevel", Join::bevel}}};
constexpr std::array<Name<host::ContainerBackgroundPlacement>, 1> placementNames{
    {{"widget", host::ContainerBackgroundPlacement::widget}}};
// The bool carries no information: grid discards it and uses the table only to check the word
// given for "size".
constexpr std::array<Name<bool>, 1> gridSizeNames{{{"flexible", true}}};

Alignment alignment(Fields& f) {
  return f.named("alignment", alignmentNames);
}

using Node = Element::Node;

// The kind is read first because it decides which other keys may appear. Keys that do not apply
// are refused by name, and the rest are read only for the shapes that have them.
node::Shape shape(Fields& f) {
  node::Shape shape;
  shape.kind = f.named("shape", shapeNames);
  const bool rounded = shape.kind == node::Shape::Kind::roundedRectangle;
  const bool circle = shape.kind == node::Shape::Kind::circle;
  // Said outright: "unknown" would puzzle whoever knows the parameter from another shape.
  if (!rounded && f.find("cornerRadius")) {
    f.refuse("« cornerRadius » ne vaut que pour un « roundedRectangle »");
  }
  if (circle && f.find("style")) f.refuse("« style » ne vaut pas pour un « circle »");
  if (rounded) shape.cornerRadius = f.number("cornerRadius", f.length());
  if (!circle) shape.style = f.named("style", cornerStyleNames);

  // Both keys are looked up even if absent, so that the two can be compared before either is read.
  // With neither, the paint keeps its default value.
  const Json* fill = f.find("fill");
  const Json* stroke = f.find("stroke");
  if (fill && stroke) {
    f.refuse("une forme est remplie (« fill ») ou tracée (« stroke »), pas les deux");
  }
  if (fill) shape.paint = node::Shape::Fill{f.color("fill")};
  if (stroke) {
    // The nested object gets its own Fields with its own list of looked-up keys, hence its own
    // finish below; the shape's finish only checks that "stroke" itself is known.
    auto s = f.object(*stroke, "stroke");
    node::Shape::Stroke paint;
    auto& style = paint.strokeStyle;
    style.lineWidth = s.number("lineWidth", s.length());
    style.lineCap = s.named("lineCap", capNames);
    style.lineJoin = s.named("lineJoin", joinNames);
    style.miterLimit = s.number("miterLimit", s.length());
    const Json& dash = s.array("dash", s.limits().dashEntries, "tirets");
    for (std::size_t i = 0; i < dash.size(); ++i) {
      // Entries have no key of their own, so the label with the index is built just for the
      // refusal sentence, for example "dash[2]" for the third entry.
      style.dash.push_back(s.number(dash[i], "dash[" + std::to_string(i) + "]", s.length()));
    }
    style.dashPhase = s.number("dashPhase", s.symmetric(s.limits().length));
    paint.style = s.color("style");
    s.finish();
    shape.paint = std::move(paint);
  }
  return shape;
}

node::LazyVGrid grid(Fields& f) {
  node::LazyVGrid grid;
  const Json& columns = f.array("columns", f.limits().gridColumns, "colonnes");
  // array only bounds the number of columns from above, so the empty list has to be refused here.
  if (columns.empty()) f.refuse("« columns » doit compter au moins une colonne");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto column = f.object(columns[i], "columns[" + std::to_string(i) + "]");
    column.named("size", gridSizeNames);
    host::GridItem item;
    item.minimum = column.number("minimum", column.length());
    // The maximum may be "infinity", for a column that grows without bound; the minimum and the
    // spacing must be finite.
    item.maximum = column.number("maximum", column.unbounded());
    item.spacing = column.optionalNumber("spacing", column.length());
    // Closes each column separately, so an unknown key is refused while its own column is being
    // read.
    column.finish();
    grid.columns.push_back(item);
  }
  grid.alignment = f.named("alignment", horizontalNames);
  grid.spacing = f.optionalNumber("spacing", f.length());
  return grid;
}

// The key must be there, but null is a proper value and gives a LineLimit without a limit. A
// number with a fraction part, such as 3.0, is not an integer in JSON terms here and is refused.
node::LineLimit lineLimit(Fields& f) {
  const Json& limit = f.need("limit");
  if (limit.is_null()) return {};
  if (!limit.is_number_integer()) f.wrongType("limit", "un nombre entier ou null", limit);
  const auto most = static_cast<std::uint64_t>(f.limits().lines);
  // The library stores non-negative and negative integers differently, so each is compared in its
  // own type. Read as signed, 18446744073709551615 would turn into -1; read as unsigned, -5 would
  // turn into a huge number. The test for at least 1 comes before the signed value is cast.
  const bool inRange = limit.is_number_unsigned()
                           ? limit.get<std::uint64_t>() >= 1 && limit.get<std::uint64_t>() <= most
                           : limit.get<std::int64_t>() >= 1 &&
                                 static_cast<std::uint64_t>(limit.get<std::int64_t>()) <= most;
  if (!inRange) {
    f.refuse("« limit » doit être un nombre entier de 1 à " + std::to_string(most) +
             " ou null, pas " + limit.dump());
  }
  // Cannot overflow, since the value is at most limits().lines, itself an int.
  return {static_cast<int>(limit.get<std::int64_t>())};
}

node::WidgetURL widgetURL(Fields& f) {
  const Json& url = f.need("url");
  if (url.is_null()) return {};
  if (!url.is_string()) f.wrongType("url", "un texte ou null", url);
  return {f.url(url, "url")};
}

// How many entries "children" may have for a kind. A background's or overlay's content is read
// separately and does not count.
enum class Children { none, any, one };

// One row of the table below. read is a plain function pointer, so the lambdas there must not
// capture anything. The array's size has to equal its number of rows: a larger one would add rows
// with an empty name and a null read, which an empty "kind" would match.
struct Kind {
  std::string_view name;
  Children children;
  Node (*read)(Fields&);
};

// Every kind toJson writes, with what it takes; members are read in the order written.
constexpr std::array<Kind, 29> kinds{{
    {"vstack", Children::any,
     [](Fields& f) -> Node {
       return node::VStack{f.named("alignment", horizontalNames),
                           f.optionalNumber("spacing", f.length())};
     }},
    {"hstack", Children::any,
     [](Fields& f) -> Node {
       return node::HStack{f.named("alignment", verticalNames),
                           f.optionalNumber("spacing", f.length())};
     }},
    {"lazyVGrid", Children::any, [](Fields& f) -> Node { return grid(f); }},
    {"forEach", Children::any, [](Fields&) -> Node { return node::ForEach{}; }},
    {"group", Children::any, [](Fields&) -> Node { return node::Group{}; }},
    {"spacer", Children::none,
     [](Fields& f) -> Node { return node::Spacer{f.optionalNumber("minLength", f.length())}; }},
    {"text", Children::none,
     [](Fields& f) -> Node {
       auto string = f.text("string");
       // Adds to the tree's total, on top of the limit that text sets for a single string. It must
       // come before the move, which may leave the string empty. Symbol names go through text
       // alone and are not added.
       f.countText(string.size());
       return node::Text{std::move(string)};
     }},
    {"image", Children::none, [](Fields& f) -> Node { return node::Image{f.text("systemName")}; }},
    {"shape", Children::none, [](Fields& f) -> Node { return shape(f); }},
    {"color", Children::none, [](Fields& f) -> Node { return node::ColorView{f.color("color")}; }},
    {"link", Children::one,
     [](Fields& f) -> Node { return node::Link{f.url(f.need("destination"), "destination")}; }},
    {"font", Children::one,
     [](Fields& f) -> Node {
       // The third value excludes the low end: a size of 0 is refused, while the bound itself, 200
       // by default, is accepted.
       const Range size{0, f.limits().fontSize, true};
       return node::Font{host::Font{f.number("size", size), f.optionalNamed("weight", weightNames),
                                    f.optionalNamed("design", designNames)}};
     }},
    {"kerning", Children::one,
     [](Fields& f) -> Node {
       return node::Kerning{f.number("kerning", f.symmetric(f.limits().kerning))};
     }},
    {"lineLimit", Children::one, [](Fields& f) -> Node { return lineLimit(f); }},
    {"minimumScaleFactor", Children::one,
     [](Fields& f) -> Node {
       // Excludes 0 and includes 1, unlike an opacity, which may be 0.
       return node::MinimumScaleFactor{f.number("factor", Range{0, 1, true})};
     }},
    {"fixedSize", Children::one,
     [](Fields& f) -> Node {
       return node::FixedSize{f.boolean("horizontal"), f.boolean("vertical")};
     }},
    {"multilineTextAlignment", Children::one,
     [](Fields& f) -> Node {
       return node::MultilineTextAlignment{f.named("alignment", textAlignmentNames)};
     }},
    {"foregroundStyle", Children::one,
     [](Fields& f) -> Node { return node::ForegroundStyle{f.color("style")}; }},
    {"frame", Children::one,
     [](Fields& f) -> Node {
       return node::Frame{f.optionalNumber("width", f.length()),
                          f.optionalNumber("height", f.length()), alignment(f)};
     }},
    {"flexibleFrame", Children::one,
     [](Fields& f) -> Node {
       // Braces evaluate their initialisers left to right, so if minWidth and maxHeight are both
       // out of range the refusal names minWidth. Only the two maxima accept "infinity", which is
       // not the same as leaving the key out: an absent key gives an empty optional.
       return node::FlexibleFrame{host::FlexibleFrame{
           f.optionalNumber("minWidth", f.length()), f.optionalNumber("idealWidth", f.length()),
           f.optionalNumber("maxWidth", f.unbounded()), f.optionalNumber("minHeight", f.length()),
           f.optionalNumber("idealHeight", f.length()),
           f.optionalNumber("maxHeight", f.unbounded()), alignment(f)}};
     }},
    {"padding", Children::one,
     [](Fields& f) -> Node {
       return node::Padding{
           host::EdgeInsets{f.number("top", f.length()), f.number("leading", f.length()),
                            f.number("bottom", f.length()), f.number("trailing", f.length())}};
     }},
    {"background", Children::one,
     [](Fields& f) -> Node {
       // content reads a whole element one level down before this element's own children are read,
       // so a fault in the background is reported ahead of one in the child.
       return node::Background{alignment(f), f.content()};
     }},
    {"overlay", Children::one,
     [](Fields& f) -> Node {
       return node::Overlay{alignment(f), f.content()};
     }},
    {"opacity", Children::one,
     [](Fields& f) -> Node { return node::Opacity{f.number("opacity", f.unit())}; }},
    {"rotationEffect", Children::one,
     [](Fields& f) -> Node {
       return node::RotationEffect{f.number("degrees", f.symmetric(f.limits().degrees))};
     }},
    {"accessibilityLabel", Children::one,
     [](Fields& f) -> Node {
       // Said for the picture (its alt text, its SVG title): it counts like a shown text.
       auto label = f.text("label");
       f.countText(label.size());
       return node::AccessibilityLabel{std::move(label)};
     }},
    {"widgetURL", Children::one, [](Fields& f) -> Node { return widgetURL(f); }},
    {"containerBackground", Children::one,
     [](Fields& f) -> Node {
       return node::ContainerBackground{f.named("placement", placementNames), alignment(f),
                                        f.content()};
     }},
    {"widgetAccentable", Children::one,
     [](Fields& f) -> Node { return node::WidgetAccentable{f.boolean("accentable")}; }},
}};

}  // namespace

namespace reading {

Element Reader::element(const Json& json, std::size_t level) {
  // Counts before looking at the value, so with the default bound the 4096th element is read and
  // the next one is refused without further work.
  if (++count_ > limits_.elements) {
    refuse("l’arbre a plus de " + std::to_string(limits_.elements) + " éléments");
  }
  if (!json.is_object()) refuse("un élément doit être un objet JSON, pas " + typeName(json));
  // Uses member directly because the Fields below needs the kind's name, which is not known yet.
  const Json* kindName = member(json, "kind");
  if (!kindName) refuse("il manque le genre de l’élément, « kind »");
  if (!kindName->is_string()) refuse("« kind » doit être un texte, pas " + typeName(*kindName));
  const auto& name = kindName->get_ref<const std::string&>();
  const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const Kind& candidate) { return candidate.name == name; });
  // refuse throws, so past this line kind points at a real row and can be dereferenced.
  if (kind == kinds.end()) refuse("genre d’élément inconnu " + inQuotes(shortened(name)));

  Fields fields(*this, json, "", name, level);
  // Called only to mark "kind" as looked up; without it finish would report it as an unknown
  // parameter.
  fields.find("kind");
  auto node = kind->read(fields);
  // Looked up before finish for the same reason. Running finish ahead of the children means an
  // unknown parameter here is refused before the reader goes any deeper.
  const Json* children = fields.find("children");
  fields.finish();

  // A missing "children" and an empty list both count as 0. That suits a text or a stack, while a
  // padding without children is refused for having 0 instead of one.
  std::size_t count = 0;
  if (children) {
    if (!children->is_array()) fields.wrongType("children", "une liste", *children);
    count = children->size();
  }
  if (kind->children == Children::none && count > 0) {
    refuse(inQuotes(name) + " ne prend pas d’enfants, il en a " + std::to_string(count));
  }
  if (kind->children == Children::one && count != 1) {
    refuse(inQuotes(name) + " doit avoir exactement un enfant, il en a " + std::to_string(count));
  }
  // Children keep their JSON order, and the index given to child becomes the ".children[i]" step
  // in a refusal's path.
  std::vector<Element> read;
  for (std::size_t i = 0; i < count; ++i)
    read.push_back(child((*children)[i], level + 1, {false, i}));
  return Element(std::move(node), std::move(read));
}

}  // namespace reading

ReadTree readElement(const nlohmann::ordered_json& json, const TreeLimits& limits) {
  try {
    // A fresh Reader for each call, so counts and path never carry over from an earlier tree, even
    // one that was refused halfway.
    Reader reader(limits);
    return {reader.root(json), {}};
  } catch (Refusal& refusal) {
    return {std::nullopt, std::move(refusal.sentence)};
  } catch (const std::exception&) {
    // Memory running out is the only other way here; the host goes on, without this tree.
    return {std::nullopt, "Arbre de vue refusé : il n’a pas pu être lu en entier."};
  }
}

}  // namespace host
