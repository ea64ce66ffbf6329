#pragma once

#include <string_view>

#include "host/color.hpp"

namespace crm {

// A colour text such as "#0B7A4B", read as `host::Color(Hex{"#0B7A4B"})`: every "#" removed,
// the rest an unsigned 64-bit hexadecimal number whose low 24 bits are red, green and blue.
// Anything unreadable gives the green 0x0B7A4B.
struct Hex {
  std::string_view texte;
};

host::Color makeColor(Hex hex);

}  // namespace crm
