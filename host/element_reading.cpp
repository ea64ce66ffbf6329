/*
 * Checks JSON values one by one and builds the refusal sentences. Reader holds what concerns the
 * whole tree: the bounds, the running totals and the path from the root, which where turns into
 * text. Fields wraps one JSON object, converts its values within given ranges and remembers the
 * keys asked for, so that finish can refuse the others. Failures end in Reader::refuse, which
 * throws, so the code after a failed check can rely on the value being good.
 */
#include "host/element_reading.hpp"

#include <cmath>
#include <cstdint>

#include "host/printable.hpp"

namespace host::reading {
namespace {

// Foreign text quoted in a sentence is cut after this many bytes.
constexpr std::size_t quotedBytes = 40;
// A longer path is shown by its two ends.
constexpr std::size_t shownSteps = 8;

// Shows a number the way the tree would write it, so 200.0 reads "200" and 0.5 reads "0.5".
// Infinities appear as the quoted words, and the 1e15 bound keeps the integer cast in range.
std::string shown(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "« infinity »" : "« -infinity »";
  if (std::trunc(number) == number && std::fabs(number) < 1e15)
    return std::to_string(static_cast<std::int64_t>(number));
  return Json(number).dump();
}

}  // namespace

std::string inQuotes(std::string_view name) {
  return "« " + std::string(name) + " »";
}

// Both integer types share one phrase, because the library's split between signed and unsigned
// storage means nothing to the reader of a sentence.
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

// A linear search that needs an object: get_ref throws on another type, so callers check is_object
// first. The pointer leads into the document itself and is valid only as long as that is left
// unchanged.
const Json* member(const Json& object, std::string_view key) {
  for (const auto& [name, value] : object.get_ref<const Json::object_t&>()) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::string shortened(std::string_view text) {
  return printable(text, quotedBytes);
}

// From 0 excluded to 200 gives "plus grand que 0 et au plus 200"; from 0 to 1e6 with infinity
// allowed gives "de 0 à 1000000 ou « infinity »".
std::string Range::text() const {
  std::string text = aboveLow ? "plus grand que " + shown(low) + " et au plus " + shown(high)
                              : "de " + shown(low) + " à " + shown(high);
  return infinite ? text + " ou « infinity »" : text;
}

bool Range::holds(double number) const {
  // Positive infinity needs its own test, as it would fail the comparison with high. Negative
  // infinity gets no such exception, and NaN fails the comparisons below.
  if (infinite && number == host::infinity) return true;
  return (aboveLow ? number > low : number >= low) && number <= high;
}

Element Reader::child(const Json& json, std::size_t level, Step step) {
  // The step is pushed first so that a refusal inside the element names it. If one is thrown the
  // pop is skipped, which does no harm: the sentence already holds the path, and readElement drops
  // the Reader.
  path_.push_back(step);
  auto element = within(json, level);
  path_.pop_back();
  return element;
}

void Reader::refuse(const std::string& reason) const {
  throw Refusal{"Arbre de vue refusé : " + reason + " (à " + where() + ")."};
}

void Reader::countText(std::size_t bytes) {
  // Sums over the whole tree. With the default limits four texts of 65536 bytes make exactly
  // 262144 and pass; one more byte is refused.
  textBytes_ += bytes;
  if (textBytes_ > limits_.treeTextBytes) {
    refuse("les textes de l’arbre font plus de " + std::to_string(limits_.treeTextBytes) +
           " octets");
  }
}

// The depth is checked before the element's own frame, so recursion stops at the bound.
Element Reader::within(const Json& json, std::size_t level) {
  // The root is level 1, so with the default bound level 64 is read and level 65 refused.
  if (level > limits_.depth) {
    refuse("l’arbre a plus de " + std::to_string(limits_.depth) + " niveaux d’éléments");
  }
  return element(json, level);
}

std::string Reader::where() const {
  const auto step = [](const Step& s) {
    return s.content ? std::string(".content") : ".children[" + std::to_string(s.index) + "]";
  };
  std::string text = "vue";
  for (std::size_t i = 0; i < path_.size(); ++i) {
    // Past eight steps, keeps the first two and the last four. With 12 steps, i jumps from 2 to 8,
    // so steps 0, 1 and 8 to 11 are shown. The shortest path cut has 9 steps and jumps to 5, so i
    // never moves backwards.
    if (path_.size() > shownSteps && i == 2) {
      text += "…";
      i = path_.size() - 4;
    }
    text += step(path_[i]);
  }
  return text;
}

// Keeps references to the reader and the JSON object, so both must outlive it. level is that of
// the enclosing element; objects nested through object keep it, since they are not elements.
Fields::Fields(Reader& reader, const Json& object, std::string prefix, std::string owner,
               std::size_t level)
    : reader_(reader),
      object_(object),
      prefix_(std::move(prefix)),
      owner_(std::move(owner)),
      level_(level) {}

const Json* Fields::find(std::string_view key) {
  // Notes the key even when it is absent. Only a view is stored, so the key must outlive this
  // Fields, as a string literal does; do not pass a temporary string.
  taken_.push_back(key);
  return member(object_, key);
}

const Json& Fields::need(std::string_view key) {
  const Json* value = find(key);
  if (!value) refuse("le paramètre " + inQuotes(key) + " manque à " + inQuotes(owner_));
  return *value;
}

// Treats a key that was never looked up as unknown, so call it after the last find or need on this
// object.
void Fields::finish() const {
  for (const auto& [key, value] : object_.get_ref<const Json::object_t&>()) {
    bool known = false;
    for (const auto taken : taken_) known = known || key == taken;
    if (!known) {
      refuse("paramètre inconnu " + inQuotes(shortened(key)) + " pour " + inQuotes(owner_));
    }
  }
}

void Fields::wrongType(std::string_view key, std::string_view expected, const Json& value) const {
  refuse(inQuotes(name(key)) + " doit être " + std::string(expected) + ", pas " + typeName(value));
}

double Fields::number(const Json& value, std::string_view key, const Range& range) const {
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
  // Kept apart from the range test to give a plainer sentence. A negative infinity passes here if
  // the range allows infinity, and is then refused by holds.
  if (std::isnan(number) || (std::isinf(number) && !range.infinite)) {
    refuse(inQuotes(name(key)) + " doit être un nombre fini, pas " + shown(number));
  }
  if (!range.holds(number)) {
    refuse(inQuotes(name(key)) + " doit être un nombre " + range.text() + ", pas " + shown(number));
  }
  return number;
}

std::optional<double> Fields::optionalNumber(std::string_view key, const Range& range) {
  const Json* value = find(key);
  // Only a missing key gives an empty optional; a null is present and is refused as a wrong type.
  if (!value) return std::nullopt;
  return number(*value, key, range);
}

bool Fields::boolean(std::string_view key) {
  const Json& value = need(key);
  if (!value.is_boolean()) wrongType(key, "true ou false", value);
  return value.get<bool>();
}

std::string Fields::text(const Json& value, std::string_view key) const {
  if (!value.is_string()) wrongType(key, "un texte", value);
  const auto& text = value.get_ref<const std::string&>();
  // The size is tested before the UTF-8 check, so an oversized text is never scanned.
  if (text.size() > limits().textBytes) {
    refuse(inQuotes(name(key)) + " a plus de " + std::to_string(limits().textBytes) + " octets");
  }
  if (!validUtf8(text)) refuse(inQuotes(name(key)) + " n’est pas du texte UTF-8 valide");
  return text;
}

URL Fields::url(const Json& value, std::string_view key) const {
  const auto text = this->text(value, key);
  auto url = URL::fromString(text);
  // The parsed URL must give back the same bytes, so a text that parsing would alter is refused
  // and an accepted one is written again unchanged.
  if (!url || url->text() != text) {
    refuse(inQuotes(name(key)) +
           " n’est pas une URL absolue déjà encodée : " + inQuotes(shortened(text)));
  }
  return *url;
}

Fields Fields::object(const Json& value, std::string_view key) const {
  if (!value.is_object()) wrongType(key, "un objet", value);
  return Fields(reader_, value, name(key) + ".", name(key), level_);
}

// Checks only the type and the length; the entries are left to the caller. what is the French
// plural that ends the sentence.
const Json& Fields::array(std::string_view key, std::size_t most, std::string_view what) {
  const Json& value = need(key);
  if (!value.is_array()) wrongType(key, "une liste", value);
  if (value.size() > most) {
    refuse(inQuotes(name(key)) + " a plus de " + std::to_string(most) + " " + std::string(what));
  }
  return value;
}

Color Fields::color(std::string_view key) {
  auto fields = object(key);
  Color color;
  if (const Json* primary = fields.find("primary")) {
    // false is refused too, as toJson leaves the key out for other colours. Components next to
    // "primary" are never looked up, so finish refuses them.
    if (!primary->is_boolean() || !primary->get<bool>()) {
      refuse(inQuotes(fields.name("primary")) + " ne peut valoir que true");
    }
    color = Color::primary;
  } else {
    color.red = fields.number("red", unit());
    color.green = fields.number("green", unit());
    color.blue = fields.number("blue", unit());
  }
  // Must come after the branches, because assigning Color::primary replaces the whole colour,
  // alpha included.
  color.alpha = fields.number("opacity", unit());
  fields.finish();
  return color;
}

std::vector<Element> Fields::content() {
  const Json& value = need("content");
  if (!value.is_object()) {
    refuse("« content » doit être un seul élément (un objet), pas " + typeName(value));
  }
  std::vector<Element> content;
  // A content sits one level below its owner, so it counts towards the depth as a child does, and
  // its step shows as ".content" in the path.
  content.push_back(reader_.child(value, level_ + 1, {true, 0}));
  return content;
}

}  // namespace host::reading
