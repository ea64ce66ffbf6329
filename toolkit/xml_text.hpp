#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// `text` as XML character data or an attribute's value: `&`, `<`, `>`, `"`, `'` as entities, and
// what XML 1.0 cannot hold (controls other than tab and line ends, U+FFFE, U+FFFF, bytes that are
// not UTF-8) as U+FFFD. Also right for HTML.
std::string xmlEscaped(std::string_view text);

}  // namespace toolkit
