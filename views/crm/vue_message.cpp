/*
 * Draws the icon, title and text that replace a widget's data, and the single line that replaces
 * an empty or hidden list. The full message fills the space it is given, whereas the line is a
 * bare text that fits inside a frame already drawn.
 */
#include "views/crm/vue_message.hpp"

namespace crm {

using namespace host;

Element VueMessage::body() const {
  // The text is fixed vertically but not horizontally, so it wraps to the width and takes the
  // height it needs rather than being cut short.
  return HStack(VerticalAlignment::center, 12,
                {
                    Image(icone)
                        .font(Font::system(taille == WidgetFamily::systemSmall ? 22 : 30,
                                           Font::Weight::semibold))
                        .foregroundStyle(Color(Hex{"#0B7A4B"}))
                        .widgetAccentable(),
                    VStack(HorizontalAlignment::leading, 4,
                           {
                               Text(titre)
                                   .font(Font::system(15, Font::Weight::heavy))
                                   .foregroundStyle(p.encre()),
                               Text(texte)
                                   .font(Font::system(12))
                                   .foregroundStyle(p.secondaire())
                                   .fixedSize(false, true),
                           }),
                })
      .frame(FlexibleFrame{
          .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::leading});
}

Element texteInformatif(std::string texte, const Palette& p) {
  return Text(std::move(texte)).font(Font::system(12)).foregroundStyle(p.secondaire());
}

}  // namespace crm
