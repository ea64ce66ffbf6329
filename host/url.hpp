#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// An absolute URL, as the platform builds it from a text: a scheme, then characters a URL can
// hold; bytes outside ASCII are percent-encoded on the way in.
class URL {
 public:
  // Absent when the text does not form an absolute URL.
  static std::optional<URL> fromString(std::string_view text);

  const std::string& text() const { return text_; }

  friend bool operator==(const URL&, const URL&) = default;

 private:
  explicit URL(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace host
