/*
 * Turns a JSON view tree into a tree of host elements, or into one French sentence saying what was
 * refused and where. readElement makes one Reader per tree; for each JSON object the Reader looks
 * its kind up in a table and runs that entry's function, which takes the members through a Fields.
 * Elements nested as content or children go back through Reader::child, so the depth, element
 * count, text budget and current path are shared by the whole tree. The first fault throws a
 * Refusal that ends the reading, so no partial tree comes out. A Fields must be finished after its
 * last member is taken, or unknown members go unnoticed.
 */
#include "toolkit/element_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {
namespace {

using Json = nlohmann::ordered_json;
using host::Element;
namespace node = host::node;

// Foreign text quoted in a sentence is cut after this many bytes.
constexpr std::size_t quotedBytes = 40;
// A longer path is shown by its two ends.
constexpr std::size_t shownSteps = 8;

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or
// a length of 0 (overlong forms, surrogates and values past U+10FFFF are not well formed).
std::pair<std::size_t, char32_t> utf8Sequence(std::string_view text) {
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // miss the range tests below.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Reads the first byte unchecked, so `text` must not be empty; both callers loop only while
  // something is left.
  const auto b0 = byte(0);
  std::size_t length = 0;
  char32_t point = 0, minimum = 0;
  if (b0 < 0x80) return {1, b0};
  // Lead bytes 0x80 to 0xBF are continuations, 0xC0 and 0xC1 could only begin overlong forms, and
  // those above 0xF4 only values past U+10FFFF: none has a branch here.
  if (b0 >= 0xC2 && b0 <= 0xDF)
    length = 2, point = b0 & 0x1Fu, minimum = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    length = 3, point = b0 & 0x0Fu, minimum = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    length = 4, point = b0 & 0x07u, minimum = 0x10000;
  else
    return {0, 0};
  // A sequence cut short by the end of the text is refused before the loop reads past it.
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {0, 0};
    // Each continuation byte adds six bits: C3 A9 starts with 0x03, then (0x03 << 6) | 0x29 gives
    // U+00E9.
    point = (point << 6) | (byte(i) & 0x3Fu);
  }
  // The lead byte alone does not settle it: E0 80 80 decodes to 0, under its minimum of 0x800, and
  // F4 90 80 80 to 0x110000.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
  return {length, point};
}

// Steps over one sequence at a time and stops at the first that is malformed. An empty text is
// valid.
bool validUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto length = utf8Sequence(text).first;
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// Foreign text made short and harmless to print: cut on a character boundary, control
// characters (C0, DEL, C1) written as escapes (\x1B, \u009B), bytes not UTF-8 as U+FFFD.
std::string printable(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    // Counts the bytes written, not those read, and looks before each character. The result can
    // therefore pass the limit by a character or an escape: at 39 bytes a four-byte character
    // still goes in whole, and the ellipsis follows if more text is left.
    if (out.size() >= quotedBytes) {
      out += "…";
      break;
    }
    const auto [length, point] = utf8Sequence(text);
    char escape[8] = {};
    // Only one byte is skipped, so that a good character right after a bad byte is still shown;
    // three stray bytes give three U+FFFD.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
      continue;
    }
    if (point < 0x20 || point == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(point));
      out += escape;
    } else if (point >= 0x80 && point <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(point));
      out += escape;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

// Quotes the name as it is. Text that comes from the JSON goes through printable first.
std::string inQuotes(std::string_view name) {
  return "« " + std::string(name) + " »";
}

// The names carry their article because they end sentences of the form « doit être …, pas … ».
std::string typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "un booléen";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "un nombre entier";
    case Json::value_t::number_float:
      return "un nombre à virgule";
    case Json::value_t::string:
      return "un texte";
    case Json::value_t::array:
      return "une liste";
    case Json::value_t::object:
      return "un objet";
    default:
      return "une valeur d’un autre type";
  }
}

// Whole numbers lose their decimal part (4.0 is shown as 4), others are written as JSON does
// (0.5). NaN and the infinities go first because dump would write them as null.
std::string shown(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "« infinity »" : "« -infinity »";
  // The bound keeps the cast to a 64-bit integer defined: 1e300 is whole too, but does not fit.
  if (std::trunc(number) == number && std::fabs(number) < 1e15)
    return std::to_string(static_cast<std::int64_t>(number));
  return Json(number).dump();
}

// The interval a number must lie in; "infinity" is allowed only for an unbounded size.
struct Range {
  // Both ends belong to the interval unless aboveLow is set; `high` is included in either case.
  double low = 0;
  double high = 0;
  bool aboveLow = false;  // `low` itself excluded
  bool infinite = false;

  std::string text() const {
    std::string text = aboveLow ? "plus grand que " + shown(low) + " et au plus " + shown(high)
                                : "de " + shown(low) + " à " + shown(high);
    return infinite ? text + " ou « infinity »" : text;
  }
  // Infinity is tested first since it would fail against `high`. Negative infinity fails against a
  // finite `low`, and NaN fails both comparisons, so neither is held.
  bool holds(double number) const {
    if (infinite && number == host::infinity) return true;
    return (aboveLow ? number > low : number >= low) && number <= high;
  }
};

// One accepted JSON spelling and the value it stands for. The tables below serve both to read a
// member and to list the choices in a refusal.
template <class Value>
struct Name {
  std::string_view name;
  Value value;
};

// Joins the names for a sentence: three give "leading, center ou trailing", a single one stands
// alone.
template <class Value, std::size_t N>
std::string nameList(const std::array<Name<Value>, N>& names) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) list += i + 1 == N ? " ou " : ", ";
    list += names[i].name;
  }
  return list;
}

using H = host::HorizontalAlignment;
using V = host::VerticalAlignment;
// In these tables the array size must equal the number of entries: a larger one compiles, but
// leaves blank names that would be matched and listed like the others.
constexpr std::array<Name<H>, 3> horizontalNames{
    {{"leading", H::leading}, {"center", H::center}, {"trailing", H::trailing}}};
constexpr std::array<Name<V>, 3> verticalNames{
    {{"top", V::top}, {"center", V::center}, {"bottom", V::bottom}}};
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
// The value is not used: grid reads this name only to refuse a size other than "flexible".
constexpr std::array<Name<bool>, 1> gridSizeNames{{{"flexible", true}}};

// The member `key` of a JSON object, or null.
const Json* member(const Json& object, std::string_view key) {
  // `object` must be a JSON object, as get_ref throws on another type. The pointer returned leads
  // into the document, so it holds only while that is alive and unchanged.
  for (const auto& [name, value] : object.get_ref<const Json::object_t&>()) {
    if (name == key) return &value;
  }
  return nullptr;
}

// Thrown inside the reader only, with the whole sentence; readElement turns it into its answer.
struct Refusal {
  // Not derived from std::exception, so readElement can tell a refusal from a failure of the
  // library.
  std::string sentence;
};

// Where the reader is: a child of the element above, or its content.
struct Step {
  // When this is set, `index` is not used: a content is a single element.
  bool content = false;
  std::size_t index = 0;
};

// Holds what is counted over a whole tree and the path to the element being read. It serves for
// one tree only: the counts are not reset, and after a refusal the path is left as it was.
class Reader {
 public:
  explicit Reader(const TreeLimits& limits) : limits_(limits) {}

  const TreeLimits& limits() const { return limits_; }

  // The root is level 1, so a depth limit of 1 allows the root alone.
  Element root(const Json& json) { return within(json, 1); }

  // Extends the path for as long as the nested element is being read. A refusal skips the pop,
  // which does no harm: the sentence was built with the full path before the throw, and the reader
  // is not used again.
  Element child(const Json& json, std::size_t level, Step step) {
    path_.push_back(step);
    auto element = within(json, level);
    path_.pop_back();
    return element;
  }

  // The place is worked out at the moment of the throw, so it names the element being read: a
  // wrong number of children is reported at the parent.
  [[noreturn]] void refuse(const std::string& reason) const {
    throw Refusal{"Arbre de vue refusé : " + reason + " (à " + where() + ")."};
  }

  // Every text shown or said counts towards one budget for the tree: measuring text is what
  // layout spends its time on, and what is said goes into every picture's description.
  void countText(std::size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > limits_.treeTextBytes) {
      refuse("les textes de l’arbre font plus de " + std::to_string(limits_.treeTextBytes) +
             " octets");
    }
  }

 private:
  // The depth is checked before the element's own frame, so recursion stops at the bound.
  Element within(const Json& json, std::size_t level) {
    // `level` comes from the caller and grows by one through a content as through a child, so
    // nested backgrounds are bounded too.
    if (level > limits_.depth) {
      refuse("l’arbre a plus de " + std::to_string(limits_.depth) + " niveaux d’éléments");
    }
    return element(json, level);
  }

  // Defined after the table of kinds, which it searches and which itself needs Fields.
  Element element(const Json& json, std::size_t level);

  std::string where() const {
    const auto step = [](const Step& s) {
      return s.content ? std::string(".content") : ".children[" + std::to_string(s.index) + "]";
    };
    std::string text = "vue";
    for (std::size_t i = 0; i < path_.size(); ++i) {
      // A long path keeps its first two steps and its last four: with ten steps, 0 and 1 are
      // written, then the ellipsis, then 6 to 9. shownSteps must stay at 5 or more: with a path of
      // five steps the jump would go back to 1 and the loop would never end.
      if (path_.size() > shownSteps && i == 2) {
        text += "…";
        i = path_.size() - 4;
      }
      text += step(path_[i]);
    }
    return text;
  }

  const TreeLimits& limits_;
  std::vector<Step> path_;
  // Elements met so far, contents included, over the whole tree rather than per level.
  std::size_t count_ = 0;
  std::size_t textBytes_ = 0;
};

// The members of one JSON object, taken one by one and named in refusals with the object's
// prefix ("stroke.", "columns[2]."); `finish` refuses any member nobody took.
class Fields {
 public:
  // Keeps references to the reader and the JSON object, so both must outlive it. `owner` is what a
  // missing or unknown member is reported for; `level` is that of the enclosing element, even for
  // an object nested in it.
  Fields(Reader& reader, const Json& object, std::string prefix, std::string owner,
         std::size_t level)
      : reader_(reader),
        object_(object),
        prefix_(std::move(prefix)),
        owner_(std::move(owner)),
        level_(level) {}

  const TreeLimits& limits() const { return reader_.limits(); }
  [[noreturn]] void refuse(const std::string& reason) const { reader_.refuse(reason); }
  void countText(std::size_t bytes) { reader_.countText(bytes); }
  std::string name(std::string_view key) const { return prefix_ + std::string(key); }

  // Marks the key as taken whether or not it is present. Only a view of the key is kept until
  // finish, so pass a string literal here and to the methods that look a key up, not a temporary
  // string.
  const Json* find(std::string_view key) {
    taken_.push_back(key);
    return member(object_, key);
  }

  const Json& need(std::string_view key) {
    const Json* value = find(key);
    if (!value) refuse("le paramètre " + inQuotes(key) + " manque à " + inQuotes(owner_));
    return *value;
  }

  // Call it after the last find, or members still to be read would be refused as unknown. It looks
  // at this object only: a nested colour, stroke or column needs its own call.
  void finish() const {
    for (const auto& [key, value] : object_.get_ref<const Json::object_t&>()) {
      bool known = false;
      for (const auto taken : taken_) known = known || key == taken;
      if (!known) {
        refuse("paramètre inconnu " + inQuotes(printable(key)) + " pour " + inQuotes(owner_));
      }
    }
  }

  [[noreturn]] void wrongType(std::string_view key, std::string_view expected,
                              const Json& value) const {
    refuse(inQuotes(name(key)) + " doit être " + std::string(expected) + ", pas " +
           typeName(value));
  }

  // JSON has no literal for infinity, hence the two words. "-infinity" is recognised so that the
  // refusal can quote it: the ranges in use that allow infinity start at 0.
  double number(const Json& value, std::string_view key, const Range& range) const {
    double number = 0;
    if (value.is_number()) {
      number = value.get<double>();
    } else if (value.is_string() && value.get_ref<const std::string&>() == "infinity") {
      number = host::infinity;
    } else if (value.is_string() && value.get_ref<const std::string&>() == "-infinity") {
      number = -host::infinity;
    } else {
      wrongType(key, range.infinite ? "un nombre ou « infinity »" : "un nombre", value);
    }
    // A Json value built in code can hold NaN or an infinity as a number, so the check is made
    // here and not only on the words.
    if (std::isnan(number) || (std::isinf(number) && !range.infinite)) {
      refuse(inQuotes(name(key)) + " doit être un nombre fini, pas " + shown(number));
    }
    if (!range.holds(number)) {
      refuse(inQuotes(name(key)) + " doit être un nombre " + range.text() + ", pas " +
             shown(number));
    }
    return number;
  }
  double number(std::string_view key, const Range& range) { return number(need(key), key, range); }
  // Only an absent member gives nothing; an explicit null is refused as a wrong type.
  std::optional<double> optionalNumber(std::string_view key, const Range& range) {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    return number(*value, key, range);
  }

  Range length() const { return {0, limits().length}; }
  // Only a maximum may be unbounded: a minimum or an ideal must be a length.
  Range unbounded() const { return {0, limits().length, false, true}; }
  Range unit() const { return {0, 1}; }
  Range symmetric(double magnitude) const { return {-magnitude, magnitude}; }

  bool boolean(std::string_view key) {
    const Json& value = need(key);
    if (!value.is_boolean()) wrongType(key, "true ou false", value);
    return value.get<bool>();
  }

  // The limit is in bytes, not characters, and is checked before the UTF-8 scan so that the scan
  // is bounded. The tree's text budget is not touched: a caller whose text is shown or said must
  // call countText itself.
  std::string text(const Json& value, std::string_view key) const {
    if (!value.is_string()) wrongType(key, "un texte", value);
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > limits().textBytes) {
      refuse(inQuotes(name(key)) + " a plus de " + std::to_string(limits().textBytes) + " octets");
    }
    if (!validUtf8(text)) refuse(inQuotes(name(key)) + " n’est pas du texte UTF-8 valide");
    return text;
  }
  std::string text(std::string_view key) { return text(need(key), key); }

  // Only the form host::URL gives a text, so that what is opened is exactly what was sent.
  host::URL url(const Json& value, std::string_view key) const {
    const auto text = this->text(value, key);
    auto url = host::URL::fromString(text);
    // Parsing is not enough: a text that is accepted but written back differently is refused as
    // well.
    if (!url || url->text() != text) {
      refuse(inQuotes(name(key)) +
             " n’est pas une URL absolue déjà encodée : " + inQuotes(printable(text)));
    }
    return *url;
  }

  // The match is exact, case included. The text has not been checked for length or UTF-8 at this
  // point, which is why the refusal passes it through printable.
  template <class Value, std::size_t N>
  Value named(const Json& value, std::string_view key,
              const std::array<Name<Value>, N>& names) const {
    if (!value.is_string()) wrongType(key, "un texte", value);
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& candidate : names) {
      if (candidate.name == text) return candidate.value;
    }
    refuse("valeur inconnue " + inQuotes(printable(text)) + " pour " + inQuotes(name(key)) + " (" +
           nameList(names) + ")");
  }
  template <class Value, std::size_t N>
  Value named(std::string_view key, const std::array<Name<Value>, N>& names) {
    return named(need(key), key, names);
  }
  template <class Value, std::size_t N>
  std::optional<Value> optionalNamed(std::string_view key,
                                     const std::array<Name<Value>, N>& names) {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    return named(*value, key, names);
  }

  // A JSON object inside this one, such as a colour or a stroke.
  Fields object(const Json& value, std::string_view key) const {
    if (!value.is_object()) wrongType(key, "un objet", value);
    // Prefixes add up: the colour "style" inside "stroke" names its red "stroke.style.red".
    return Fields(reader_, value, name(key) + ".", name(key), level_);
  }
  Fields object(std::string_view key) { return object(need(key), key); }

  // Checks the type and the size only; the entries, and whether an empty list will do, are left to
  // the caller. `what` is the plural noun that ends the sentence.
  const Json& array(std::string_view key, std::size_t most, std::string_view what) {
    const Json& value = need(key);
    if (!value.is_array()) wrongType(key, "une liste", value);
    if (value.size() > most) {
      refuse(inQuotes(name(key)) + " a plus de " + std::to_string(most) + " " + std::string(what));
    }
    return value;
  }

  // A colour is either "primary": true or the three components, with an opacity in both cases.
  // With "primary" present the components are not taken, so finish refuses them if they are given
  // too.
  host::Color color(std::string_view key) {
    auto fields = object(key);
    host::Color color;
    if (const Json* primary = fields.find("primary")) {
      if (!primary->is_boolean() || !primary->get<bool>()) {
        refuse(inQuotes(fields.name("primary")) + " ne peut valoir que true");
      }
      // Replaces the whole colour, alpha included, so the opacity has to be set after it.
      color = host::Color::primary;
    } else {
      color.red = fields.number("red", unit());
      color.green = fields.number("green", unit());
      color.blue = fields.number("blue", unit());
    }
    color.alpha = fields.number("opacity", unit());
    fields.finish();
    return color;
  }

  host::Alignment alignment() { return named("alignment", alignmentNames); }

  // The one element of a background, an overlay or a container background.
  std::vector<Element> content() {
    const Json& value = need("content");
    if (!value.is_object()) {
      refuse("« content » doit être un seul élément (un objet), pas " + typeName(value));
    }
    std::vector<Element> content;
    // Goes back into the reader while this element's own members are still being read: the content
    // is counted before the element's children, one level down.
    content.push_back(reader_.child(value, level_ + 1, {true, 0}));
    return content;
  }

 private:
  Reader& reader_;
  const Json& object_;
  std::string prefix_;
  std::string owner_;
  std::size_t level_;
  std::vector<std::string_view> taken_;
};

using Node = Element::Node;

// Which members are allowed depends on the shape, so "shape" is read first. A rounded rectangle
// needs "cornerRadius" and "style", a capsule "style" alone, a circle neither.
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

  const Json* fill = f.find("fill");
  const Json* stroke = f.find("stroke");
  // Both were looked up beforehand so that the pair can be refused by name. With neither, the
  // paint keeps its default.
  if (fill && stroke) {
    f.refuse("une forme est remplie (« fill ») ou tracée (« stroke »), pas les deux");
  }
  if (fill) shape.paint = node::Shape::Fill{f.color("fill")};
  if (stroke) {
    auto s = f.object(*stroke, "stroke");
    node::Shape::Stroke paint;
    auto& style = paint.strokeStyle;
    style.lineWidth = s.number("lineWidth", s.length());
    style.lineCap = s.named("lineCap", capNames);
    style.lineJoin = s.named("lineJoin", joinNames);
    style.miterLimit = s.number("miterLimit", s.length());
    const Json& dash = s.array("dash", s.limits().dashEntries, "tirets");
    for (std::size_t i = 0; i < dash.size(); ++i) {
      // The index goes into the name, so a bad second dash is reported as "stroke.dash[1]". These
      // names are temporary strings, which is fine here because this overload does not look the
      // key up.
      style.dash.push_back(s.number(dash[i], "dash[" + std::to_string(i) + "]", s.length()));
    }
    // Unlike the other lengths of a stroke, the phase may be negative.
    style.dashPhase = s.number("dashPhase", s.symmetric(s.limits().length));
    paint.style = s.color("style");
    // The caller's finish sees "stroke" as one taken member and does not look inside it.
    s.finish();
    shape.paint = std::move(paint);
  }
  return shape;
}

node::LazyVGrid grid(Fields& f) {
  node::LazyVGrid grid;
  const Json& columns = f.array("columns", f.limits().gridColumns, "colonnes");
  if (columns.empty()) f.refuse("« columns » doit compter au moins une colonne");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto column = f.object(columns[i], "columns[" + std::to_string(i) + "]");
    // Called for its refusal alone; the result is dropped.
    column.named("size", gridSizeNames);
    host::GridItem item;
    item.minimum = column.number("minimum", column.length());
    item.maximum = column.number("maximum", column.unbounded());
    item.spacing = column.optionalNumber("spacing", column.length());
    column.finish();
    grid.columns.push_back(item);
  }
  grid.alignment = f.named("alignment", horizontalNames);
  grid.spacing = f.optionalNumber("spacing", f.length());
  return grid;
}

node::LineLimit lineLimit(Fields& f) {
  const Json& limit = f.need("limit");
  // Null means no limit, but it has to be written: leaving the member out is refused by need.
  if (limit.is_null()) return {};
  // A number written with a decimal part is refused even when whole: 2.0 is a float to the JSON
  // library.
  if (!limit.is_number_integer()) f.wrongType("limit", "un nombre entier ou null", limit);
  const auto most = static_cast<std::uint64_t>(f.limits().lines);
  // The JSON library keeps signed and unsigned integers apart, so each is compared in its own
  // type. Read as signed, 10000000000000000000 would not fit; a negative value must fail the test
  // against 1 before it is cast to unsigned.
  const bool inRange = limit.is_number_unsigned()
                           ? limit.get<std::uint64_t>() >= 1 && limit.get<std::uint64_t>() <= most
                           : limit.get<std::int64_t>() >= 1 &&
                                 static_cast<std::uint64_t>(limit.get<std::int64_t>()) <= most;
  if (!inRange) {
    f.refuse("« limit » doit être un nombre entier de 1 à " + std::to_string(most) +
             " ou null, pas " + limit.dump());
  }
  // The range check makes the 64-bit read fit; the cast to int relies on the limit on lines
  // fitting an int too.
  return {static_cast<int>(limit.get<std::int64_t>())};
}

node::WidgetURL widgetURL(Fields& f) {
  const Json& url = f.need("url");
  // As for a line limit, null is a value of its own here, and an absent "url" is refused.
  if (url.is_null()) return {};
  if (!url.is_string()) f.wrongType("url", "un texte ou null", url);
  return {f.url(url, "url")};
}

// `none` accepts an absent or empty list, `any` also accepts zero children, and `one` means
// exactly one.
enum class Children { none, any, one };

struct Kind {
  std::string_view name;
  Children children;
  // A plain function pointer, so the lambdas in the table cannot capture: what they need comes
  // through the Fields.
  Node (*read)(Fields&);
};

// Every kind toJson writes, with what it takes; members are read in the order written.
constexpr std::array<Kind, 29> kinds{{
    {"vstack", Children::any,
     [](Fields& f) -> Node {
       // A braced list is evaluated from left to right, so with several faults the first member
       // written here is the one reported. Function call arguments would not give that order.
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
       // Counted before the move, which leaves the string's size unspecified.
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
       // Zero itself is excluded: a font size must be greater than 0.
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
                          f.optionalNumber("height", f.length()), f.alignment()};
     }},
    {"flexibleFrame", Children::one,
     [](Fields& f) -> Node {
       return node::FlexibleFrame{host::FlexibleFrame{
           f.optionalNumber("minWidth", f.length()), f.optionalNumber("idealWidth", f.length()),
           f.optionalNumber("maxWidth", f.unbounded()), f.optionalNumber("minHeight", f.length()),
           f.optionalNumber("idealHeight", f.length()),
           f.optionalNumber("maxHeight", f.unbounded()), f.alignment()}};
     }},
    {"padding", Children::one,
     [](Fields& f) -> Node {
       return node::Padding{
           host::EdgeInsets{f.number("top", f.length()), f.number("leading", f.length()),
                            f.number("bottom", f.length()), f.number("trailing", f.length())}};
     }},
    {"background", Children::one,
     [](Fields& f) -> Node {
       // The content is read here as a member of the element, while the element it sits behind is
       // its one child, read later by Reader::element.
       return node::Background{f.alignment(), f.content()};
     }},
    {"overlay", Children::one,
     [](Fields& f) -> Node {
       return node::Overlay{f.alignment(), f.content()};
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
       return node::ContainerBackground{f.named("placement", placementNames), f.alignment(),
                                        f.content()};
     }},
    {"widgetAccentable", Children::one,
     [](Fields& f) -> Node { return node::WidgetAccentable{f.boolean("accentable")}; }},
}};

Element Reader::element(const Json& json, std::size_t level) {
  // Counted before anything else is checked, so a tree of exactly the limit passes and the next
  // element is refused.
  if (++count_ > limits_.elements) {
    refuse("l’arbre a plus de " + std::to_string(limits_.elements) + " éléments");
  }
  if (!json.is_object()) refuse("un élément doit être un objet JSON, pas " + typeName(json));
  // Looked up without a Fields, because the kind's name is needed to make one.
  const Json* kindName = member(json, "kind");
  if (!kindName) refuse("il manque le genre de l’élément, « kind »");
  if (!kindName->is_string()) refuse("« kind » doit être un texte, pas " + typeName(*kindName));
  const auto& name = kindName->get_ref<const std::string&>();
  const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const Kind& candidate) { return candidate.name == name; });
  if (kind == kinds.end()) refuse("genre d’élément inconnu " + inQuotes(printable(name)));

  Fields fields(*this, json, "", name, level);
  // The result is already known; this only marks "kind" as taken, or finish would refuse it.
  fields.find("kind");
  auto node = kind->read(fields);
  // Looked up for kinds without children too, so that an empty list passes and a filled one gets
  // the clearer refusal below instead of "unknown". An explicit null is refused as not being a
  // list.
  const Json* children = fields.find("children");
  // Done before the children are read, so an unknown member is reported at this element without
  // going further down.
  fields.finish();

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
  // Filled only once the count is known to suit the kind. A child refused at any depth abandons
  // this list with the rest of the tree.
  std::vector<Element> read;
  for (std::size_t i = 0; i < count; ++i)
    read.push_back(child((*children)[i], level + 1, {false, i}));
  return Element(std::move(node), std::move(read));
}

}  // namespace

// Gives either an element and an empty sentence, or no element and the sentence to show. Refusals
// and standard exceptions are both turned into that answer rather than passed to the caller.
ReadTree readElement(const nlohmann::ordered_json& json, const TreeLimits& limits) {
  try {
    Reader reader(limits);
    return {reader.root(json), {}};
  } catch (Refusal& refusal) {
    // Caught by non-const reference so that the sentence can be moved out of it.
    return {std::nullopt, std::move(refusal.sentence)};
  } catch (const std::exception&) {
    // Memory running out is the only other way here; the host goes on, without this tree.
    return {std::nullopt, "Arbre de vue refusé : il n’a pas pu être lu en entier."};
  }
}

}  // namespace toolkit
