#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// `text` as XML character data or an attribute's value: `&`, `<`, `>`, `"`, `'`, tab and line
// ends as references, and what XML 1.0 cannot hold (other controls, U+FFFE, U+FFFF, bytes that
// are not UTF-8) as U+FFFD. Also right for HTML.
std::string xmlEscaped(std::string_view text);

}  // namespace toolkit
