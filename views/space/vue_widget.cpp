/*
 * Turns one timeline entry into the element tree of the space widget. body() picks a branch from
 * the entry's state: the two states without figures go to message(), the other to contenu().
 * contenu() stacks a header over a part that depends on the widget family: one large figure, or a
 * grid of tiles, followed by the day's programme in the large size. The palette is worked out once
 * per render and handed down with the discreet and offline flags, so the helpers agree on colours
 * and on what to hide.
 */
#include "views/space/vue_widget.hpp"

#include <algorithm>

#include "model/lien.hpp"
#include "views/crm/etat_releve.hpp"
#include "views/crm/nombre_crm.hpp"
#include "views/crm/vue_message.hpp"
#include "views/crm/vue_programme.hpp"
#include "views/premiers.hpp"
#include "views/space/marque.hpp"
#include "views/space/tampon.hpp"

namespace crm {

using namespace host;

namespace {

// Four fits both grids: one row of four columns in the medium size, two rows of two in the large
// one. A higher value would add a row to each.
constexpr std::size_t chiffresMontres = 4;
constexpr std::size_t lignesMontrees = 5;

}  // namespace

// The state is a variant resolved at compile time. The final branch takes whatever is neither
// pasRelie nor aChoisir, so a state added to the variant must either carry the five fields read
// there or get its own branch, otherwise this does not compile.
Element VueWidget::body() const {
  return std::visit(
      [&](const auto& etat) -> Element {
        using Cas = std::decay_t<decltype(etat)>;
        if constexpr (std::is_same_v<Cas, Etat::pasRelie>) {
          return message("lock", "Widget pas connecté",
                         "Ouvrez l’application du CRM pour le relier à votre compte.");
        } else if constexpr (std::is_same_v<Cas, Etat::aChoisir>) {
          return message("square.grid.2x2", "Choisissez un espace",
                         "Clic droit sur le widget › Modifier le widget.");
        } else {
          return contenu(etat.espace, etat.programme, etat.discret, etat.releve, etat.horsLigne);
        }
      },
      entree.etat.cas);
}

Palette VueWidget::palette(const EspaceWidget& espace) const {
  return Palette::de(espace, mode, rendu);
}

// No space is known in the states that lead here, so the example space serves purely as a source
// of colours; none of its figures or its name is shown.
Element VueWidget::message(std::string icone, std::string titre, std::string texte) const {
  const auto p = palette(EspaceWidget::exemple());
  return VueMessage{std::move(icone), std::move(titre), std::move(texte), p, taille}
      .body()
      .widgetURL(Partage::lien("/"))
      .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                           p.fondConteneur());
}

Element VueWidget::contenu(const EspaceWidget& espace, const std::vector<LigneWidget>& programme,
                           bool discret, std::optional<Instant> releve, bool horsLigne) const {
  const auto p = palette(espace);
  const auto montres = premiers(espace.chiffres, chiffresMontres);
  // all_of is true on an empty list, so the emptiness test keeps a space without figures from
  // being announced as up to date. Discreet mode also rules the message out, because it would
  // reveal that the hidden figures are zero.
  const bool rienATraiterVisible =
      !discret && !montres.empty() &&
      std::ranges::all_of(montres, [](const ChiffreWidget& c) { return c.chiffre == 0; });
  const bool petit = taille == WidgetFamily::systemSmall;

  std::vector<Element> enfants;
  enfants.push_back(
      HStack(VerticalAlignment::center, 6, entete(espace, p, horsLigne, releve, discret)));
  // The small size ignores rienATraiterVisible and shows its first figure even at zero. The spacer
  // takes the free height and pushes that figure and its label to the bottom, under the header.
  if (petit) {
    enfants.push_back(Spacer(0));
    if (!montres.empty()) {
      enfants.push_back(nombre(montres.front(), p, discret, horsLigne, 46));
      enfants.push_back(Text(montres.front().libelle)
                            .font(Font::system(13, Font::Weight::semibold))
                            .foregroundStyle(p.secondaire())
                            .lineLimit(2));
    } else {
      enfants.push_back(Text("Rien à afficher")
                            .font(Font::system(13, Font::Weight::semibold))
                            .foregroundStyle(p.secondaire()));
    }
  } else if (taille == WidgetFamily::systemLarge) {
    enfants.push_back(rienATraiterVisible ? rienATraiter(espace, p)
                                          : grille(montres, p, discret, horsLigne, 2));
    enfants.push_back(
        VStack(HorizontalAlignment::leading, 6, programmeDuJour(programme, p, discret, horsLigne)));
    enfants.push_back(Spacer(0));
  } else {
    // Same choice as in the large size, but with four columns, since this shape has width rather
    // than height to spare.
    enfants.push_back(rienATraiterVisible ? rienATraiter(espace, p)
                                          : grille(montres, p, discret, horsLigne, 4));
  }

  // The small size has no Link of its own, so the whole widget opens the page of the figure it
  // shows, or what Partage::lien gives for nullopt when there is none. In the other sizes the
  // tiles carry their own links and this one covers the rest.
  const auto lienDuWidget =
      petit ? Partage::lien(montres.empty() ? std::nullopt : montres.front().lien)
            : Partage::lien("/");
  // Spacing is zero in the small size because its Spacer already separates header and figure. The
  // unbounded frame makes the stack fill the widget, so that short content stays at the top left
  // instead of being centred.
  return VStack(HorizontalAlignment::leading, petit ? 0 : 10, std::move(enfants))
      .frame(FlexibleFrame{
          .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
      .widgetURL(lienDuWidget)
      .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                           p.fondConteneur());
}

// Returns the children rather than a finished row, leaving contenu() to set the row's alignment
// and spacing. The small size replaces the space's colour mark and name with a stamp, and the
// spacer drives the status badge to the far edge.
std::vector<Element> VueWidget::entete(const EspaceWidget& espace, const Palette& p, bool horsLigne,
                                       std::optional<Instant> releve, bool discret) const {
  std::vector<Element> enfants;
  if (taille == WidgetFamily::systemSmall) {
    enfants.push_back(Tampon{14}.body());
  } else {
    enfants.push_back(marqueCouleur(espace.couleur, 3, 10));
    enfants.push_back(Text(espace.libelle)
                          .font(Font::system(12, Font::Weight::bold))
                          .foregroundStyle(p.encre())
                          .lineLimit(1));
  }
  enfants.push_back(Spacer(4));
  enfants.push_back(EtatReleve::badge(horsLigne, discret, releve, p));
  return enfants;
}

Element VueWidget::nombre(const ChiffreWidget& chiffre, const Palette& p, bool discret,
                          bool horsLigne, double taillePolice) const {
  return NombreCRM{chiffre, p, discret, horsLigne, taillePolice}.body();
}

// Font and tile height follow the column count: 4 columns give 22-point figures in tiles at least
// 72 high, while 2 columns give 26-point figures and a minimum of 58. The lambda captures
// parameters and the local taillePolice by reference, so ForEach has to call it before grille()
// returns.
Element VueWidget::grille(const std::vector<ChiffreWidget>& chiffres, const Palette& p,
                          bool discret, bool horsLigne, int colonnes) const {
  const double taillePolice = colonnes == 4 ? 22 : 26;
  return LazyVGrid(
      std::vector<GridItem>(static_cast<std::size_t>(colonnes),
                            GridItem::flexible(10, infinity, 6)),
      HorizontalAlignment::center, 6, {ForEach(chiffres, [&](const ChiffreWidget& chiffre) {
        return Link(
            Partage::lien(chiffre.lien),
            VStack(HorizontalAlignment::leading, 2,
                   {
                       nombre(chiffre, p, discret, horsLigne, taillePolice),
                       Text(chiffre.libelle)
                           .font(Font::system(11))
                           .foregroundStyle(p.secondaire())
                           .lineLimit(2)
                           .multilineTextAlignment(TextAlignment::leading),
                   })
                .frame(FlexibleFrame{.maxWidth = infinity,
                                     .minHeight = colonnes == 4 ? 72.0 : 58.0,
                                     .alignment = Alignment::topLeading})
                .padding(8)
                .background(
                    RoundedRectangle(12, RoundedCornerStyle::continuous).fill(p.fondTuile()))
                .opacity(horsLigne ? 0.7 : 1));
      })});
}

// Takes the place of the grid when the shown figures are zero. Its minimum height of 72 equals
// that of a medium tile, so the swap keeps the same minimum there. The tick is marked accentable
// so that it joins the accent group when the system tints the widget.
Element VueWidget::rienATraiter(const EspaceWidget& espace, const Palette& p) const {
  return HStack(VerticalAlignment::center, 12,
                {
                    Image("checkmark.circle")
                        .font(Font::system(32, Font::Weight::semibold))
                        .foregroundStyle(Color(Hex{"#15803D"}))
                        .widgetAccentable(),
                    VStack(HorizontalAlignment::leading, 2,
                           {
                               Text("Rien à traiter")
                                   .font(Font::system(16, Font::Weight::heavy))
                                   .foregroundStyle(p.encre()),
                               Text("Tout est à jour dans " + espace.libelle + ".")
                                   .font(Font::system(12))
                                   .foregroundStyle(p.secondaire()),
                           }),
                })
      .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 72, .alignment = Alignment::leading});
}

// The heading comes first, whatever follows it. Discreet mode is tested before emptiness, so the
// masked text appears on an empty day too and does not give away whether anything is planned.
// Otherwise lignesMontrees caps the rows: a programme of eight entries shows five.
std::vector<Element> VueWidget::programmeDuJour(const std::vector<LigneWidget>& programme,
                                                const Palette& p, bool discret,
                                                bool horsLigne) const {
  std::vector<Element> enfants;
  enfants.push_back(Text("AUJOURD’HUI")
                        .font(Font::system(10, Font::Weight::bold))
                        .kerning(0.6)
                        .foregroundStyle(p.gris));
  if (discret) {
    enfants.push_back(texteInformatif("Programme masqué (mode discret).", p));
  } else if (programme.empty()) {
    enfants.push_back(texteInformatif("Rien de prévu aujourd’hui.", p));
  } else {
    enfants.push_back(ForEach(premiers(programme, lignesMontrees), [&](const LigneWidget& ligne) {
      return ligneDuProgramme(ligne, p, horsLigne);
    }));
  }
  return enfants;
}

}  // namespace crm
