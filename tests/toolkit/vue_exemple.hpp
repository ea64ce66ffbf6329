#pragma once

// A widget's view of the example snapshot's first entry, read 10 minutes after the snapshot was
// written, built as the extension builds it (WCRM_EXEMPLE names the file), in an appearance and
// a rendering mode; or in another state (`Situation`): offline, two hours after, or discreet.

#include <chrono>
#include <string>

#include "host/environment.hpp"
#include "model/date.hpp"
#include "model/lecture.hpp"
#include "views/crm/vue_alertes.hpp"
#include "views/crm/vue_espaces.hpp"
#include "views/crm/vue_programme.hpp"
#include "views/space/vue_chiffre.hpp"
#include "views/space/vue_widget.hpp"

namespace toolkit::test {

// Every widget in every family it offers, as the benchmarks go through them.
inline constexpr struct {
  const char* kind;
  host::WidgetFamily famille;
  const char* nom;
} widgetsExemple[] = {
    {"CRMEspace", host::WidgetFamily::systemSmall, "small"},
    {"CRMEspace", host::WidgetFamily::systemMedium, "medium"},
    {"CRMEspace", host::WidgetFamily::systemLarge, "large"},
    {"CRMProgramme", host::WidgetFamily::systemMedium, "medium"},
    {"CRMProgramme", host::WidgetFamily::systemLarge, "large"},
    {"CRMEspaces", host::WidgetFamily::systemMedium, "medium"},
    {"CRMEspaces", host::WidgetFamily::systemLarge, "large"},
    {"CRMChiffre", host::WidgetFamily::systemSmall, "small"},
    {"CRMAlertes", host::WidgetFamily::systemMedium, "medium"},
    {"CRMAlertes", host::WidgetFamily::systemLarge, "large"},
};

// The state a widget is drawn in; `misAJourLe` replaces the snapshot's reading time when given.
struct Situation {
  bool horsLigne = false;
  bool discret = false;
  std::string misAJourLe;
};

inline host::Element vueExemple(
    const std::string& kind, host::WidgetFamily famille,
    host::ColorScheme apparence = host::ColorScheme::light,
    host::WidgetRenderingMode rendu = host::WidgetRenderingMode::fullColor,
    const Situation& situation = {}) {
  const auto lu = crm::lire(WCRM_EXEMPLE);
  auto instantane = std::get<crm::Instantane>(lu);
  if (!situation.misAJourLe.empty()) instantane.misAJourLe = situation.misAJourLe;
  if (situation.discret) instantane.discret = true;
  const auto releve = crm::lireDate(instantane.misAJourLe).value();
  const auto date =
      releve + (situation.horsLigne ? std::chrono::minutes{120} : std::chrono::minutes{10});
  const crm::EntreeCRM crm{date, instantane, false};
  const host::EnvironmentValues environnement{famille, apparence, rendu};
  if (kind == "CRMEspace") {
    crm::Etat etat{crm::Etat::donnees{instantane.espaces->at(0), *instantane.programme,
                                      situation.discret, releve, situation.horsLigne}};
    return withEnvironment(crm::VueWidget{crm::Entree{date, std::move(etat)}}, environnement)
        .body();
  }
  if (kind == "CRMProgramme") return withEnvironment(crm::VueProgramme{crm}, environnement).body();
  if (kind == "CRMEspaces") return withEnvironment(crm::VueEspaces{crm}, environnement).body();
  if (kind == "CRMAlertes") return withEnvironment(crm::VueAlertes{crm}, environnement).body();
  const auto& espace = instantane.espaces->at(1);
  return withEnvironment(crm::VueChiffre{crm::EntreeChiffre{
                             date, crm, espace.code + "|" + espace.chiffres.at(0).libelle}},
                         environnement)
      .body();
}

}  // namespace toolkit::test
