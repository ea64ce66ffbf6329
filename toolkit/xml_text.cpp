#include "toolkit/xml_text.hpp"

#include "toolkit/pango_text.hpp"

namespace toolkit {

std::string xmlEscaped(std::string_view text) {
  const auto shown = wellFormed(text);
  std::string out;
  out.reserve(shown.size());
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // Kept as written: a parser would turn them into spaces in an attribute, CR into LF.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // XML 1.0 allows no control character but tab and the two line ends.
        if (byte < 0x20) {
          out += "\uFFFD";
        } else {
          out += c;
        }
    }
    // Nor the two noncharacters U+FFFE and U+FFFF, which are well-formed UTF-8.
    if (out.ends_with("\xEF\xBF\xBE") || out.ends_with("\xEF\xBF\xBF")) {
      out.replace(out.size() - 3, 3, "\uFFFD");
    }
  }
  return out;
}

}  // namespace toolkit
