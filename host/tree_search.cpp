#include "host/tree_search.hpp"

namespace host {
namespace {

// What a walk sees of each element, with what encloses it (outermost first); it answers whether
// to go inside.
using Visit = std::function<bool(const Element&, const std::vector<const Element*>&)>;

// The one walk in drawing order: a background's content before what it is behind, then the
// children, an overlay's content after. A container background's content is walked (before
// the children) only when `containerBackgrounds` says so.
class Walk {
 public:
  Walk(const Visit& visit, bool containerBackgrounds)
      : visit_(visit), containerBackgrounds_(containerBackgrounds) {}

  void operator()(const Element& element) {
    if (!visit_(element, ancestors_)) return;
    ancestors_.push_back(&element);
    const auto contents = [&](const std::vector<Element>& content) {
      for (const auto& child : content) (*this)(child);
    };
    if (const auto* background = element.as<node::Background>()) contents(background->content);
    if (const auto* container = element.as<node::ContainerBackground>();
        container && containerBackgrounds_) {
      contents(container->content);
    }
    for (const auto& child : element.children()) (*this)(child);
    if (const auto* overlay = element.as<node::Overlay>()) contents(overlay->content);
    ancestors_.pop_back();
  }

 private:
  const Visit& visit_;
  bool containerBackgrounds_;
  std::vector<const Element*> ancestors_;
};

}  // namespace

std::optional<Font> Found::font() const {
  if (const auto* font = nearest<node::Font>()) return font->font;
  return std::nullopt;
}

std::optional<Color> Found::foreground() const {
  if (const auto* style = nearest<node::ForegroundStyle>()) return style->style;
  return std::nullopt;
}

double Found::opacity() const {
  double product = 1;
  for (const auto* opacity : all<node::Opacity>()) product *= opacity->opacity;
  return product;
}

bool Found::accentable() const {
  const auto* accent = nearest<node::WidgetAccentable>();
  return accent != nullptr && accent->accentable;
}

std::optional<URL> Found::link() const {
  if (const auto* link = nearest<node::Link>()) return link->destination;
  return std::nullopt;
}

std::vector<Found> findAll(const Element& root,
                           const std::function<bool(const Element&)>& matches) {
  std::vector<Found> found;
  const Visit visit = [&](const Element& element, const std::vector<const Element*>& ancestors) {
    if (matches(element)) found.emplace_back(element, ancestors);
    return true;
  };
  Walk(visit, true)(root);
  return found;
}

std::vector<Found> findText(const Element& root, std::string_view text) {
  return findAll(root, [text](const Element& element) {
    const auto* shown = element.as<node::Text>();
    return shown != nullptr && shown->string == text;
  });
}

std::vector<Found> findLabel(const Element& root, std::string_view label) {
  return findAll(root, [label](const Element& element) {
    const auto* labelled = element.as<node::AccessibilityLabel>();
    return labelled != nullptr && labelled->label == label;
  });
}

std::vector<std::string> texts(const Element& root) {
  std::vector<std::string> shown;
  for (const auto& found : findAll<node::Text>(root)) {
    shown.push_back(found.element().as<node::Text>()->string);
  }
  return shown;
}

std::vector<std::string> whatItSays(const Element& root) {
  std::vector<std::string> phrases;
  // A label stands for everything inside what it labels. The widget's container background is
  // not read: it is the widget's ground, not what it says.
  const Visit visit = [&](const Element& element, const std::vector<const Element*>&) {
    if (const auto* label = element.as<node::AccessibilityLabel>()) {
      if (!label->label.empty()) phrases.push_back(label->label);
      return false;
    }
    if (const auto* text = element.as<node::Text>()) {
      if (!text->string.empty()) phrases.push_back(text->string);
      return false;
    }
    return true;
  };
  Walk(visit, false)(root);
  return phrases;
}

std::size_t wholeCharacters(std::string_view text, std::size_t& left) {
  // Whole characters only: a byte that does not continue one starts one.
  std::size_t end = 0;
  while (end < text.size() && left > 0) {
    --left;
    do {
      ++end;
    } while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
  }
  return end;
}

std::string saidOnOneLine(const Element& root, std::size_t most) {
  std::string line;
  std::size_t left = most;
  for (const auto& phrase : whatItSays(root)) {
    if (!line.empty()) line += " · ";
    line += "\u2068";
    const auto end = wholeCharacters(phrase, left);
    line.append(phrase, 0, end);
    const bool cut = end < phrase.size();
    line += cut ? "…\u2069" : "\u2069";
    if (cut) break;
  }
  return line;
}

}  // namespace host
