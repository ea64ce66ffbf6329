#include "host/tree_search.hpp"

namespace host {
namespace {

void walk(const Element& element, std::vector<const Element*>& ancestors,
          const std::function<bool(const Element&)>& matches, std::vector<Found>& found) {
  if (matches(element)) found.emplace_back(element, ancestors);
  ancestors.push_back(&element);
  const auto contents = [&](const std::vector<Element>& content) {
    for (const auto& child : content) walk(child, ancestors, matches, found);
  };
  if (const auto* background = element.as<node::Background>()) contents(background->content);
  if (const auto* container = element.as<node::ContainerBackground>()) contents(container->content);
  for (const auto& child : element.children()) walk(child, ancestors, matches, found);
  if (const auto* overlay = element.as<node::Overlay>()) contents(overlay->content);
  ancestors.pop_back();
}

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
  std::vector<const Element*> ancestors;
  walk(root, ancestors, matches, found);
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

}  // namespace host
