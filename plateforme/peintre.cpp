/*
 * Turns a view in JSON into a layout, then into PNG bytes, an SVG document or a drawing on a Cairo
 * context. disposer reads the tree back and hands it to disposerArbre; png and svg build commands
 * from the resulting layout, while peindre replays commands its caller built. All three draw with
 * the fonts loaded at construction. ceQueDit and ditEnUneLigne walk the tree for its words and
 * need no Peintre.
 */
#include "plateforme/peintre.hpp"

#include "plateforme/affichage.hpp"
#include "plateforme/bac_a_sable.hpp"
#include "toolkit/cairo_backend.hpp"
#include "host/element_reader.hpp"
#include "toolkit/layout.hpp"

namespace plateforme {
namespace {

toolkit::Fonts charger() {
  auto chargees = toolkit::Fonts::load();
  if (!chargees.fonts) throw Impossible{affichable(chargees.error)};
  return std::move(*chargees.fonts);
}

void dit(const host::Element& element, std::vector<std::string>& phrases) {
  if (const auto* etiquette = element.as<host::node::AccessibilityLabel>()) {
    // An empty label still returns here, so it silences the element and everything inside it.
    if (!etiquette->label.empty()) phrases.push_back(etiquette->label);
    return;
  }
  if (const auto* texte = element.as<host::node::Text>()) {
    if (!texte->string.empty()) phrases.push_back(texte->string);
    return;
  }
  // A background's content is read before the element, an overlay's after it, as drawn.
  const auto contenu = [&](const std::vector<host::Element>& elements) {
    for (const auto& e : elements) dit(e, phrases);
  };
  if (const auto* fond = element.as<host::node::Background>()) contenu(fond->content);
  for (const auto& enfant : element.children()) dit(enfant, phrases);
  if (const auto* dessus = element.as<host::node::Overlay>()) contenu(dessus->content);
}

}  // namespace

// Members are initialised in the order the class declares them, which must stay fonts, measurer,
// cache: each is built from the one before.
Peintre::Peintre() : polices_(charger()), mesureur_(*polices_), memoire_(mesureur_) {}

VueDisposee Peintre::disposer(const nlohmann::json& vue, host::WidgetFamily famille) const {
  auto lu = host::readElement(vue);
  if (!lu.element) throw Impossible{affichable(lu.error)};
  auto widget = disposerArbre(*lu.element, famille);
  // The layout is computed before this line because the element is moved out here.
  return {std::move(*lu.element), std::move(widget)};
}

toolkit::WidgetLayout Peintre::disposerArbre(const host::Element& vue,
                                             host::WidgetFamily famille) const {
  try {
    return toolkit::layoutWidget(vue, famille, memoire_);
  } catch (const toolkit::TooCostly&) {
    throw Impossible{"La vue demande trop de texte à mesurer : elle n’est pas disposée."};
  }
}

std::string Peintre::png(const toolkit::WidgetLayout& widget, const toolkit::DrawOptions& options,
                         int echelle) const {
  auto octets =
      toolkit::png(toolkit::buildCommands(widget, options), widget.size, echelle, *polices_);
  if (octets.empty()) throw Impossible{"L’image n’a pas pu être dessinée."};
  return octets;
}

std::string Peintre::svg(const toolkit::WidgetLayout& widget, const toolkit::DrawOptions& options,
                         std::string_view titre) const {
  auto document =
      toolkit::svg(toolkit::buildCommands(widget, options), widget.size, *polices_, titre);
  if (document.empty()) throw Impossible{"L’image n’a pas pu être dessinée."};
  return document;
}

void Peintre::peindre(const toolkit::Commands& commandes, cairo_t* cairo) const {
  toolkit::replay(commandes, cairo, *polices_);
}

std::vector<std::string> ceQueDit(const host::Element& vue) {
  std::vector<std::string> phrases;
  dit(vue, phrases);
  return phrases;
}

std::string ditEnUneLigne(const host::Element& vue, std::size_t auPlus) {
  std::string ligne;
  std::size_t reste = auPlus;
  for (const auto& phrase : ceQueDit(vue)) {
    if (!ligne.empty()) ligne += " · ";
    ligne += "\u2068";
    // Whole characters only: a byte that does not continue one starts one.
    std::size_t fin = 0;
    // Each turn spends one character of the budget, however many bytes it takes: "é" is two bytes
    // but counts once. Separators, isolates and "…" are not counted. With auPlus at 3, "ab" and
    // "cd" give "ab · c…"; at 2, the second phrase is reduced to "…".
    while (fin < phrase.size() && reste > 0) {
      --reste;
      do {
        ++fin;
      } while (fin < phrase.size() && (static_cast<unsigned char>(phrase[fin]) & 0xC0) == 0x80);
    }
    ligne.append(phrase, 0, fin);
    const bool coupe = fin < phrase.size();
    // The isolate is closed even after a cut, so each opening mark keeps its pair.
    ligne += coupe ? "…\u2069" : "\u2069";
    if (coupe) break;
  }
  return ligne;
}

}  // namespace plateforme
