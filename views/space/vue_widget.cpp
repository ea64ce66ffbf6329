#include "views/space/vue_widget.hpp"

#include <algorithm>

#include "model/heure.hpp"
#include "model/lien.hpp"
#include "views/space/tampon.hpp"

namespace crm {

using namespace host;

namespace {

constexpr std::size_t chiffresMontres = 4;
constexpr std::size_t lignesMontrees = 5;

template <class T>
std::vector<T> premiers(const std::vector<T>& tous, std::size_t combien) {
  return {tous.begin(), tous.begin() + static_cast<std::ptrdiff_t>(std::min(combien, tous.size()))};
}

}  // namespace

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

Element VueWidget::message(std::string icone, std::string titre, std::string texte) const {
  const auto p = palette(EspaceWidget::exemple());
  return HStack(VerticalAlignment::center, 12,
                {
                    Image(std::move(icone))
                        .font(Font::system(taille == WidgetFamily::systemSmall ? 22 : 30,
                                           Font::Weight::semibold))
                        .foregroundStyle(Color(Hex{"#0B7A4B"}))
                        .widgetAccentable(),
                    VStack(HorizontalAlignment::leading, 4,
                           {
                               Text(std::move(titre))
                                   .font(Font::system(15, Font::Weight::heavy))
                                   .foregroundStyle(p.encre()),
                               Text(std::move(texte))
                                   .font(Font::system(12))
                                   .foregroundStyle(p.secondaire())
                                   .fixedSize(false, true),
                           }),
                })
      .frame(FlexibleFrame{
          .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::leading})
      .widgetURL(Partage::lien("/"))
      .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                           p.fondConteneur());
}

Element VueWidget::contenu(const EspaceWidget& espace, const std::vector<LigneWidget>& programme,
                           bool discret, std::optional<Instant> releve, bool horsLigne) const {
  const auto p = palette(espace);
  const auto montres = premiers(espace.chiffres, chiffresMontres);
  const bool rienATraiterVisible =
      !discret && !montres.empty() &&
      std::ranges::all_of(montres, [](const ChiffreWidget& c) { return c.chiffre == 0; });
  const bool petit = taille == WidgetFamily::systemSmall;

  std::vector<Element> enfants;
  enfants.push_back(
      HStack(VerticalAlignment::center, 6, entete(espace, p, horsLigne, releve, discret)));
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
    enfants.push_back(rienATraiterVisible ? rienATraiter(espace, p)
                                          : grille(montres, p, discret, horsLigne, 4));
  }

  const auto lienDuWidget =
      petit ? Partage::lien(montres.empty() ? std::nullopt : montres.front().lien)
            : Partage::lien("/");
  return VStack(HorizontalAlignment::leading, petit ? 0 : 10, std::move(enfants))
      .frame(FlexibleFrame{
          .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading})
      .widgetURL(lienDuWidget)
      .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                           p.fondConteneur());
}

std::vector<Element> VueWidget::entete(const EspaceWidget& espace, const Palette& p, bool horsLigne,
                                       std::optional<Instant> releve, bool discret) const {
  std::vector<Element> enfants;
  if (taille == WidgetFamily::systemSmall) {
    enfants.push_back(Tampon{14}.body());
  } else {
    enfants.push_back(RoundedRectangle(3, RoundedCornerStyle::continuous)
                          .fill(Color(Hex{espace.couleur}))
                          .frame(10, 10)
                          .widgetAccentable());
    enfants.push_back(Text(espace.libelle)
                          .font(Font::system(12, Font::Weight::bold))
                          .foregroundStyle(p.encre())
                          .lineLimit(1));
  }
  enfants.push_back(Spacer(4));
  if (horsLigne) {
    enfants.push_back(
        Text(releve ? "Hors ligne · " + heureCourte(releve) : "Hors ligne")
            .font(Font::system(10, Font::Weight::bold))
            .foregroundStyle(Color(Hex{"#92400E"}))
            .padding(Edges::horizontal, 6)
            .padding(Edges::vertical, 2)
            .background(Capsule(RoundedCornerStyle::continuous).fill(Color(Hex{"#FEF3C7"}))));
  } else if (discret) {
    enfants.push_back(Text("Mode discret").font(Font::system(11)).foregroundStyle(p.gris));
  } else {
    enfants.push_back(Text(heureCourte(releve)).font(Font::system(11)).foregroundStyle(p.gris));
  }
  return enfants;
}

Element VueWidget::nombre(const ChiffreWidget& chiffre, const Palette& p, bool discret,
                          bool horsLigne, double taillePolice) const {
  if (discret) {
    return RoundedRectangle(6, RoundedCornerStyle::continuous)
        .fill(p.barreDiscrete())
        .frame(0.7 * taillePolice, 0.55 * taillePolice);
  }
  const auto couleur = horsLigne                                               ? p.gris
                       : chiffre.alerte.value_or(false) && chiffre.chiffre > 0 ? p.rouge
                                                                               : p.encre();
  // As "%lld" prints it: plain decimal digits, a minus sign when negative.
  return Text(std::to_string(chiffre.chiffre))
      .font(Font::system(taillePolice, Font::Weight::heavy, Font::Design::rounded))
      .foregroundStyle(couleur)
      .minimumScaleFactor(0.5)
      .lineLimit(1)
      .widgetAccentable();
}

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

std::vector<Element> VueWidget::programmeDuJour(const std::vector<LigneWidget>& programme,
                                                const Palette& p, bool discret,
                                                bool horsLigne) const {
  std::vector<Element> enfants;
  enfants.push_back(Text("AUJOURD’HUI")
                        .font(Font::system(10, Font::Weight::bold))
                        .kerning(0.6)
                        .foregroundStyle(p.gris));
  if (discret) {
    enfants.push_back(Text("Programme masqué (mode discret).")
                          .font(Font::system(12))
                          .foregroundStyle(p.secondaire()));
  } else if (programme.empty()) {
    enfants.push_back(
        Text("Rien de prévu aujourd’hui.").font(Font::system(12)).foregroundStyle(p.secondaire()));
  } else {
    enfants.push_back(ForEach(premiers(programme, lignesMontrees), [&](const LigneWidget& ligne) {
      std::vector<Element> elements{
          Text(ligne.heure.value_or("—"))
              .font(Font::system(12, Font::Weight::bold))
              .frame(40, std::nullopt, Alignment::leading),
          Text(ligne.titre).font(Font::system(12, Font::Weight::semibold)).lineLimit(1),
          Spacer(4),
      };
      if (ligne.detail) {
        elements.push_back(
            Text(*ligne.detail).font(Font::system(11)).foregroundStyle(p.gris).lineLimit(1));
      }
      return Link(Partage::lien(ligne.lien),
                  HStack(VerticalAlignment::center, 8, std::move(elements))
                      .foregroundStyle(p.encre())
                      .opacity(horsLigne || ligne.fait.value_or(false) ? 0.55 : 1));
    }));
  }
  return enfants;
}

}  // namespace crm
