#pragma once

// The element reader's inner parts (element_reader.hpp): where it is in the tree, the bounds it
// keeps, and the members of one JSON object taken one by one. For element_reader.cpp only.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/element.hpp"
#include "host/element_reader.hpp"
#include "host/url.hpp"

namespace host::reading {

using Json = nlohmann::ordered_json;

std::string inQuotes(std::string_view name);
// A JSON value's type, in French.
std::string typeName(const Json& value);
// The member `key` of a JSON object, or null.
const Json* member(const Json& object, std::string_view key);
// Foreign text quoted in a sentence: short and harmless to print.
std::string shortened(std::string_view text);

// The interval a number must lie in; "infinity" is allowed only for an unbounded size.
struct Range {
  double low = 0;
  double high = 0;
  bool aboveLow = false;  // `low` itself excluded
  bool infinite = false;

  std::string text() const;
  bool holds(double number) const;
};

// One name a tree gives a value of an enumeration.
template <class Value>
struct Name {
  std::string_view name;
  Value value;
};

template <class Value, std::size_t N>
std::string nameList(const std::array<Name<Value>, N>& names) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) list += i + 1 == N ? " ou " : ", ";
    list += names[i].name;
  }
  return list;
}

// Thrown inside the reader only, with the whole sentence; readElement turns it into its answer.
struct Refusal {
  std::string sentence;
};

// Where the reader is: a child of the element above, or its content.
struct Step {
  bool content = false;
  std::size_t index = 0;
};

class Reader {
 public:
  explicit Reader(const TreeLimits& limits) : limits_(limits) {}

  const TreeLimits& limits() const { return limits_; }

  Element root(const Json& json) { return within(json, 1); }
  Element child(const Json& json, std::size_t level, Step step);

  [[noreturn]] void refuse(const std::string& reason) const;

  // Every text shown or said counts towards one budget for the tree: measuring text is what
  // layout spends its time on, and what is said goes into every picture's description.
  void countText(std::size_t bytes);

 private:
  Element within(const Json& json, std::size_t level);
  // One element and its children (element_reader.cpp).
  Element element(const Json& json, std::size_t level);
  std::string where() const;

  const TreeLimits& limits_;
  std::vector<Step> path_;
  std::size_t count_ = 0;
  std::size_t textBytes_ = 0;
};

// The members of one JSON object, taken one by one and named in refusals with the object's
// prefix ("stroke.", "columns[2]."); `finish` refuses any member nobody took.
class Fields {
 public:
  Fields(Reader& reader, const Json& object, std::string prefix, std::string owner,
         std::size_t level);

  const TreeLimits& limits() const { return reader_.limits(); }
  [[noreturn]] void refuse(const std::string& reason) const { reader_.refuse(reason); }
  void countText(std::size_t bytes) { reader_.countText(bytes); }
  std::string name(std::string_view key) const { return prefix_ + std::string(key); }

  const Json* find(std::string_view key);
  const Json& need(std::string_view key);
  void finish() const;

  [[noreturn]] void wrongType(std::string_view key, std::string_view expected,
                              const Json& value) const;

  double number(const Json& value, std::string_view key, const Range& range) const;
  double number(std::string_view key, const Range& range) { return number(need(key), key, range); }
  std::optional<double> optionalNumber(std::string_view key, const Range& range);
  Range length() const { return {0, limits().length}; }
  // Only a maximum may be unbounded: a minimum or an ideal must be a length.
  Range unbounded() const { return {0, limits().length, false, true}; }
  Range unit() const { return {0, 1}; }
  Range symmetric(double magnitude) const { return {-magnitude, magnitude}; }

  bool boolean(std::string_view key);
  std::string text(const Json& value, std::string_view key) const;
  std::string text(std::string_view key) { return text(need(key), key); }
  // Only the form URL gives a text, so that what is opened is exactly what was sent.
  URL url(const Json& value, std::string_view key) const;

  template <class Value, std::size_t N>
  Value named(const Json& value, std::string_view key,
              const std::array<Name<Value>, N>& names) const {
    if (!value.is_string()) wrongType(key, "un texte", value);
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& candidate : names) {
      if (candidate.name == text) return candidate.value;
    }
    refuse("valeur inconnue " + inQuotes(shortened(text)) + " pour " + inQuotes(name(key)) + " (" +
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
  Fields object(const Json& value, std::string_view key) const;
  Fields object(std::string_view key) { return object(need(key), key); }
  const Json& array(std::string_view key, std::size_t most, std::string_view what);
  Color color(std::string_view key);
  // The one element of a background, an overlay or a container background.
  std::vector<Element> content();

 private:
  Reader& reader_;
  const Json& object_;
  std::string prefix_;
  std::string owner_;
  std::size_t level_;
  std::vector<std::string_view> taken_;
};

}  // namespace host::reading
