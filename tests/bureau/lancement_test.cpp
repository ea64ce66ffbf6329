#include "bureau/lancement.hpp"

#include "bureau/lancement_actif.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "host/printable.hpp"
#include "plateforme/installation.hpp"
#include "plateforme/processus.hpp"
#include "tests/support/dossier_temporaire.hpp"

namespace bureau {
namespace {

namespace fs = std::filesystem;

void ecrireOctets(const fs::path& fichier, const std::string& octets) {
  std::ofstream(fichier, std::ios::binary) << octets;
}

std::string lireOctets(const fs::path& fichier) {
  std::ifstream flux(fichier, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), {}};
}

std::string cite(const fs::path& chemin) {
  return "« " + host::printable(chemin.string()) + " »";
}

TEST(Lancement, SonCheminSuitXdgConfigHomePuisHome) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<fs::path> attendu;
  } cas[] = {
      {"/x/conf", "/home/u", "/x/conf/autostart/fr.korvane.BureauWidgets.desktop"},
      {nullptr, "/home/u", "/home/u/.config/autostart/fr.korvane.BureauWidgets.desktop"},
      {"", "/home/u", "/home/u/.config/autostart/fr.korvane.BureauWidgets.desktop"},
      // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rule says.
      {"conf", "/home/u", "/home/u/.config/autostart/fr.korvane.BureauWidgets.desktop"},
      {"/x/conf", "", "/x/conf/autostart/fr.korvane.BureauWidgets.desktop"},
      {"/x/conf", "home", "/x/conf/autostart/fr.korvane.BureauWidgets.desktop"},
      {nullptr, "", std::nullopt},
      {"conf", "home", std::nullopt},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(cheminLancement(c.xdg, c.home), c.attendu)
        << (c.xdg ? c.xdg : "(unset)") << " " << c.home;
  }
}

// Each path as the Exec key must hold it: the key's quoting first, the string's escapes after.
const struct {
  const char* programme;
  std::optional<std::string> exec;
} argumentsExec[] = {
    {"/usr/bin/bureau-widgets", "/usr/bin/bureau-widgets"},
    {"/opt/crm/é/bureau-widgets", "/opt/crm/é/bureau-widgets"},
    {"/opt/a=b,c+d/bureau-widgets", "/opt/a=b,c+d/bureau-widgets"},
    {"/opt/mes widgets/bureau-widgets", "\"/opt/mes widgets/bureau-widgets\""},
    {"/opt/100%/bureau-widgets", "/opt/100%%/bureau-widgets"},
    {"/opt/100% sûr/b", "\"/opt/100%% sûr/b\""},
    {"/opt/a\"b/b", R"("/opt/a\\"b/b")"},
    {"/opt/a\\b/b", R"("/opt/a\\\\b/b")"},
    {"/opt/a$b/b", R"("/opt/a\\$b/b")"},
    {"/opt/a`b/b", R"("/opt/a\\`b/b")"},
    {"/opt/l'atelier/b", "\"/opt/l'atelier/b\""},
    {"/opt/a;b&c|d<e>f~g*h?i#j(k)/b", "\"/opt/a;b&c|d<e>f~g*h?i#j(k)/b\""},
    {"/opt/a\nb\tc/b", R"("/opt/a\nb\tc/b")"},
    {"/opt/a\x01"
     "b/b",
     std::nullopt},
    {"/opt/a\x7f"
     "b/b",
     std::nullopt},
    {"/opt/\xff/b", std::nullopt},
    {"", std::nullopt},
};

TEST(Lancement, L_ExecEstCiteSelonSesRegles) {
  for (const auto& c : argumentsExec)
    EXPECT_EQ(argumentExec(c.programme), c.exec) << host::printable(c.programme);
}

// Every entry the board writes is one the desktop's own checker takes without a word.
TEST(Lancement, L_EntreeEstValide) {
  crm::test::DossierTemporaire temporaire;
  const auto fichier = temporaire.chemin() / nomLancement;
  for (const auto& c : argumentsExec) {
    if (*c.programme == '\0') continue;
    const auto entree = entreeLancement(fs::path("/") / c.programme);
    ASSERT_EQ(entree.has_value(), c.exec.has_value()) << host::printable(c.programme);
    if (!entree) continue;
    EXPECT_NE(entree->find("\nExec=" + *c.exec + "\n"), std::string::npos) << *entree;
    ecrireOctets(fichier, *entree);
    const auto verdict = plateforme::executer({"desktop-file-validate", fichier.string()}, "");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->code, 0) << verdict->sortie << verdict->erreurs;
    EXPECT_EQ(verdict->sortie + verdict->erreurs, "") << *entree;
  }
  EXPECT_EQ(entreeLancement("bureau-widgets"), std::nullopt);
  EXPECT_EQ(*entreeLancement("/usr/bin/bureau-widgets"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Widgets du CRM\n"
            "Comment=Les widgets du CRM sur le bureau, tenus à jour par leurs chronologies\n"
            "Exec=/usr/bin/bureau-widgets\n"
            "TryExec=/usr/bin/bureau-widgets\n"
            "Icon=fr.korvane.BureauWidgets\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

// An executable file at `programme`, as the session's reader looks for one.
void creerProgramme(const fs::path& programme) {
  fs::create_directories(programme.parent_path());
  ecrireOctets(programme, "#!/bin/sh\n");
  fs::permissions(programme, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
}

// `modele` with "{E}" the Exec value that starts `programme`, "{P}" its path as a string value.
std::string entree(std::string modele, const fs::path& programme) {
  const auto exec = *argumentExec(programme.string());
  for (auto i = modele.find("{E}"); i != std::string::npos; i = modele.find("{E}"))
    modele.replace(i, 3, exec);
  for (auto i = modele.find("{P}"); i != std::string::npos; i = modele.find("{P}"))
    modele.replace(i, 3, programme.string());
  return modele;
}

// On only where the session's own reader takes the entry and it starts this very program.
TEST(Lancement, ActifSeulementSiLaSessionLanceCeProgramme) {
  crm::test::DossierTemporaire temporaire;
  const auto programme = temporaire.chemin() / "mes widgets" / "bureau-widgets";
  const auto autre = temporaire.chemin() / "autre" / "bureau-widgets";
  const auto parti = temporaire.chemin() / "parti" / "bureau-widgets";
  creerProgramme(programme);
  creerProgramme(autre);
  const std::string a = "[Desktop Entry]\nType=Application\nName=x\nExec={E}\n";
  const struct {
    std::string texte;
    bool actif;
  } cas[] = {
      {a, true},
      {*entreeLancement(programme), true},
      {a + "Hidden=true\n", false},
      {"[Desktop Entry]\n  Hidden = true  \nType=Application\nName=x\nExec={E}\n", false},
      {"[Desktop Entry]\r\nType=Application\r\nName=x\r\nExec={E}\r\nHidden=true\r\n", false},
      {a + "Hidden=1\n", false},
      {a + "Hidden=false\n", true},
      {a + "Hidden=True\n", true},  // not a boolean: the key reads as absent
      {a + "Hidden=yes\n", true},
      {a + "Hidden=true\nHidden=false\n", true},
      {a + "Hidden=false\nHidden=true\n", false},
      {a + "# Hidden=true\n", true},
      {a + "Hidden[fr]=true\n", true},
      {a + "X-Hidden=true\n", true},
      {a + "Name[fr]=Hidden=true\n", true},
      {a + "[Desktop Action x]\nHidden=true\n", true},
      {a + "[Desktop Entry Bis]\nHidden=true\n", true},
      {a + "X-GNOME-Autostart-enabled=false\n", false},
      {a + "X-GNOME-Autostart-enabled=true\n", true},
      {a + "X-GNOME-Autostart-enabled=false\nX-GNOME-Autostart-enabled=true\n", true},
      {a + "X-GNOME-Autostart-enabled=non\n", false},  // the session reads it as false
      {a + "Hidden=true", false},                      // no line break at its end
      // What the session's reader refuses outright, so never starts.
      {"", false},
      {"\n# rien\n", false},
      {"[Autre]\nType=Application\nName=x\nExec={E}\n", false},
      {"[Autre]\nName=y\n" + a, false},  // its first group must be the entry
      {"Hidden=false\n" + a, false},     // a key before any group
      {a + "une ligne sans égal\n", false},
      {"[Desktop Entry]\nType=Link\nName=x\nURL=file:///\nExec={E}\n", false},
      {"[Desktop Entry]\nType=Application\nName=x\n", false},              // nothing to run
      {"[Desktop Entry]\nType=Application\nName=x\nExec=\"{P}\n", false},  // unclosed quote
      // Another program, or this one at a path it no longer has: off, checking writes ours.
      {entreeLancement(autre).value(), false},
      {a + "TryExec=" + parti.string() + "\n", false},
      {"[Desktop Entry]\nType=Application\nName=x\nExec=" + parti.string() + "\n", false},
      {"[Desktop Entry]\nType=Application\nName=x\nExec=bureau-widgets\n", false},
      {"[Desktop Entry]\nType=Application\nName=x\nExec=" + autre.string() + " {E}\n", false},
      // Its arguments and field codes do not change the program it starts.
      {"[Desktop Entry]\nType=Application\nName=x\nExec={E} --dossier /x %U\n", true},
      {a + "TryExec={P}\n", true},
  };
  for (const auto& c : cas) {
    const auto texte = entree(c.texte, programme);
    EXPECT_EQ(lancementActif(texte, programme), c.actif) << texte;
  }
  // Entries written for programs at paths with reserved characters, read back. GLib looks for
  // Exec's program before it turns "%%" into "%": a GLib session skips that one.
  const struct {
    const char* dossier;
    bool actif;
  } chemins[] = {
      {"a\"b$c`d\\e l'f;g", true}, {"a b", true}, {"a\\b", true}, {"é", true}, {"100%", false},
  };
  for (const auto& c : chemins) {
    const auto ailleurs = temporaire.chemin() / c.dossier / "bureau-widgets";
    creerProgramme(ailleurs);
    EXPECT_EQ(lancementActif(*entreeLancement(ailleurs), ailleurs), c.actif) << c.dossier;
    EXPECT_FALSE(lancementActif(*entreeLancement(ailleurs), programme)) << c.dossier;
  }
  EXPECT_FALSE(lancementActif(*entreeLancement(programme), ""));
  EXPECT_FALSE(lancementActif(
      *entreeLancement(programme) + "#" + std::string(lancementOctetsAuPlus, '#') + "\n",
      programme));
}

class FichierLancement : public testing::Test {
 protected:
  // The session's reader checks the program is there.
  FichierLancement() { creerProgramme(programme_); }

  crm::test::DossierTemporaire temporaire_;
  fs::path configuration_ = temporaire_.chemin() / "configuration";
  fs::path dossier_ = configuration_ / "autostart";
  fs::path fichier_ = dossier_ / nomLancement;
  fs::path programme_ = temporaire_.chemin() / "mes widgets" / "bureau-widgets";
};

TEST_F(FichierLancement, UnFichierIllisibleCompteCommeAbsent) {
  const struct {
    const char* quoi;
    std::function<void()> preparer;
    bool inscrit;
  } cas[] = {
      {"absent", [] {}, false},
      {"sans dossier", [&] { fs::remove(dossier_); }, false},
      {"le nôtre", [&] { ecrireOctets(fichier_, *entreeLancement(programme_)); }, true},
      {"caché", [&] { ecrireOctets(fichier_, *entreeLancement(programme_) + "Hidden=true\n"); },
       false},
      {"vide", [&] { ecrireOctets(fichier_, ""); }, false},
      {"à la borne",
       [&] {
         const auto notre = *entreeLancement(programme_);
         ecrireOctets(fichier_,
                      notre + std::string(lancementOctetsAuPlus - notre.size() - 1, '#') + "\n");
       },
       true},
      {"au-delà de la borne",
       [&] {
         const auto notre = *entreeLancement(programme_);
         ecrireOctets(fichier_,
                      notre + std::string(lancementOctetsAuPlus - notre.size(), '#') + "\n");
       },
       false},
      {"un dossier", [&] { fs::create_directory(fichier_); }, false},
      // Never opened for writing by anyone: reading it would wait for ever.
      {"une file", [&] { ASSERT_EQ(mkfifo(fichier_.c_str(), 0644), 0); }, false},
      {"un lien vers le nôtre",
       [&] {
         ecrireOctets(temporaire_.chemin() / "ailleurs", *entreeLancement(programme_));
         fs::create_symlink(temporaire_.chemin() / "ailleurs", fichier_);
       },
       true},
      {"un lien perdu", [&] { fs::create_symlink(temporaire_.chemin() / "nulle-part", fichier_); },
       false},
  };
  for (const auto& c : cas) {
    fs::remove_all(configuration_);
    fs::create_directories(dossier_);
    c.preparer();
    EXPECT_EQ(lancementInscrit(fichier_, programme_), c.inscrit) << c.quoi;
    EXPECT_EQ(lireLancement(fichier_).has_value(),
              c.inscrit || std::string(c.quoi) == "caché" || std::string(c.quoi) == "vide")
        << c.quoi;
  }
  if (geteuid() != 0) {  // root reads any file whatever its mode
    fs::remove_all(configuration_);
    fs::create_directories(dossier_);
    ecrireOctets(fichier_, *entreeLancement(programme_));
    fs::permissions(fichier_, fs::perms::none);
    EXPECT_FALSE(lancementInscrit(fichier_, programme_));
  }
}

TEST_F(FichierLancement, InscritCreeLesDossiersPrivesEtRemplaceUnLien) {
  const auto ancien = umask(022);
  // The folders created private: the configuration folder as the XDG rule asks, and its
  // autostart folder with it.
  ASSERT_EQ(inscrireLancement(fichier_, programme_), std::nullopt);
  for (const auto& d : {configuration_, dossier_})
    EXPECT_EQ(fs::status(d).permissions(), fs::perms::owner_all) << d;
  EXPECT_EQ(lireOctets(fichier_), *entreeLancement(programme_));
  EXPECT_EQ(fs::status(fichier_).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(lancementInscrit(fichier_, programme_));

  // A folder of the user's keeps its mode; a link planted at the name is replaced, its target
  // left as it was.
  fs::remove_all(configuration_);
  fs::create_directories(dossier_);
  fs::permissions(configuration_, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  const auto cible = temporaire_.chemin() / "cible";
  ecrireOctets(cible, "intact");
  fs::create_symlink(cible, fichier_);
  ASSERT_EQ(inscrireLancement(fichier_, programme_), std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fichier_)));
  EXPECT_EQ(lireOctets(fichier_), *entreeLancement(programme_));
  EXPECT_EQ(lireOctets(cible), "intact");
  EXPECT_EQ(fs::status(configuration_).permissions() & fs::perms::others_read,
            fs::perms::others_read);
  // Nothing else left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), {}), 1);

  // A hidden entry of the user's is written over.
  ecrireOctets(fichier_, "[Desktop Entry]\nHidden=true\n");
  ASSERT_EQ(inscrireLancement(fichier_, programme_), std::nullopt);
  EXPECT_TRUE(lancementInscrit(fichier_, programme_));
  umask(ancien);
}

TEST_F(FichierLancement, RetirerEnleveLeLienPasSaCible) {
  // Nothing there, not even the folder: nothing to do.
  EXPECT_EQ(retirerLancement(fichier_), std::nullopt);
  EXPECT_FALSE(fs::exists(configuration_));

  ASSERT_EQ(inscrireLancement(fichier_, programme_), std::nullopt);
  EXPECT_EQ(retirerLancement(fichier_), std::nullopt);
  EXPECT_FALSE(fs::exists(fs::symlink_status(fichier_)));
  EXPECT_EQ(retirerLancement(fichier_), std::nullopt);

  const auto cible = temporaire_.chemin() / "cible";
  ecrireOctets(cible, *entreeLancement(programme_));
  fs::create_symlink(cible, fichier_);
  EXPECT_EQ(retirerLancement(fichier_), std::nullopt);
  EXPECT_FALSE(fs::exists(fs::symlink_status(fichier_)));
  EXPECT_EQ(lireOctets(cible), *entreeLancement(programme_));
}

TEST_F(FichierLancement, UnEchecLeDitEnUnePhrase) {
  const auto inscrire =
      "Le lancement à l’ouverture de session ne peut pas être inscrit dans " + cite(fichier_) + ".";
  const auto retirer =
      "Le lancement à l’ouverture de session ne peut pas être retiré de " + cite(fichier_) + ".";
  // A file where the folder should be.
  fs::create_directories(configuration_);
  ecrireOctets(dossier_, "x");
  EXPECT_EQ(inscrireLancement(fichier_, programme_), inscrire);
  EXPECT_EQ(retirerLancement(fichier_), retirer);
  // A folder at the entry's name, which no unlink removes.
  fs::remove(dossier_);
  fs::create_directories(fichier_ / "dedans");
  EXPECT_EQ(inscrireLancement(fichier_, programme_), inscrire);
  EXPECT_EQ(retirerLancement(fichier_), retirer);
  EXPECT_TRUE(fs::exists(fichier_ / "dedans"));
  // A program whose path no entry can hold.
  fs::remove_all(dossier_);
  EXPECT_EQ(inscrireLancement(fichier_,
                              "/opt/a\x01"
                              "b"),
            "Le chemin de ce programme, " +
                cite("/opt/a\x01"
                     "b") +
                ", ne peut pas s’écrire dans une entrée de bureau : il ne sera pas lancé à "
                "l’ouverture de session.");
  EXPECT_FALSE(fs::exists(fichier_));

  if (geteuid() == 0) return;  // root writes into any folder whatever its mode
  fs::create_directories(dossier_);
  ecrireOctets(fichier_, *entreeLancement(programme_));
  fs::permissions(dossier_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(inscrireLancement(fichier_, "/usr/bin/bureau-widgets"), inscrire);
  EXPECT_EQ(retirerLancement(fichier_), retirer);
  EXPECT_EQ(lireOctets(fichier_), *entreeLancement(programme_));
  fs::permissions(dossier_, fs::perms::owner_all);
}

TEST(Lancement, LeProgrammeCourantEstLeFichierQuiTourne) {
  const auto programme = plateforme::programmeCourant();
  ASSERT_TRUE(programme);
  EXPECT_TRUE(programme->is_absolute());
  EXPECT_EQ(programme->filename(), "tests_bureau");
  EXPECT_TRUE(fs::equivalent(*programme, "/proc/self/exe"));
}

}  // namespace
}  // namespace bureau
