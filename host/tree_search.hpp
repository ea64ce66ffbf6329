#pragma once

// Looking into an element tree as a person looks at the drawn widget: find an element by its
// text, accessibility label or kind, and read what applies to it, inherited from what encloses
// it (font, foreground style, opacity, link, accent group) included; and what the view says.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/element.hpp"

namespace host {

class Found {
 public:
  Found(const Element& element, std::vector<const Element*> ancestors)
      : element_(&element), ancestors_(std::move(ancestors)) {}

  const Element& element() const { return *element_; }
  // Outermost first.
  const std::vector<const Element*>& ancestors() const { return ancestors_; }

  // The innermost node of that kind among this element and what encloses it.
  template <class Kind>
  const Kind* nearest() const {
    if (const auto* own = element_->as<Kind>()) return own;
    for (auto it = ancestors_.rbegin(); it != ancestors_.rend(); ++it) {
      if (const auto* kind = (*it)->as<Kind>()) return kind;
    }
    return nullptr;
  }
  // Every enclosing node of that kind, innermost first, this element included.
  template <class Kind>
  std::vector<const Kind*> all() const {
    std::vector<const Kind*> found;
    if (const auto* own = element_->as<Kind>()) found.push_back(own);
    for (auto it = ancestors_.rbegin(); it != ancestors_.rend(); ++it) {
      if (const auto* kind = (*it)->as<Kind>()) found.push_back(kind);
    }
    return found;
  }

  std::optional<Font> font() const;
  std::optional<Color> foreground() const;
  // The product of every enclosing opacity.
  double opacity() const;
  bool accentable() const;
  // The destination of the innermost enclosing link.
  std::optional<URL> link() const;

 private:
  const Element* element_;
  std::vector<const Element*> ancestors_;
};

// Every element for which `matches` holds, in drawing order (a background's content before
// what it is behind, an overlay's after).
std::vector<Found> findAll(const Element& root, const std::function<bool(const Element&)>& matches);

template <class Kind>
std::vector<Found> findAll(const Element& root) {
  return findAll(root, [](const Element& element) { return element.as<Kind>() != nullptr; });
}

// The texts showing exactly `text`.
std::vector<Found> findText(const Element& root, std::string_view text);
// The elements labelled `label` for assistive technologies.
std::vector<Found> findLabel(const Element& root, std::string_view label);
// Every text shown, in drawing order, empty ones included.
std::vector<std::string> texts(const Element& root);

// How many characters a view's description holds at most: enough for any real view, and a
// hostile one's texts stay out of what screen readers and pictures carry.
inline constexpr std::size_t mostSaid = 1000;

// The bytes `text`'s first whole UTF-8 characters take, at most `left` of them; `left` is lowered
// by the characters counted.
std::size_t wholeCharacters(std::string_view text, std::size_t& left);

// What a view says, in reading order: an element's accessibility label in place of everything
// inside it, else its texts; empty texts left out.
std::vector<std::string> whatItSays(const Element& root);

// The same on one line, for a picture's description: the phrases joined by " · ", each isolated
// (U+2068 … U+2069) so that a right-to-left override in one stays inside it, the whole cut at
// `most` characters with "…".
std::string saidOnOneLine(const Element& root, std::size_t most = mostSaid);

}  // namespace host
