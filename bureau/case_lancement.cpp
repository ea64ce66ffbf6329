#include "bureau/case_lancement.hpp"

#include <gtk/gtk.h>

#include "bureau/lancement.hpp"
#include "bureau/lancement_actif.hpp"
#include "plateforme/installation.hpp"

namespace bureau {

CaseLancement::CaseLancement(GSimpleAction* action, GtkWidget* boutonMenu)
    : action_(action),
      fichier_(cheminLancement(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir())),
      // Read now, before an upgrade may replace the program under its name.
      programme_(plateforme::programmeCourant()) {
  // Without its own path the board can neither write an entry nor tell one of its own.
  g_simple_action_set_enabled(action_, fichier_.has_value() && programme_.has_value());
  relire();
  g_signal_connect_swapped(gtk_menu_button_get_popover(GTK_MENU_BUTTON(boutonMenu)), "show",
                           G_CALLBACK(+[](CaseLancement* c) { c->relire(); }), this);
}

void CaseLancement::relire() {
  g_simple_action_set_state(
      action_,
      g_variant_new_boolean(fichier_ && programme_ && lancementInscrit(*fichier_, *programme_)));
}

std::optional<std::string> CaseLancement::changer(bool voulu) {
  if (!fichier_ || !programme_) return std::nullopt;
  auto echec = voulu ? inscrireLancement(*fichier_, *programme_) : retirerLancement(*fichier_);
  if (!echec) g_simple_action_set_state(action_, g_variant_new_boolean(voulu));
  return echec;
}

}  // namespace bureau
