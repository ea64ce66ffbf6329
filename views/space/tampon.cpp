/*
 * Draws the brand stamp with its measures as fractions of `hauteur`: at 14, the text is set at
 * 8.68, the side padding is 3.5 and the outline 1.4 thick.
 */
#include "views/space/tampon.hpp"

#include "model/couleur.hpp"

namespace crm {

using namespace host;

Element Tampon::body() const {
  const auto orange = Color(Hex{"#F05A1A"});
  return Text("CRM")
      .font(Font::system(0.62 * hauteur, Font::Weight::black))
      .foregroundStyle(orange)
      .padding(Edges::horizontal, 0.25 * hauteur)
      .frame(std::nullopt, hauteur)
      .overlay(RoundedRectangle(0.22 * hauteur, RoundedCornerStyle::continuous)
                   .stroke(orange, 0.1 * hauteur))
      .rotationEffect(-4)
      .accessibilityLabel("CRM Korvane");
}

}  // namespace crm
