// One extension per session, and the bounds on what it may cost the host: the real extension,
// and scripts that play a faulty one.

#include "plateforme/session.hpp"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "tests/support/dossier_temporaire.hpp"
#include "tests/support/installation.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Another folder where this executable runs itself again as another user.
const fs::path binaires =
    std::getenv("WCRM_BINAIRES") ? std::getenv("WCRM_BINAIRES") : WCRM_BINAIRES;

// No child left, running or unreaped.
bool aucunEnfant() {
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

std::set<fs::path> contenu(const fs::path& dossier) {
  std::set<fs::path> chemins;
  for (const auto& entree : fs::recursive_directory_iterator(dossier))
    chemins.insert(entree.path());
  return chemins;
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(partage_); }

  // A session whose extension is this program, strictly sandboxed on the test's folder.
  plateforme::BacASable programme(const fs::path& chemin) {
    plateforme::BacASable bac;
    bac.dossierPartage = partage_;
    bac.strict = true;
    bac.programme = chemin;
    return bac;
  }

  // A session whose extension is this shell script. Answers must repeat the request's id, the
  // last key of the request line.
  plateforme::BacASable script(const std::string& corps) {
    const auto chemin = racine_ / "extension";
    std::ofstream(chemin, std::ios::trunc) << "#!/bin/sh\n" << corps << "\n";
    // Readable by all: a host run as root runs its extension as "nobody".
    fs::permissions(chemin, static_cast<fs::perms>(0755));
    return programme(chemin);
  }

  crm::test::DossierTemporaire temporaire_;
  const fs::path& racine_ = temporaire_.chemin();
  fs::path partage_ = racine_ / "partage";
};

constexpr const char* repondre =
    R"(id=${l##*\"id\":}; id=${id%\}}; echo "{\"id\":$id,\"ok\":true}")";

TEST_F(SessionTest, UneExtensionSertToutesLesRequetes) {
  plateforme::BacASable bac;
  bac.dossierPartage = partage_;
  bac.strict = true;
  bac.programme = crm::test::installationDe(binaires).extension;
  {
    plateforme::Session session(bac, {});
    const auto catalogue = session.demander({{"requete", "catalogue"}});
    EXPECT_EQ(catalogue.at("widgets").size(), 5u);
    EXPECT_FALSE(catalogue.contains("id"));
    for (const char* kind : {"CRMEspace", "CRMProgramme", "CRMAlertes"}) {
      EXPECT_EQ(session.demander({{"requete", "timeline"}, {"kind", kind}}).at("entrees").size(),
                1u);
    }
    EXPECT_EQ(session.demarrages(), 1);
  }
  EXPECT_TRUE(aucunEnfant());
}

// Dies the first time (it leaves a mark in the writable folder tests may have), answers the
// second: the request in flight is sent again to a new extension.
TEST_F(SessionTest, UneRequeteEnCoursEstRejoueeUneFois) {
  auto bac = script(std::string("read l\nmarque=\"$HOME/Library/Application Support/"
                                "CRM-Korvane-Widgets/deja\"\n"
                                "if [ -e \"$marque\" ]; then ") +
                    repondre + "; else : > \"$marque\"; kill -KILL $$; fi");
  bac.partageEnEcriture = true;
  fs::permissions(partage_, fs::perms::all);
  plateforme::Session session(bac, {});
  EXPECT_EQ(session.demander({{"requete", "catalogue"}}), (Json{{"ok", true}}));
  EXPECT_EQ(session.demarrages(), 2);
}

// Each bound, crossed: the extension is killed and reaped, the sentence says which bound, and
// nothing is left behind.
TEST_F(SessionTest, ChaqueBorneArreteL_Extension) {
  struct Cas {
    std::string corps;
    plateforme::Bornes bornes;
    std::string phrase;
  };
  const Cas cas[] = {
      {"while read l; do :; done", {.reponse = 300ms}, "L’extension n’a pas répondu en 300 ms."},
      {"read l; while :; do echo bavarde >&2; done",
       {.reponse = 300ms},
       "L’extension n’a pas répondu en 300 ms."},
      {"read l; printf '{\"id\":1'; while read l; do :; done",
       {.reponse = 300ms},
       "L’extension n’a pas répondu en 300 ms."},
      {"exec cat /dev/zero", {.ligne = 1024 * 1024}, "La réponse de l’extension dépasse 1 Mio."},
      {"read l; while :; do :; done",
       {.reponse = 20s, .processeur = 1},
       "L’extension a dépassé son temps de processeur (1 s) : elle ne sera relancée qu’à partir "},
      // One that ignores SIGXCPU is killed a second later, for the same bound.
      {"trap '' XCPU; read l; while :; do :; done",
       {.reponse = 20s, .processeur = 1},
       "L’extension a dépassé son temps de processeur (1 s) : elle ne sera relancée qu’à partir "},
      {"read l; printf '{\"id\":1,\"ok\"'; kill -KILL $$",
       {},
       "L’extension a été arrêtée par le signal 9 (SIGKILL)."},
      {"read l; echo '{\"ok\": '", {}, "L’extension a répondu autre chose qu’un objet JSON."},
      {"read l; i=0; printf '{\"id\":1'; while [ $i -lt 100 ]; do printf ',\"k%d\":0' $i; "
       "i=$((i+1)); done; echo '}'",
       {},
       "La réponse de l’extension a plus de 64 clés dans un même objet."},
      {"read l; echo '{\"id\":0}'; echo '{\"id\":1}'",
       {},
       "L’extension a répondu dans le désordre : à la requête 0 quand la 1 attendait."},
  };
  for (const auto& [corps, bornes, phrase] : cas) {
    auto bac = script(corps);
    const auto avant = contenu(racine_);
    const auto debut = std::chrono::steady_clock::now();
    {
      plateforme::Session session(bac, bornes);
      try {
        session.demander({{"requete", "catalogue"}});
        ADD_FAILURE() << corps << " : pas de refus";
      } catch (const plateforme::Impossible& impossible) {
        // A pause's sentence ends with the hour ("de 20 h 15.", or "du 18/12 à 00 h 02." past
        // midnight), which its row leaves out.
        if (phrase.ends_with(' ')) {
          EXPECT_TRUE(impossible.phrase.starts_with(phrase)) << impossible.phrase;
        } else {
          EXPECT_EQ(impossible.phrase, phrase) << corps;
        }
      }
      EXPECT_TRUE(aucunEnfant()) << corps;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 15s) << corps;
    EXPECT_EQ(contenu(racine_), avant) << corps;
  }
}

// An answer may nest 512 levels, its own object included.
TEST_F(SessionTest, LaProfondeurD_UneReponse) {
  for (const int niveaux : {512, 513}) {
    const auto ouvrir = std::to_string(niveaux - 1);
    plateforme::Session session(
        script("read l; i=0; printf '{\"id\":1,\"x\":'; while [ $i -lt " + ouvrir +
               " ]; do printf '['; i=$((i+1)); done; i=0; while [ $i -lt " + ouvrir +
               " ]; do printf ']'; i=$((i+1)); done; echo '}'"),
        {});
    if (niveaux == 512) {
      EXPECT_TRUE(session.demander({{"requete", "catalogue"}}).contains("x"));
    } else {
      EXPECT_THROW(session.demander({{"requete", "catalogue"}}), plateforme::Impossible);
    }
  }
}

// The limits reach the extension itself, as the kernel sees them.
TEST_F(SessionTest, LesLimitesSontCellesDeL_Extension) {
  plateforme::Session session(
      script("read l; while read -r ligne; do case \"$ligne\" in \"Max cpu time\"*|"
             "\"Max core file size\"*|\"Max address space\"*) set -- $ligne; echo \"$*\" >&2;; "
             "esac; done < /proc/self/limits; exit 1"),
      {});
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const std::string memoire = "unlimited";
#else
  const std::string memoire = "1073741824";
#endif
  try {
    session.demander({{"requete", "catalogue"}});
    ADD_FAILURE() << "pas de refus";
  } catch (const plateforme::Impossible& impossible) {
    for (const auto& limite :
         {std::string("Max cpu time 60 61 seconds"), std::string("Max core file size 0 0 bytes"),
          "Max address space " + memoire + " " + memoire + " bytes"}) {
      EXPECT_NE(impossible.phrase.find(limite), std::string::npos) << impossible.phrase;
    }
  }
}

// Threads count against a bound of the extension's own (its control group's, else its user's
// tasks limit), however few bytes each takes.
TEST_F(SessionTest, LesFilsSontBornes) {
  plateforme::Session session(programme(binaires / "sonde"), {});
  const auto fils = session.demander({{"requete", "fils"}}).at("n").get<int>();
  EXPECT_GT(fils, 0);
  EXPECT_LT(fils, 64);
}

// Shared pages count: the extension gets less than its bound, refused by its address space, or
// is killed by its group's kernel, with the sentence that says so.
TEST_F(SessionTest, LaMemoirePartageeCompte) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  if (!plateforme::Groupe::creer({1 << 20, 1, 100}))
    GTEST_SKIP() << "sans groupe de contrôle, une version instrumentée n’a pas de borne de mémoire";
#endif
  constexpr std::uint64_t borne = 256 << 20;
  plateforme::Session session(programme(binaires / "sonde"), {.memoire = borne});
  try {
    EXPECT_LT(session.demander({{"requete", "memoire"}}).at("n").get<std::uint64_t>(), borne);
  } catch (const plateforme::Impossible& impossible) {
    EXPECT_EQ(impossible.phrase, "L’extension a dépassé sa mémoire (256 Mio).");
  }
  EXPECT_EQ(session.demarrages(), 1);
}

// Where this process may make control groups (root, as in CI), the extension runs in one of its
// own, bounded, and the group goes with it.
TEST_F(SessionTest, L_ExtensionAUnGroupeASoi) {
  if (!plateforme::Groupe::creer({1 << 20, 1, 100})) GTEST_SKIP() << "pas de groupe de contrôle";
  // This process's groups, in every hierarchy, with what each file holds.
  const auto groupes = [] {
    std::map<std::string, std::string> fichiers;
    const auto prefixe = "widgets-crm-" + std::to_string(getpid()) + "-";
    std::error_code erreur;
    for (auto entree = fs::recursive_directory_iterator("/sys/fs/cgroup", erreur);
         entree != fs::recursive_directory_iterator(); entree.increment(erreur)) {
      if (!entree->path().parent_path().filename().string().starts_with(prefixe)) continue;
      const auto nom = entree->path().filename().string();
      if (nom != "cgroup.procs" && nom != "memory.limit_in_bytes" && nom != "memory.max" &&
          nom != "pids.max" && nom != "cpu.cfs_quota_us" && nom != "cpu.max")
        continue;
      std::ifstream fichier(entree->path());
      std::string texte;
      std::getline(fichier, texte);
      fichiers[nom] += texte;
      // Who its processes are outside: their real user ids, as the host's /proc says.
      if (nom != "cgroup.procs" || !fichiers["uids"].empty()) continue;
      std::ifstream membres(entree->path());
      for (pid_t pid = 0; membres >> pid;) {
        std::ifstream statut("/proc/" + std::to_string(pid) + "/status");
        for (std::string ligne; std::getline(statut, ligne);) {
          if (ligne.starts_with("Uid:"))
            fichiers["uids"] += std::to_string(std::stol(ligne.substr(4))) + " ";
        }
      }
    }
    return fichiers;
  };
  {
    plateforme::Session session(script(std::string("while read l; do ") + repondre + "; done"),
                                {.memoire = 256 << 20, .taches = 64, .partProcesseur = 50});
    session.demander({{"requete", "catalogue"}});
    auto fichiers = groupes();
    EXPECT_FALSE(fichiers["cgroup.procs"].empty());
    // bwrap, its first process and the extension: none of them root outside.
    const auto nobody = std::to_string(plateforme::uidDuProgramme()) + " ";
    EXPECT_EQ(fichiers["uids"], nobody + nobody + nobody);
    EXPECT_EQ(fichiers["memory.limit_in_bytes"] + fichiers["memory.max"], "268435456");
    EXPECT_EQ(fichiers["pids.max"], "64");
    EXPECT_EQ(fichiers["cpu.cfs_quota_us"] + fichiers["cpu.max"].substr(0, 5), "50000");
  }
  EXPECT_TRUE(aucunEnfant());
  EXPECT_TRUE(groupes().empty());
}

// An extension that burns its processor time is not started again before a pause, which doubles
// at each excess; the sentence says when.
TEST_F(SessionTest, UnExcesDeProcesseurSuspendLesRedemarrages) {
  auto bornes = plateforme::Bornes{.reponse = 20s, .processeur = 1};
  plateforme::Session session(script("read l; while :; do :; done"), bornes);
  std::vector<std::string> phrases;
  for (int essai = 0; essai < 2; ++essai) {
    try {
      session.demander({{"requete", "catalogue"}});
      ADD_FAILURE() << "pas de refus";
    } catch (const plateforme::Impossible& impossible) {
      phrases.push_back(impossible.phrase);
    }
  }
  ASSERT_EQ(phrases.size(), 2u);
  EXPECT_TRUE(
      phrases[0].starts_with("L’extension a dépassé son temps de processeur (1 s) : elle ne sera "
                             "relancée qu’à partir "))
      << phrases[0];
  EXPECT_EQ(phrases[1], phrases[0]);
  EXPECT_EQ(session.demarrages(), 1);
  EXPECT_TRUE(aucunEnfant());
}

}  // namespace
