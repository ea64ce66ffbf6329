// The board's toasts as a screen reader finds them: the board run under Xvfb on a session bus of
// the test's own with the accessibility bus (at-spi-bus-launcher), its tree read with libatspi.
// GTK 4.8 has no announcement to make: a toast's sentence is a label on the tree, and its
// "Annuler" a button, while it shows.

#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <utility>

#include "tests/bureau/bureau.hpp"
#include "tests/bureau/portail.hpp"

namespace bureau {
namespace {

using test::Bureau;

// The accessibility bus, on the session bus in DBUS_SESSION_BUS_ADDRESS, until destroyed.
class BusAccessibilite {
 public:
  BusAccessibilite() {
    plateforme::Commande commande;
    commande.arguments = {"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"};
    auto lance = plateforme::lancer(std::move(commande), false);
    if (!lance) throw std::runtime_error("at-spi-bus-launcher ne démarre pas");
    lanceur_ = std::move(*lance);
  }
  ~BusAccessibilite() {
    kill(lanceur_.pid, SIGTERM);
    plateforme::attendre(lanceur_.pid);
  }
  BusAccessibilite(const BusAccessibilite&) = delete;
  BusAccessibilite& operator=(const BusAccessibilite&) = delete;

 private:
  plateforme::Processus lanceur_;
};

// The test's connection to the accessibility bus, let go of when it ends, whatever happened.
struct ClientAccessibilite {
  ClientAccessibilite() : pret(atspi_init() == 0) {}
  ~ClientAccessibilite() {
    if (pret) atspi_exit();
  }
  ClientAccessibilite(const ClientAccessibilite&) = delete;
  ClientAccessibilite& operator=(const ClientAccessibilite&) = delete;
  bool pret;
};

// Each object's role and name below `objet`, depth first; a broken or hostile tree is cut short.
void parcourir(AtspiAccessible* objet, int profondeur,
               std::vector<std::pair<std::string, std::string>>& vus) {
  if (profondeur > 64 || vus.size() > 5000) return;
  GError* erreur = nullptr;
  gchar* nom = atspi_accessible_get_name(objet, &erreur);
  g_clear_error(&erreur);
  gchar* role = atspi_accessible_get_role_name(objet, &erreur);
  g_clear_error(&erreur);
  vus.emplace_back(role ? role : "", nom ? nom : "");
  g_free(nom);
  g_free(role);
  const gint enfants = atspi_accessible_get_child_count(objet, &erreur);
  g_clear_error(&erreur);
  for (gint i = 0; i < enfants; ++i) {
    AtspiAccessible* enfant = atspi_accessible_get_child_at_index(objet, i, &erreur);
    g_clear_error(&erreur);
    if (!enfant) continue;
    parcourir(enfant, profondeur + 1, vus);
    g_object_unref(enfant);
  }
}

// The objects of the application named `application` on the accessibility bus.
std::vector<std::pair<std::string, std::string>> arbre(const std::string& application) {
  std::vector<std::pair<std::string, std::string>> vus;
  AtspiAccessible* bureau = atspi_get_desktop(0);
  GError* erreur = nullptr;
  const gint applications = atspi_accessible_get_child_count(bureau, &erreur);
  g_clear_error(&erreur);
  for (gint i = 0; i < applications; ++i) {
    AtspiAccessible* a = atspi_accessible_get_child_at_index(bureau, i, &erreur);
    g_clear_error(&erreur);
    if (!a) continue;
    gchar* nom = atspi_accessible_get_name(a, &erreur);
    g_clear_error(&erreur);
    if (nom && application == nom) parcourir(a, 0, vus);
    g_free(nom);
    g_object_unref(a);
  }
  g_object_unref(bureau);
  return vus;
}

bool contient(const std::vector<std::pair<std::string, std::string>>& vus, const std::string& role,
              const std::string& nom) {
  return std::find(vus.begin(), vus.end(), std::pair(role, nom)) != vus.end();
}

// A removal's toast, on the board, then an addition's, in the gallery: each sentence is a label,
// as the removal's "Annuler" (its button's); the sentence is not there before.
TEST_F(Bureau, LesToastsSontSurL_ArbreD_Accessibilite) {
  // The accessibility bus reads its settings' schemas, which the test's data folders hide.
  setenv("GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas", 1);
  test::Portail portail(0);  // the session bus
  BusAccessibilite accessibilite;
  unsetenv("NO_AT_BRIDGE");
  unsetenv("GTK_A11Y");
  ClientAccessibilite client;
  ASSERT_TRUE(client.pret);
  enregistrer(R"({"version": 1, "widgets": [{"kind": "CRMAlertes", "famille": "systemMedium"},
                                            {"kind": "CRMChiffre", "famille": "systemSmall"}]})");
  demarrer({});
  const std::string supprime = "« \u2068Dernières alertes\u2069 » supprimé.";
  ASSERT_TRUE(
      test::attendre([&] { return contient(arbre("bureau-widgets"), "frame", "Widgets du CRM"); }));
  EXPECT_FALSE(contient(arbre("bureau-widgets"), "label", supprime));

  // "Supprimer le widget", the menu's third entry below a separator, as the arranging tests
  // click it.
  const int x = x_ + margePlanche + 60, y = y_ + margePlanche + 60;
  const auto avant = ecran_->fenetresVisibles();
  xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}, fenetre_);
  ASSERT_TRUE(test::attendre([&] { return ecran_->fenetresVisibles() > avant; })) << "no menu";
  xdotool(
      {"mousemove", std::to_string(x + 40), std::to_string(y + 19 + 30 * 2 + 13), "click", "1"});
  EXPECT_TRUE(test::attendre([&] {
    const auto vus = arbre("bureau-widgets");
    return contient(vus, "label", supprime) && contient(vus, "label", "Annuler");
  })) << testing::PrintToString(arbre("bureau-widgets"));

  xdotool({"key", "ctrl+n"}, fenetre_);
  const auto galerie = fenetre("Ajouter des widgets");
  ASSERT_FALSE(galerie.empty());
  xdotool({"key", "Return"}, galerie);
  EXPECT_TRUE(test::attendre([&] {
    return contient(arbre("bureau-widgets"), "label",
                    "« \u2068CRM Korvane\u2069 » (petit) ajouté en 2ᵉ position.");
  })) << testing::PrintToString(arbre("bureau-widgets"));
  EXPECT_EQ(bureau_->arreter(), 0);
}

}  // namespace
}  // namespace bureau
