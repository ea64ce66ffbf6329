#pragma once

// The platform's symbols, drawn from an icon font. A symbol is a square sized by its font: the
// icon font's glyphs fill their em square with a margin, so an em of 1.2 × the text size gives
// a glyph about as tall as the text beside it.

#include <optional>
#include <string_view>

namespace toolkit {

inline constexpr double symbolScale = 1.2;

inline double symbolSide(double fontSize) {
  return symbolScale * fontSize;
}

// The icon font's code point for a symbol name, if the toolkit knows it; an unknown name is drawn
// as a neutral placeholder of the same size.
inline std::optional<char32_t> iconCodePoint(std::string_view systemName) {
  if (systemName == "lock") return U'\uE897';
  if (systemName == "square.grid.2x2") return U'\uE9B0';
  if (systemName == "checkmark.circle") return U'\uE92D';
  return std::nullopt;
}

}  // namespace toolkit
