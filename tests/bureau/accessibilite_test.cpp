// The board as a screen reader meets it: the program under Xvfb on an accessibility bus of the
// test's own, walked by an AT-SPI client. Each widget is one object named by the widget's name and
// described by what `hote-widgets disposer` lays out; each of its links an object of its own
// whose action opens what a tap inside it opens; every button, list and window named.

#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "tests/bureau/bureau.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::binaires;
using test::Bureau;

// An accessible object, let go of with it.
using Objet = std::shared_ptr<AtspiAccessible>;
Objet tenir(AtspiAccessible* a) {
  return Objet(a, [](AtspiAccessible* p) {
    if (p) g_object_unref(p);
  });
}

std::string texte(gchar* t) {
  std::string s = t ? t : "";
  g_free(t);
  return s;
}

std::string nom(const Objet& o) {
  return texte(atspi_accessible_get_name(o.get(), nullptr));
}
std::string description(const Objet& o) {
  return texte(atspi_accessible_get_description(o.get(), nullptr));
}
AtspiRole role(const Objet& o) {
  return atspi_accessible_get_role(o.get(), nullptr);
}

// `o` and everything under it, in the tree's order; bounded, as any outside answer.
void parcourir(const Objet& o, std::vector<Objet>& tous) {
  if (tous.size() > 5000) return;
  tous.push_back(o);
  const int n = atspi_accessible_get_child_count(o.get(), nullptr);
  for (int i = 0; i < std::min(n, 1000); ++i) {
    if (auto enfant = tenir(atspi_accessible_get_child_at_index(o.get(), i, nullptr))) {
      parcourir(enfant, tous);
    }
  }
}

// What a laid-out view says, read from `hote-widgets disposer`'s JSON as a person reads the
// drawn widget: a label for what it labels, else the texts, a background's content before what
// it is behind, the widget's own ground left out.
void dit(const Json& noeud, std::vector<std::string>& phrases) {
  const auto kind = noeud.value("kind", "");
  if (kind == "accessibilityLabel" || kind == "text") {
    const auto phrase = noeud.value(kind == "text" ? "string" : "label", "");
    if (!phrase.empty()) phrases.push_back(phrase);
    return;
  }
  const auto& enfants = noeud.value("children", Json::array());
  if (kind == "background" && enfants.size() > 1) {
    for (std::size_t i = 1; i < enfants.size(); ++i) dit(enfants[i], phrases);
    dit(enfants[0], phrases);
  } else if (kind == "containerBackground" && !enfants.empty()) {
    dit(enfants[0], phrases);
  } else {
    for (const auto& enfant : enfants) dit(enfant, phrases);
  }
}

std::string joindre(const std::vector<std::string>& phrases) {
  std::string t;
  for (const auto& p : phrases) t += (t.empty() ? "" : ", ") + p;
  return t;
}

struct Lien {
  std::string nom;
  double x, y;  // its centre, in widget points
};

void liens(const Json& noeud, std::vector<Lien>& trouves) {
  if (noeud.value("kind", "") == "link") {
    std::vector<std::string> phrases;
    dit(noeud, phrases);
    const auto& f = noeud.at("frame");
    trouves.push_back({joindre(phrases), f.at("x").get<double>() + f.at("width").get<double>() / 2,
                       f.at("y").get<double>() + f.at("height").get<double>() / 2});
  }
  for (const auto& enfant : noeud.value("children", Json::array())) liens(enfant, trouves);
}

class Accessibilite : public Bureau {
 protected:
  void SetUp() override {
    Bureau::SetUp();
    // A session bus of the test's own, which starts the accessibility bus when asked for it:
    // its services are the system's, not the test's data folder.
    const std::string donnees = getenv("XDG_DATA_DIRS");
    setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
    const auto bus = plateforme::executer(
        {"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"}, "");
    setenv("XDG_DATA_DIRS", donnees.c_str(), 1);
    ASSERT_TRUE(bus && bus->code == 0) << (bus ? bus->erreurs : "");
    std::istringstream lu(bus->sortie);
    std::string adresse;
    std::getline(lu, adresse);
    lu >> pidBus_;
    setenv("DBUS_SESSION_BUS_ADDRESS", adresse.c_str(), 1);
    setenv("GTK_A11Y", "atspi", 1);
    unsetenv("NO_AT_BRIDGE");
    ASSERT_EQ(atspi_init(), 0);
  }

  void TearDown() override {
    bureau_.reset();
    atspi_exit();
    if (pidBus_ > 0) kill(pidBus_, SIGTERM);
  }

  // The windows of the board's application, once one named `titre` shows.
  std::vector<Objet> fenetres(const std::string& titre) {
    std::vector<Objet> trouvees;
    test::attendre([&] {
      trouvees.clear();
      bool vue = false;
      auto bureau = tenir(atspi_get_desktop(0));
      const int n = atspi_accessible_get_child_count(bureau.get(), nullptr);
      for (int i = 0; i < n; ++i) {
        auto application = tenir(atspi_accessible_get_child_at_index(bureau.get(), i, nullptr));
        if (!application) continue;
        const int m = atspi_accessible_get_child_count(application.get(), nullptr);
        for (int j = 0; j < m; ++j) {
          auto fenetre = tenir(atspi_accessible_get_child_at_index(application.get(), j, nullptr));
          if (!fenetre) continue;
          vue = vue || nom(fenetre) == titre;
          trouvees.push_back(fenetre);
        }
      }
      return vue;
    });
    return trouvees;
  }

  std::vector<Objet> tout(const std::string& titre) {
    std::vector<Objet> tous;
    for (const auto& f : fenetres(titre)) {
      if (nom(f) == titre) parcourir(f, tous);
    }
    return tous;
  }

  // Every button, list, row and window: a role and a name a person reads, without the
  // mnemonic's underscore or the drawing's isolate marks.
  static void nommes(const std::vector<Objet>& tous, const char* ou) {
    static const std::set<AtspiRole> roles{
        ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON, ATSPI_ROLE_LIST,   ATSPI_ROLE_LIST_BOX,
        ATSPI_ROLE_LIST_ITEM,   ATSPI_ROLE_FRAME,         ATSPI_ROLE_DIALOG, ATSPI_ROLE_WINDOW,
        ATSPI_ROLE_LINK,        ATSPI_ROLE_MENU_ITEM};
    std::size_t vus = 0;
    for (const auto& o : tous) {
      if (!roles.count(role(o))) continue;
      ++vus;
      const auto n = nom(o);
      const auto r = texte(atspi_accessible_get_role_name(o.get(), nullptr));
      EXPECT_FALSE(n.empty()) << ou << " : un " << r << " sans nom";
      EXPECT_EQ(n.find('_'), std::string::npos) << ou << " : " << r << " « " << n << " »";
      EXPECT_EQ(n.find("\u2068"), std::string::npos) << ou << " : " << r << " « " << n << " »";
      // Named once, not by its label and again by the label it holds.
      const auto moitie = n.size() / 2;
      EXPECT_FALSE(n.size() % 2 == 1 && n.substr(0, moitie) == n.substr(moitie + 1))
          << ou << " : " << r << " « " << n << " »";
    }
    EXPECT_GT(vus, 0u) << ou;
  }

  pid_t pidBus_ = -1;
};

TEST_F(Accessibilite, ChaqueWidgetEstUnObjetEtChaqueLienS_Ouvre) {
  const auto recu = fauxCRM();
  const std::vector<std::pair<std::string, std::string>> widgets{{"CRMEspace", "medium"},
                                                                 {"CRMProgramme", "large"}};
  demarrer({"CRMEspace:medium", "CRMProgramme:large"});
  const auto image = rendu("CRMEspace", "medium");
  ASSERT_TRUE(test::attendre([&] { return montre(image); })) << dernierEcart_;

  std::map<std::string, std::string> noms;  // kind → display name
  for (const auto& offre : hote({"galerie"})) noms[offre.at("kind")] = offre.at("nom");
  for (const auto& [kind, famille] : widgets) {
    SCOPED_TRACE(kind);
    const auto disposee = hote({"disposer", kind, "--famille", famille})["widget"]["root"];
    std::vector<std::string> phrases;
    dit(disposee, phrases);
    // The widget: one focusable object, its name and what it shows.
    Objet tuile;
    ASSERT_TRUE(test::attendre([&] {
      for (const auto& o : tout("Widgets du CRM")) {
        if (nom(o) == noms[kind] && !description(o).empty()) tuile = o;
      }
      return tuile != nullptr;
    }));
    EXPECT_EQ(description(tuile), joindre(phrases));
    auto etats = atspi_accessible_get_state_set(tuile.get());
    EXPECT_TRUE(atspi_state_set_contains(etats, ATSPI_STATE_FOCUSABLE));
    g_object_unref(etats);

    // Its links, each with the action that opens what a tap at its centre opens.
    std::vector<Lien> attendus;
    liens(disposee, attendus);
    std::vector<Objet> dedans;
    parcourir(tuile, dedans);
    std::vector<Objet> objetsLiens;
    for (const auto& o : dedans) {
      if (role(o) == ATSPI_ROLE_LINK) objetsLiens.push_back(o);
    }
    ASSERT_EQ(objetsLiens.size(), attendus.size());
    ASSERT_FALSE(attendus.empty());
    for (std::size_t i = 0; i < attendus.size(); ++i) {
      const auto& lien = attendus[i];
      SCOPED_TRACE(lien.nom);
      EXPECT_EQ(nom(objetsLiens[i]), lien.nom);
      auto* action = atspi_accessible_get_action_iface(objetsLiens[i].get());
      ASSERT_NE(action, nullptr);
      ASSERT_GE(atspi_action_get_n_actions(action, nullptr), 1);
      const auto avant = lu(recu);
      EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
      g_object_unref(action);
      ASSERT_TRUE(test::attendre([&] { return lu(recu).size() > avant.size(); }));
      const auto touche = plateforme::executer(
          {(binaires / "hote-widgets").string(), "--dossier", partage_.string(), "toucher", kind,
           "--famille", famille, "--a", std::to_string(lien.x) + "," + std::to_string(lien.y)},
          "");
      ASSERT_TRUE(touche && touche->code == 0);
      EXPECT_EQ(lu(recu).substr(avant.size()), touche->sortie);
    }
  }
  const auto planche = tout("Widgets du CRM");
  nommes(planche, "le bureau");
  EXPECT_TRUE(std::any_of(planche.begin(), planche.end(), [](const Objet& o) {
    return role(o) == ATSPI_ROLE_PUSH_BUTTON && nom(o) == "Ajouter des widgets";
  }));

  // The gallery and the editor, opened from the keyboard.
  xdotool({"key", "ctrl+n"}, fenetre_);
  const auto galerie = tout("Ajouter des widgets");
  nommes(galerie, "la galerie");
  EXPECT_TRUE(std::any_of(galerie.begin(), galerie.end(), [](const Objet& o) {
    return role(o) == ATSPI_ROLE_DIALOG && nom(o) == "Ajouter des widgets";
  }));
  xdotool({"key", "Escape"}, fenetre("Ajouter des widgets"));
  ASSERT_TRUE(test::attendre([&] { return fenetre("Ajouter des widgets", false).empty(); }));
  // The window opens with the first widget's keyboard; Shift+F10 its menu, "Modifier le widget"
  // its first entry.
  xdotool({"key", "shift+F10"}, fenetre_);
  xdotool({"key", "Return"});
  const auto editeur = tout("Modifier le widget");
  nommes(editeur, "l’éditeur");
  const auto est = [&](AtspiRole r, const std::string& n) {
    return std::any_of(editeur.begin(), editeur.end(),
                       [&](const Objet& o) { return role(o) == r && nom(o) == n; });
  };
  EXPECT_TRUE(est(ATSPI_ROLE_DIALOG, "Modifier le widget"));
  EXPECT_TRUE(est(ATSPI_ROLE_LIST, "Espace") || est(ATSPI_ROLE_LIST_BOX, "Espace"));
  EXPECT_TRUE(est(ATSPI_ROLE_PUSH_BUTTON, "Annuler")) << [&] {
    std::string vus;
    for (const auto& o : editeur) {
      vus += texte(atspi_accessible_get_role_name(o.get(), nullptr)) + " « " + nom(o) + " »\n";
    }
    return vus;
  }();
  const auto choix = hote({"choix", "CRMEspace"})["choix"];
  ASSERT_FALSE(choix.empty());
  EXPECT_TRUE(est(ATSPI_ROLE_LIST_ITEM, choix[0].at("titre").get<std::string>()));
}

}  // namespace
}  // namespace bureau
