/*
 * Puts a widget's content under the shared header, or a lock message in its place, and gives
 * either one the widget's link and background. Only the presence of `contenu` decides between
 * them: the template that calls this fills it for a connected entry and passes nothing otherwise,
 * so the connection is not tested again here.
 */
#include "views/crm/cadre_crm.hpp"

#include "model/lien.hpp"
#include "views/crm/etat_releve.hpp"
#include "views/crm/vue_message.hpp"
#include "views/space/tampon.hpp"

namespace crm::detail {

using namespace host;

Element cadreCRM(const EntreeCRM& entree, const std::string& titre, const std::string& lien,
                 const Palette& p, const EnvironmentValues& environnement,
                 std::optional<Element> contenu) {
  // The content is moved out through `*contenu`, which leaves the optional itself engaged. The
  // lock message gets the environment before its body() runs, because it sizes its icon by the
  // widget family.
  auto interieur =
      contenu ? VStack(HorizontalAlignment::leading, 8,
                       {
                           HStack(VerticalAlignment::center, 6,
                                  {
                                      Tampon{14}.body(),
                                      Text(titre)
                                          .font(Font::system(12, Font::Weight::bold))
                                          .foregroundStyle(p.encre())
                                          .lineLimit(1),
                                      Spacer(4),
                                      EtatReleve{entree, p}.body(),
                                  }),
                           std::move(*contenu),
                           Spacer(0),
                       })
                    .frame(FlexibleFrame{.maxWidth = infinity,
                                         .maxHeight = infinity,
                                         .alignment = Alignment::topLeading})
              : withEnvironment(VueMessage{"lock", "Widget pas connecté",
                                           "Ouvrez l’application du CRM pour le relier à votre "
                                           "compte.",
                                           p},
                                environnement)
                    .body();
  // Still true for a connected entry although the element has been moved away; resetting the
  // optional above would send its link to "/" instead of `lien`.
  return Group({std::move(interieur)})
      .widgetURL(Partage::lien(contenu ? lien : "/"))
      .containerBackground(ContainerBackgroundPlacement::widget, Alignment::center,
                           p.fondConteneur());
}

}  // namespace crm::detail
