// The extension's sandbox as the host starts it: what it sees, what it may do, what is refused.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/instant.hpp"
#include "model/date.hpp"
#include "plateforme/bac_a_sable.hpp"
#include "tests/integration/hote.hpp"
#include "tests/support/dossier_temporaire.hpp"
#include "tests/support/installation.hpp"

namespace hote_test {
namespace {

// The sandbox itself: a probe started like the extension may read the snapshot, and nothing
// else it should not, even when whoever starts it holds a descriptor and ignores or blocks
// signals; run as root (as in CI), it proves the program holds none of root's powers.
TEST_F(Hote, LeBacASable) {
  const auto voisin = racine_ / "secret.txt";
  std::ofstream(voisin) << "à ne pas lire";
  const int ecoute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(ecoute, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  ASSERT_EQ(bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(listen(ecoute, 1), 0);
  ASSERT_EQ(getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille), 0);

  const int herite = open(voisin.c_str(), O_RDONLY);  // no O_CLOEXEC: inherited by default
  const auto pipeAvant = std::signal(SIGPIPE, SIG_IGN);
  sigset_t usr1, avant;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &avant);

  plateforme::BacASable bac;
  bac.dossierPartage = partage_;
  bac.strict = true;
  bac.programme = binaires / "sonde";
  const auto resultat = plateforme::executer(
      plateforme::commandeBwrap(
          bac, {bac.programme.string(), voisin.string(), std::to_string(ntohs(adresse.sin_port))}),
      "");
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  std::signal(SIGPIPE, pipeAvant);
  close(herite);
  close(ecoute);
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 0) << resultat->erreurs;
  EXPECT_TRUE(resultat->lance);
#if defined(__SANITIZE_ADDRESS__)
  const std::string processus = "possible";  // the leak check needs one at exit
#else
  const std::string processus = "impossible";
#endif
  EXPECT_EQ(resultat->sortie,
            "lecture du voisin : impossible\n"
            "écriture dans le partage : impossible\n"
            "écriture dans le bac à sable : impossible\n"
            "connexion au port local : impossible\n"
            "identité de root : impossible\n"
            "capacités : aucune\n"
            "remontage du partage en écriture : impossible\n"
            "écriture d’un réglage du noyau : impossible\n"
            "trousseau de clés de l’utilisateur : impossible\n"
            "création d’un processus : " +
                processus +
                "\n"
                "descripteurs hérités : 0\n"
                "signaux ignorés ou bloqués : aucun\n"
                "mode de /dev/null : impossible\n"
                "variables du lanceur : aucune\n"
                "options du bac à sable : cachées\n"
                "lecture de l’instantané : possible\n");
  EXPECT_FALSE(fs::exists(partage_ / "ecrit-par-la-sonde"));
}

// Links planted in the shared folder are not followed outside it: inside the sandbox they point
// into the sandbox's own empty home or nowhere, so a snapshot elsewhere on the machine stays
// unread, whichever way the link is written.
TEST_F(Hote, LesLiensDuPartageNeSortentPas) {
  const auto secret = racine_ / "secret.json";
  fs::copy_file(partage_ / "donnees.json", secret);
  fs::remove(partage_ / "donnees.json");
  fs::create_directory_symlink(racine_, partage_ / "dehors");
  const fs::path liens[] = {secret, "../secret.json", "dehors/secret.json"};
  for (const auto& lien : liens) {
    fs::remove(partage_ / "donnees.json");
    fs::create_symlink(lien, partage_ / "donnees.json");
    ASSERT_TRUE(fs::exists(partage_ / "donnees.json")) << lien;  // readable from outside

    plateforme::BacASable bac;
    bac.dossierPartage = partage_;
    bac.strict = true;
    bac.programme = binaires / "sonde";
    const auto resultat = plateforme::executer(
        plateforme::commandeBwrap(bac, {bac.programme.string(), secret.string(), "9"}), "");
    ASSERT_TRUE(resultat.has_value());
    EXPECT_NE(resultat->sortie.find("lecture du voisin : impossible\n"), std::string::npos) << lien;
    EXPECT_NE(resultat->sortie.find("lecture de l’instantané : impossible\n"), std::string::npos)
        << lien;
  }
}

// The system-call filter: each call a reader never needs fails with EPERM (ENOSYS where the
// C library then takes an older path, or for another architecture's entry), and what the
// extension needs still works. Arguments are ones the kernel would refuse otherwise, so the
// answers are the filter's.
TEST_F(Hote, LeFiltreDesAppels) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string trace = "ESRCH";  // the leak check traces the program's threads at exit
#else
  const std::string trace = "EPERM";
#endif
  const std::pair<std::string, std::string> attendus[] = {
      {"socket AF_UNIX", "EPERM"},
      {"socket AF_INET", "EPERM"},
      {"socketpair", "EPERM"},
      {"ptrace", trace},
      {"process_vm_readv", "EPERM"},
      {"process_vm_writev", "EPERM"},
      {"pidfd_getfd", "EPERM"},
      {"perf_event_open", "EPERM"},
      {"mount", "EPERM"},
      {"umount2", "EPERM"},
      {"pivot_root", "EPERM"},
      {"chroot", "EPERM"},
      {"open_tree", "EPERM"},
      {"fsopen", "EPERM"},
      {"fsconfig", "EPERM"},
      {"fsmount", "EPERM"},
      {"fspick", "EPERM"},
      {"move_mount", "EPERM"},
      {"mount_setattr", "EPERM"},
      {"unshare", "EPERM"},
      {"setns", "EPERM"},
      {"keyctl", "EPERM"},
      {"add_key", "EPERM"},
      {"request_key", "EPERM"},
      {"bpf", "EPERM"},
      {"userfaultfd", "EPERM"},
      {"kexec_load", "EPERM"},
      {"init_module", "EPERM"},
      {"open_by_handle_at", "EPERM"},
      {"name_to_handle_at", "EPERM"},
      {"set_mempolicy", "EPERM"},
      {"move_pages", "EPERM"},
      {"ioctl TIOCSTI", "EPERM"},
      {"ioctl TIOCSTI, bits hauts", "EPERM"},
      {"ioctl TIOCLINUX", "EPERM"},
      {"personality PER_BSD", "EPERM"},
      {"clone CLONE_NEWNS", "EPERM"},
      {"clone CLONE_NEWCGROUP", "EPERM"},
      {"clone CLONE_NEWUTS", "EPERM"},
      {"clone CLONE_NEWIPC", "EPERM"},
      {"clone CLONE_NEWUSER", "EPERM"},
      {"clone CLONE_NEWPID", "EPERM"},
      {"clone CLONE_NEWNET", "EPERM"},
      {"clone3", "ENOSYS"},
      {"io_uring_setup", "ENOSYS"},
      {"io_uring_enter", "ENOSYS"},
      {"io_uring_register", "ENOSYS"},
      {"chmod", "EPERM"},
      {"fchmod", "EPERM"},
      {"fchmodat", "EPERM"},
      {"fchmodat2", "ENOSYS"},
      {"chown", "EPERM"},
      {"fchownat", "EPERM"},
      {"utimensat", "EPERM"},
      {"setxattr", "EPERM"},
      {"getxattr", "EPERM"},
      {"memfd_create", "EPERM"},
      {"shmget", "EPERM"},
      {"msgget", "EPERM"},
      {"semget", "EPERM"},
      {"mq_open", "EPERM"},
      {"inotify_init1", "EPERM"},
      {"io_setup", "EPERM"},
      {"io_submit", "EPERM"},
      {"rt_sigqueueinfo", "EPERM"},
      {"fcntl F_SETPIPE_SZ", "EPERM"},
      {"prlimit64 nouvelle limite", "EPERM"},
      {"setrlimit", "EPERM"},
      {"appel x32", "ENOSYS"},
      {"appel 32 bits", "ENOSYS"},
      {"mmap", "réussi"},
      {"clock_gettime", "réussi"},
      {"futex", "réussi"},
      {"lecture de l’instantané", "réussi"},
      {"écriture dans son tube", "réussi"},
      {"lecture d’une limite", "réussi"},
  };
  plateforme::BacASable bac;
  bac.dossierPartage = partage_;
  bac.strict = true;
  bac.programme = binaires / "sonde";
  const auto resultat =
      plateforme::executer(plateforme::commandeBwrap(bac, {bac.programme.string(), "appels"}), "");
  ASSERT_TRUE(resultat.has_value());
  ASSERT_EQ(resultat->code, 0) << resultat->erreurs;
  std::istringstream lignes(resultat->sortie);
  for (const auto& [appel, effet] : attendus) {
    std::string ligne;
    ASSERT_TRUE(std::getline(lignes, ligne)) << appel;
    // Some kernels have no 32-bit entry at all: the call faults before any filter.
    if (appel == "appel 32 bits" && ligne == appel + " : pas d’entrée 32 bits") continue;
    EXPECT_EQ(ligne, appel + " : " + effet);
  }
  std::string reste;
  EXPECT_FALSE(std::getline(lignes, reste)) << reste;
}

// Folders whose mount would hand the program more than one folder are refused before anything
// starts, with the reason.
TEST_F(Hote, LesDossiersQuiNeSeMontentPas) {
  const std::pair<std::string, std::string> cas[] = {
      {"/", "c’est la racine du système"},
      {"/proc", "c’est un système de fichiers du noyau"},
      {"/sys", "c’est un système de fichiers du noyau"},
      {"/dev/pts", "c’est un système de fichiers du noyau"},
  };
  for (const auto& [dossier, raison] : cas) {
    const auto resultat = hote(dossier, {"galerie"});
    EXPECT_EQ(resultat.code, 1) << dossier;
    EXPECT_EQ(resultat.erreurs, "hote-widgets : Le dossier « " + dossier +
                                    " » ne peut pas être monté dans le bac à sable : " + raison +
                                    ".\n");
    EXPECT_EQ(resultat.sortie, "");
  }
}

TEST_F(Hote, UnDossierAvecUnMontageDessousEstRefuse) {
  if (geteuid() != 0) GTEST_SKIP() << "monter un système de fichiers demande d’être root";
  fs::create_directories(partage_ / "sous");
  // In a mount namespace of its own, so that the machine's mounts are left alone.
  const auto resultat = plateforme::executer(
      {"unshare", "--mount", "--propagation", "private", "sh", "-c",
       "mount -t tmpfs aucun \"$1/sous\" && exec \"$2\" --dossier \"$1\" galerie", "sh",
       partage_.string(), (binaires / "hote-widgets").string()},
      "");
  ASSERT_TRUE(resultat.has_value());
  EXPECT_EQ(resultat->code, 1);
  EXPECT_EQ(resultat->erreurs,
            "hote-widgets : Le dossier « " + partage_.string() +
                " » ne peut pas être monté dans le bac à sable : un autre système de fichiers y "
                "est monté, en « " +
                (partage_ / "sous").string() + " ».\n");
}

// A user without an entry in the user database, with a home from HOME: the host and the
// extension look in the same home, which need not hold a shared folder yet. Needs root, to take
// another user id; the programs are copied where that user can reach them.
class SansEntree : public Hote {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "prendre un autre identifiant demande d’être root";
    Hote::SetUp();
    fs::permissions(racine_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    crm::test::preparerPrefixe(racine_, binaires, {"hote-widgets", "sonde"},
                               crm::test::installationDe(binaires).extension);
  }
  plateforme::Resultat enTantQue(const fs::path& maison, std::vector<std::string> arguments,
                                 const std::string& programme = "hote-widgets",
                                 const std::vector<std::string>& variables = {}) {
    std::vector<std::string> commande{"setpriv",        "--reuid=54321", "--regid=54321",
                                      "--clear-groups", "env",           "HOME=" + maison.string()};
    commande.insert(commande.end(), variables.begin(), variables.end());
    commande.push_back((racine_ / "bin" / programme).string());
    commande.insert(commande.end(), arguments.begin(), arguments.end());
    return plateforme::executer(commande, "").value_or(plateforme::Resultat{});
  }
};

TEST_F(SansEntree, LaMaisonDuHoteEstCelleDeL_Extension) {
  const auto maison = racine_ / "maison";
  fs::create_directories(maison);
  // No shared folder yet: the gallery and the not-connected state, no error.
  const auto galerie = enTantQue(maison, {"galerie"});
  EXPECT_EQ(galerie.code, 0) << galerie.erreurs;
  EXPECT_EQ(Json::parse(galerie.sortie).size(), 5u);
  const auto sans = enTantQue(maison, {"requete", "CRMAlertes", "snapshot"});
  ASSERT_EQ(sans.code, 0) << sans.erreurs;
  EXPECT_EQ(Json::parse(sans.sortie)["entrees"][0]["entree"]["instantane"], nullptr);
  EXPECT_FALSE(fs::exists(maison / "Library"));

  // The folder named on the command line, mounted under that home.
  const auto avec =
      enTantQue(maison, {"--dossier", partage_.string(), "requete", "CRMAlertes", "snapshot"});
  ASSERT_EQ(avec.code, 0) << avec.erreurs;
  EXPECT_EQ(Json::parse(avec.sortie)["entrees"][0]["entree"]["instantane"]["nonLues"], 2);

  for (const char* racine : {"/", "/.", "/tmp/.."}) {
    const auto refus = enTantQue(racine, {"galerie"});
    EXPECT_EQ(refus.code, 1) << racine;
    EXPECT_EQ(refus.erreurs,
              "hote-widgets : Le dossier personnel « / » ne peut pas accueillir le dossier partagé "
              ": le bac à sable le remplace par un "
              "dossier vide, ce qui cacherait tout le système.\n");
  }
}

// The sandbox's rows that depend on who starts it, run again by an unprivileged user: this
// executable, copied where that user can reach it, runs them as 54321.
TEST_F(SansEntree, LeBacASableD_UnUtilisateur) {
  fs::copy_file("/proc/self/exe", racine_ / "bin" / "tests_integration");
  fs::copy_file(exempleDeDonnees, racine_ / "donnees.json");
  fs::permissions(racine_ / "donnees.json", static_cast<fs::perms>(0644));
  const auto maison = racine_ / "maison";
  fs::create_directories(maison);
  fs::permissions(maison, fs::perms::all);
  const auto resultat = enTantQue(
      maison,
      {"--gtest_filter=Hote.LeBacASable:Hote.LeFiltreDesAppels:SessionTest.LesFilsSontBornes:"
       "SessionTest.LaMemoirePartageeCompte:SessionTest."
       "UnExcesDeProcesseurSuspendLesRedemarrages"},
      "tests_integration",
      {"WCRM_BINAIRES=" + (racine_ / "bin").string(),
       "WCRM_EXEMPLE=" + (racine_ / "donnees.json").string(), "TMPDIR=" + maison.string()});
  EXPECT_EQ(resultat.code, 0) << resultat.sortie << resultat.erreurs;
  EXPECT_NE(resultat.sortie.find("[==========] 5 tests from 2 test suites ran."), std::string::npos)
      << resultat.sortie;
}

}  // namespace
}  // namespace hote_test
