/*
 * Lays out text by counting characters instead of shaping glyphs. The string is split at newlines,
 * each paragraph is wrapped greedily, the line count is capped by the style's limit and the
 * offered height, and the last kept line is shortened if something was cut. Positions and the
 * overall size are worked out last, from the lines as they will be shown.
 */
#pragma once

// Fixed metrics, so that layout is worked out by hand: a character advances half the size (plus
// the kerning), a line is 5/4 of the size tall with its baseline at the size, lines break only at
// spaces, and "…" is one character. Sizes that are binary fractions give exact answers.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "toolkit/text_measurer.hpp"

namespace toolkit::test {

class MesureurFixe final : public TextMeasurer {
 public:
  TextLayout measure(const TextRequest& request) const override {
    ++mesures;
    const auto& style = request.style;
    const double size = style.font.size;
    const double advance = size / 2 + style.kerning;
    const double lineHeight = size * 5 / 4;
    const auto width = [&](const std::string& s) {
      return static_cast<double>(count(s)) * advance;
    };
    // An absent or infinite width means no wrapping. The room is then a meaningless 0, so it is
    // read only behind this flag.
    const bool wraps = request.proposal.width && std::isfinite(*request.proposal.width);
    const double room = wraps ? *request.proposal.width : 0;

    std::vector<std::string> lines;
    std::string paragraph;
    const auto flush = [&] {
      if (!wraps) {
        lines.push_back(paragraph);
      } else {
        std::string line;
        std::size_t start = 0;
        bool first = true;
        // The `<=` gives an empty paragraph one pass with an empty word, so a blank line still
        // takes its place.
        while (start <= paragraph.size()) {
          auto end = paragraph.find(' ', start);
          if (end == std::string::npos) end = paragraph.size();
          const auto word = paragraph.substr(start, end - start);
          const auto candidate = first ? word : line + " " + word;
          // A first word is accepted even when too wide, since words are not split. At size 10
          // without kerning and with 30 of room, "ab cd" (25) stays together and "ef" (it would
          // make 40) starts a new line.
          if (first || width(candidate) <= room) {
            line = candidate;
          } else {
            lines.push_back(line);
            line = word;
          }
          first = false;
          start = end + 1;
        }
        lines.push_back(line);
      }
      paragraph.clear();
    };
    for (const char c : request.string) {
      if (c == '\n') {
        flush();
      } else {
        paragraph += c;
      }
    }
    // Closes the text after the last newline, so even an empty string yields a line.
    flush();

    std::size_t allowed = lines.size();
    if (style.lineLimit) allowed = std::min(allowed, static_cast<std::size_t>(*style.lineLimit));
    if (request.proposal.height && std::isfinite(*request.proposal.height)) {
      // At size 10 a height of 30 holds two lines of 12.5; a height of 0 still keeps one.
      const auto fit = static_cast<std::size_t>(std::floor(*request.proposal.height / lineHeight));
      allowed = std::min(allowed, std::max<std::size_t>(1, fit));
    }
    TextLayout layout;
    layout.fontSize = size;
    // A single line wider than the room is truncated too.
    if (allowed < lines.size() || (wraps && width(lines[allowed - 1]) > room)) {
      lines.resize(allowed);
      auto& last = lines.back();
      while (!last.empty() && wraps && width(last) + advance > room) dropLast(last);
      while (!last.empty() && last.back() == ' ') last.pop_back();
      // Characters went first to make room: with 22 available at size 10, "abcde" becomes "abc…",
      // 20 wide. Words from the removed lines are not pulled up.
      last += "…";
      layout.truncated = true;
    }
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, width(line));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double w = width(lines[i]);
      double x = 0;
      // Lines align within the widest line, not within the offered width.
      if (style.alignment == host::TextAlignment::center) x = (widest - w) / 2;
      if (style.alignment == host::TextAlignment::trailing) x = widest - w;
      layout.lines.push_back({lines[i], x, static_cast<double>(i) * lineHeight + size, w});
    }
    layout.size = {widest, static_cast<double>(lines.size()) * lineHeight};
    return layout;
  }

  // Counts calls to measure(); mutable because that method is const.
  mutable int mesures = 0;

 private:
  // Counts UTF-8 code points by skipping continuation bytes, so "é" and "…" each count once.
  static std::size_t count(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  }
  // Removes a whole code point, continuation bytes before the lead byte, so no partial character
  // is left.
  static void dropLast(std::string& s) {
    while (!s.empty() && (s.back() & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
  }
};

}  // namespace toolkit::test
