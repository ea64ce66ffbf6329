/*
 * Turns an element tree into ordered JSON. toJson makes one object per element: std::visit hands
 * the node to the matching Parametres overload, which writes "kind" and the node's parameters, and
 * the children follow in an array. Overloads for nodes that carry a content call toJson again, so
 * the recursion runs through contents as well as children. Doubles go through jsonNumber, and the
 * words written for enumerators must stay the ones that the tables in host/element_reader.cpp
 * accept, since that reader takes this output back.
 */
#include "host/element_json.hpp"

#include <cmath>
#include <cstdint>
#include <ostream>

namespace host {
namespace {

using nlohmann::ordered_json;

ordered_json nombre(double valeur) {
  return jsonNumber(valeur);
}

// The return after the switch serves a value outside the listed enumerators, so the key still gets
// a word the reader knows.
std::string_view nom(HorizontalAlignment alignment) {
  switch (alignment) {
    case HorizontalAlignment::leading:
      return "leading";
    case HorizontalAlignment::center:
      return "center";
    case HorizontalAlignment::trailing:
      return "trailing";
  }
  return "center";
}

std::string_view nom(VerticalAlignment alignment) {
  switch (alignment) {
    case VerticalAlignment::top:
      return "top";
    case VerticalAlignment::center:
      return "center";
    case VerticalAlignment::bottom:
      return "bottom";
  }
  return "center";
}

// Joins the two axes into one word and leaves out an axis that is centred: leading with a centred
// vertical gives "leading", top with a centred horizontal gives "top", and both centred give
// "center" through the first branch.
std::string nom(Alignment alignment) {
  if (alignment.vertical == VerticalAlignment::center)
    return std::string(nom(alignment.horizontal));
  if (alignment.horizontal == HorizontalAlignment::center)
    return std::string(nom(alignment.vertical));
  std::string horizontal(nom(alignment.horizontal));
  // Raises the first letter for camel case, which works because the horizontal names start with a
  // lowercase ASCII letter: bottom and leading give "bottom" + "Leading", so "bottomLeading".
  horizontal[0] = static_cast<char>(horizontal[0] - 'a' + 'A');
  return std::string(nom(alignment.vertical)) + horizontal;
}

std::string_view nom(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::leading:
      return "leading";
    case TextAlignment::center:
      return "center";
    case TextAlignment::trailing:
      return "trailing";
  }
  return "leading";
}

std::string_view nom(RoundedCornerStyle style) {
  return style == RoundedCornerStyle::continuous ? "continuous" : "circular";
}

std::string_view nom(Font::Weight weight) {
  switch (weight) {
    case Font::Weight::regular:
      return "regular";
    case Font::Weight::semibold:
      return "semibold";
    case Font::Weight::bold:
      return "bold";
    case Font::Weight::heavy:
      return "heavy";
    case Font::Weight::black:
      return "black";
  }
  return "regular";
}

// A primary colour is written as "primary": true without components, because the reader then looks
// up only "opacity" and refuses "red", "green" or "blue" as unknown. The opacity is written in
// both cases.
ordered_json couleur(const Color& color) {
  ordered_json json = ordered_json::object();
  if (color.primaryColor) {
    json["primary"] = true;
  } else {
    json["red"] = nombre(color.red);
    json["green"] = nombre(color.green);
    json["blue"] = nombre(color.blue);
  }
  json["opacity"] = nombre(color.alpha);
  return json;
}

// An empty optional leaves the key out altogether. Writing null instead would be refused, as the
// reader's optionalNumber takes a present value for a number.
void optionnel(ordered_json& json, const char* cle, const std::optional<double>& valeur) {
  if (valeur) json[cle] = nombre(*valeur);
}

ordered_json trait(const StrokeStyle& style) {
  ordered_json json = ordered_json::object();
  json["lineWidth"] = nombre(style.lineWidth);
  json["lineCap"] = style.lineCap == StrokeStyle::LineCap::butt    ? "butt"
                    : style.lineCap == StrokeStyle::LineCap::round ? "round"
                                                                   : "square";
  json["lineJoin"] = style.lineJoin == StrokeStyle::LineJoin::miter   ? "miter"
                     : style.lineJoin == StrokeStyle::LineJoin::round ? "round"
                                                                      : "bevel";
  json["miterLimit"] = nombre(style.miterLimit);
  // Starting from array() makes a solid line come out as an empty list; a default-constructed
  // value would come out as null, which the reader does not take for "dash".
  auto tirets = ordered_json::array();
  for (const double tiret : style.dash) tirets.push_back(nombre(tiret));
  json["dash"] = std::move(tirets);
  json["dashPhase"] = nombre(style.dashPhase);
  return json;
}

// The visitor for std::visit, which compiles only if each node type has a matching overload, so a
// new node type needs one here and an entry in the reader's kinds table. The overloads are const
// yet can write, because json is a reference to the object that toJson is building.
struct Parametres {
  ordered_json& json;

  void operator()(const node::VStack& n) const {
    json["kind"] = "vstack";
    json["alignment"] = nom(n.alignment);
    optionnel(json, "spacing", n.spacing);
  }
  void operator()(const node::HStack& n) const {
    json["kind"] = "hstack";
    json["alignment"] = nom(n.alignment);
    optionnel(json, "spacing", n.spacing);
  }
  void operator()(const node::LazyVGrid& n) const {
    json["kind"] = "lazyVGrid";
    auto colonnes = ordered_json::array();
    for (const auto& colonne : n.columns) {
      // A braced list of pairs that each start with a string becomes a JSON object, not an array
      // of arrays.
      ordered_json item = {{"size", "flexible"},
                           {"minimum", nombre(colonne.minimum)},
                           {"maximum", nombre(colonne.maximum)}};
      optionnel(item, "spacing", colonne.spacing);
      colonnes.push_back(std::move(item));
    }
    json["columns"] = std::move(colonnes);
    json["alignment"] = nom(n.alignment);
    optionnel(json, "spacing", n.spacing);
  }
  // These two have no parameters of their own; what they hold is written by toJson under
  // "children".
  void operator()(const node::ForEach&) const { json["kind"] = "forEach"; }
  void operator()(const node::Group&) const { json["kind"] = "group"; }
  void operator()(const node::Spacer& n) const {
    json["kind"] = "spacer";
    optionnel(json, "minLength", n.minLength);
  }
  void operator()(const node::Text& n) const {
    json["kind"] = "text";
    json["string"] = n.string;
  }
  void operator()(const node::Image& n) const {
    json["kind"] = "image";
    json["systemName"] = n.systemName;
  }
  void operator()(const node::Shape& n) const {
    json["kind"] = "shape";
    json["shape"] = n.kind == node::Shape::Kind::roundedRectangle ? "roundedRectangle"
                    : n.kind == node::Shape::Kind::capsule        ? "capsule"
                                                                  : "circle";
    // The reader refuses a corner radius on anything but a rounded rectangle and a style on a
    // circle, so both are written only where they apply.
    if (n.kind == node::Shape::Kind::roundedRectangle)
      json["cornerRadius"] = nombre(n.cornerRadius);
    if (n.kind != node::Shape::Kind::circle) json["style"] = nom(n.style);
    // At most one of the two paints is present. With neither, no paint key is written, and the
    // reader then leaves the shape's paint at its default.
    if (const auto* fill = std::get_if<node::Shape::Fill>(&n.paint))
      json["fill"] = couleur(fill->style);
    if (const auto* stroke = std::get_if<node::Shape::Stroke>(&n.paint)) {
      auto trace = trait(stroke->strokeStyle);
      // The stroke's colour joins the line parameters in the same object, under "style"; it is not
      // the corner style written above, which sits on the shape itself.
      trace["style"] = couleur(stroke->style);
      json["stroke"] = std::move(trace);
    }
  }
  void operator()(const node::ColorView& n) const {
    json["kind"] = "color";
    json["color"] = couleur(n.color);
  }
  void operator()(const node::Link& n) const {
    json["kind"] = "link";
    json["destination"] = n.destination.text();
  }
  void operator()(const node::Font& n) const {
    json["kind"] = "font";
    json["size"] = nombre(n.font.size);
    if (n.font.weight) json["weight"] = nom(*n.font.weight);
    if (n.font.design)
      json["design"] = *n.font.design == Font::Design::rounded ? "rounded" : "default";
  }
  void operator()(const node::Kerning& n) const {
    json["kind"] = "kerning";
    json["kerning"] = nombre(n.kerning);
  }
  void operator()(const node::LineLimit& n) const {
    json["kind"] = "lineLimit";
    // The key is written even without a limit, as null, because the reader requires it. Both
    // branches are wrapped in ordered_json to give the conditional one type.
    json["limit"] = n.limit ? ordered_json(*n.limit) : ordered_json(nullptr);
  }
  void operator()(const node::MinimumScaleFactor& n) const {
    json["kind"] = "minimumScaleFactor";
    json["factor"] = nombre(n.factor);
  }
  void operator()(const node::FixedSize& n) const {
    json["kind"] = "fixedSize";
    json["horizontal"] = n.horizontal;
    json["vertical"] = n.vertical;
  }
  void operator()(const node::MultilineTextAlignment& n) const {
    json["kind"] = "multilineTextAlignment";
    json["alignment"] = nom(n.alignment);
  }
  void operator()(const node::ForegroundStyle& n) const {
    json["kind"] = "foregroundStyle";
    json["style"] = couleur(n.style);
  }
  void operator()(const node::Frame& n) const {
    json["kind"] = "frame";
    optionnel(json, "width", n.width);
    optionnel(json, "height", n.height);
    json["alignment"] = nom(n.alignment);
  }
  void operator()(const node::FlexibleFrame& n) const {
    json["kind"] = "flexibleFrame";
    optionnel(json, "minWidth", n.frame.minWidth);
    optionnel(json, "idealWidth", n.frame.idealWidth);
    optionnel(json, "maxWidth", n.frame.maxWidth);
    optionnel(json, "minHeight", n.frame.minHeight);
    optionnel(json, "idealHeight", n.frame.idealHeight);
    optionnel(json, "maxHeight", n.frame.maxHeight);
    json["alignment"] = nom(n.frame.alignment);
  }
  void operator()(const node::Padding& n) const {
    json["kind"] = "padding";
    json["top"] = nombre(n.insets.top);
    json["leading"] = nombre(n.insets.leading);
    json["bottom"] = nombre(n.insets.bottom);
    json["trailing"] = nombre(n.insets.trailing);
  }
  void operator()(const node::Background& n) const {
    json["kind"] = "background";
    json["alignment"] = nom(n.alignment);
    // The content is a whole element with its own kind and children. It goes under its own key,
    // apart from "children", which keeps the modified element. at(0) throws if the content is
    // empty.
    json["content"] = toJson(n.content.at(0));
  }
  void operator()(const node::Overlay& n) const {
    json["kind"] = "overlay";
    json["alignment"] = nom(n.alignment);
    json["content"] = toJson(n.content.at(0));
  }
  void operator()(const node::Opacity& n) const {
    json["kind"] = "opacity";
    json["opacity"] = nombre(n.opacity);
  }
  void operator()(const node::RotationEffect& n) const {
    json["kind"] = "rotationEffect";
    json["degrees"] = nombre(n.degrees);
  }
  void operator()(const node::AccessibilityLabel& n) const {
    json["kind"] = "accessibilityLabel";
    json["label"] = n.label;
  }
  void operator()(const node::WidgetURL& n) const {
    json["kind"] = "widgetURL";
    // No URL is written as null rather than left out, since the reader insists on the key.
    json["url"] = n.url ? ordered_json(n.url->text()) : ordered_json(nullptr);
  }
  void operator()(const node::ContainerBackground& n) const {
    json["kind"] = "containerBackground";
    json["placement"] = "widget";
    json["alignment"] = nom(n.alignment);
    json["content"] = toJson(n.content.at(0));
  }
  void operator()(const node::WidgetAccentable& n) const {
    json["kind"] = "widgetAccentable";
    json["accentable"] = n.accentable;
  }
};

}  // namespace

// JSON has no infinity.
ordered_json jsonNumber(double value) {
  // Tested first, because an infinity also equals its own truncation and must never reach the
  // integer cast below.
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  // Below 1e15 a whole double is exact and fits in 64 bits, so the cast loses nothing: 12.0
  // becomes 12, while 0.5 and 1e15 stay floating point. NaN equals nothing, so it falls through as
  // a double.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

// The object keeps insertion order, so visiting the node first puts "kind" ahead of the parameters
// and "children" last. An element without children gets no "children" key.
ordered_json toJson(const Element& element) {
  ordered_json json = ordered_json::object();
  std::visit(Parametres{json}, element.node());
  if (!element.children().empty()) {
    auto enfants = ordered_json::array();
    for (const auto& enfant : element.children()) enfants.push_back(toJson(enfant));
    json["children"] = std::move(enfants);
  }
  return json;
}

std::ostream& operator<<(std::ostream& os, const Element& element) {
  // Indents by two spaces and leaves non-ASCII text readable. The replace handler substitutes
  // invalid UTF-8, where the default one would throw in the middle of printing.
  return os << toJson(element).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace host
