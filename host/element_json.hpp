#pragma once

#include <iosfwd>

#include <nlohmann/json.hpp>

#include "host/element.hpp"

namespace host {

// The element tree as JSON, in the form docs/elements.md describes: how a view is handed to
// the program that lays it out and draws it.
nlohmann::ordered_json toJson(const Element& element);

// A number as element trees write it: whole numbers without a fraction, infinities as words.
nlohmann::ordered_json jsonNumber(double value);

// Prints the tree's JSON, so that a failed comparison shows what was drawn.
std::ostream& operator<<(std::ostream& os, const Element& element);

}  // namespace host
