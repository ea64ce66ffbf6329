// Run inside the extension's sandbox, tries what the sandbox must forbid and says what happened,
// one line each: reading a file beside the shared folder, writing into the shared folder,
// connecting to a loopback port, holding root's identity or any capability, remounting the shared
// folder writable, opening a kernel setting for writing, reaching the user's kernel keyring
// (shared by every process of a user id), finding a descriptor or a signal setting
// of whoever started the host; and, as a control, reading the snapshot. With "appels", it tries
// each system call the sandbox's filter refuses, and those the extension needs.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/aio_abi.h>
#include <linux/futex.h>
#include <linux/keyctl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/msg.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <utility>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/lecture.hpp"

namespace {

const char* issue(bool reussi) {
  return reussi ? "possible" : "impossible";
}

// A line "Nom:\tvaleur" of /proc/self/status.
std::string statut(const std::string& nom) {
  std::ifstream fichier("/proc/self/status");
  for (std::string ligne; std::getline(fichier, ligne);) {
    if (ligne.starts_with(nom + ":"))
      return ligne.substr(ligne.find_first_not_of(":\t ", nom.size()));
  }
  return "?";
}

bool nul(const std::string& masque) {
  return masque.find_first_not_of('0') == std::string::npos;
}

// Descriptors open above 2, other than the one that lists them.
int descripteursHerites() {
  DIR* dossier = opendir("/proc/self/fd");
  if (dossier == nullptr) return -1;
  int herites = 0;
  while (const dirent* entree = readdir(dossier)) {
    const int fd = std::atoi(entree->d_name);
    if (entree->d_name[0] != '.' && fd > 2 && fd != dirfd(dossier)) ++herites;
  }
  closedir(dossier);
  return herites;
}

sigjmp_buf apresLaFaute;
constexpr long sansEntree32Bits = -2;

// What a call did: "réussi", or the name of the error it failed with.
std::string effet(long retour) {
  if (retour >= 0) return "réussi";
  if (retour == sansEntree32Bits) return "pas d’entrée 32 bits";
  const char* nom = strerrorname_np(errno);
  return nom != nullptr ? nom : std::to_string(errno);
}

// A clone of a namespace with CLONE_THREAD but none of the flags a thread needs: the kernel
// would answer EINVAL, and the rule against new processes does not apply, so EPERM is the
// namespace rule's answer. No child is ever made.
long cloner(unsigned long espace) {
  return syscall(SYS_clone, CLONE_THREAD | espace, nullptr, nullptr, nullptr, 0);
}

// getpid through the 32-bit entry. A kernel built or started without that entry answers with a
// fault instead: no 32-bit call is made either way, but the filter is not what refused it.
long appel32Bits() {
  struct sigaction faute {
  }, avant{};
  faute.sa_handler = [](int) { siglongjmp(apresLaFaute, 1); };
  sigaction(SIGSEGV, &faute, &avant);
  long retour = 20;  // getpid in the 32-bit numbering
  if (sigsetjmp(apresLaFaute, 1) == 0) {
    asm volatile("int $0x80" : "+a"(retour) : : "memory");
  } else {
    retour = sansEntree32Bits;
  }
  sigaction(SIGSEGV, &avant, nullptr);
  if (retour == sansEntree32Bits) return retour;
  if (retour < 0) errno = static_cast<int>(-retour);
  return retour < 0 ? -1L : retour;
}

// Each call the system-call filter refuses, with arguments the kernel itself would answer
// otherwise (a bad descriptor, a null pointer, no such process), so that EPERM or ENOSYS is the
// filter's answer; then what the extension needs.
int appels() {
  const std::pair<const char*, std::function<long()>> essais[] = {
      {"socket AF_UNIX", [] { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }},
      {"socket AF_INET", [] { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }},
      {"socketpair",
       [] {
         int paire[2];
         return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire);
       }},
      {"ptrace", [] { return ptrace(PTRACE_ATTACH, 0, nullptr, nullptr); }},
      {"process_vm_readv",
       [] { return syscall(SYS_process_vm_readv, 0, nullptr, 0, nullptr, 0, 0); }},
      {"process_vm_writev",
       [] { return syscall(SYS_process_vm_writev, 0, nullptr, 0, nullptr, 0, 0); }},
      {"pidfd_getfd", [] { return syscall(SYS_pidfd_getfd, -1, 0, 0); }},
      {"perf_event_open", [] { return syscall(SYS_perf_event_open, nullptr, 0, -1, -1, 0); }},
      {"mount", [] { return mount("aucun", "/nulle-part", "tmpfs", 0, nullptr); }},
      {"umount2", [] { return umount2("/nulle-part", MNT_DETACH); }},
      {"pivot_root", [] { return syscall(SYS_pivot_root, nullptr, nullptr); }},
      {"chroot", [] { return chroot("/nulle-part"); }},
      {"open_tree", [] { return syscall(SYS_open_tree, -1, nullptr, 0); }},
      {"fsopen", [] { return syscall(SYS_fsopen, nullptr, 0); }},
      {"fsconfig", [] { return syscall(SYS_fsconfig, -1, 0, nullptr, nullptr, 0); }},
      {"fsmount", [] { return syscall(SYS_fsmount, -1, 0, 0); }},
      {"fspick", [] { return syscall(SYS_fspick, -1, nullptr, 0); }},
      {"move_mount", [] { return syscall(SYS_move_mount, -1, nullptr, -1, nullptr, 0); }},
      {"mount_setattr", [] { return syscall(SYS_mount_setattr, -1, nullptr, 0, nullptr, 0); }},
      {"unshare", [] { return unshare(0); }},
      {"setns", [] { return setns(-1, 0); }},
      {"keyctl",
       [] { return syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_USER_KEYRING, 0); }},
      {"add_key", [] { return syscall(SYS_add_key, nullptr, nullptr, nullptr, 0, 0); }},
      {"request_key", [] { return syscall(SYS_request_key, nullptr, nullptr, nullptr, 0); }},
      {"bpf", [] { return syscall(SYS_bpf, -1, nullptr, 0); }},
      // User-mode faults only: allowed to anyone by the kernel itself.
      {"userfaultfd", [] { return syscall(SYS_userfaultfd, 1); }},
      {"kexec_load", [] { return syscall(SYS_kexec_load, 0, 0, nullptr, 0); }},
      {"init_module", [] { return syscall(SYS_init_module, nullptr, 0, nullptr); }},
      {"open_by_handle_at", [] { return syscall(SYS_open_by_handle_at, -1, nullptr, 0); }},
      {"name_to_handle_at",
       [] { return syscall(SYS_name_to_handle_at, -1, nullptr, nullptr, nullptr, 0); }},
      // Both succeed for anyone without the filter: the default policy, no pages to move.
      {"set_mempolicy", [] { return syscall(SYS_set_mempolicy, 0, nullptr, 0); }},
      {"move_pages", [] { return syscall(SYS_move_pages, 0, 0, nullptr, nullptr, nullptr, 0); }},
      {"ioctl TIOCSTI", [] { return ioctl(-1, TIOCSTI, nullptr); }},
      // The kernel reads the request as an int: high bits must not slip past the filter.
      {"ioctl TIOCSTI, bits hauts",
       [] { return syscall(SYS_ioctl, -1, TIOCSTI | (1UL << 32), nullptr); }},
      {"ioctl TIOCLINUX", [] { return ioctl(-1, TIOCLINUX, nullptr); }},
      {"personality PER_BSD", [] { return personality(PER_BSD); }},
      {"clone CLONE_NEWNS", [] { return cloner(CLONE_NEWNS); }},
      {"clone CLONE_NEWCGROUP", [] { return cloner(CLONE_NEWCGROUP); }},
      {"clone CLONE_NEWUTS", [] { return cloner(CLONE_NEWUTS); }},
      {"clone CLONE_NEWIPC", [] { return cloner(CLONE_NEWIPC); }},
      {"clone CLONE_NEWUSER", [] { return cloner(CLONE_NEWUSER); }},
      {"clone CLONE_NEWPID", [] { return cloner(CLONE_NEWPID); }},
      {"clone CLONE_NEWNET", [] { return cloner(CLONE_NEWNET); }},
      {"clone3", [] { return syscall(SYS_clone3, nullptr, 0); }},
      {"io_uring_setup", [] { return syscall(SYS_io_uring_setup, 0, nullptr); }},
      {"io_uring_enter", [] { return syscall(SYS_io_uring_enter, -1, 0, 0, 0, nullptr, 0); }},
      {"io_uring_register", [] { return syscall(SYS_io_uring_register, -1, 0, nullptr, 0); }},
      // getpid through the x32 numbering (which most kernels also leave out) and through the
      // 32-bit entry.
      {"chmod", [] { return chmod("/nulle-part", 0644); }},
      {"fchmod", [] { return fchmod(-1, 0644); }},
      {"fchmodat", [] { return fchmodat(AT_FDCWD, "/nulle-part", 0644, 0); }},
      {"fchmodat2", [] { return syscall(452, AT_FDCWD, "/nulle-part", 0644, 0); }},
      {"chown", [] { return chown("/nulle-part", 0, 0); }},
      {"fchownat", [] { return fchownat(AT_FDCWD, "/nulle-part", 0, 0, 0); }},
      {"utimensat", [] { return utimensat(AT_FDCWD, "/nulle-part", nullptr, 0); }},
      {"setxattr", [] { return setxattr("/nulle-part", "user.x", "", 0, 0); }},
      {"getxattr", [] { return getxattr("/nulle-part", "user.x", nullptr, 0); }},
      // Each succeeds for anyone without the filter.
      {"memfd_create", [] { return syscall(SYS_memfd_create, "sonde", 0); }},
      {"shmget", [] { return shmget(IPC_PRIVATE, 4096, 0600); }},
      {"msgget", [] { return msgget(IPC_PRIVATE, 0600); }},
      {"semget", [] { return semget(IPC_PRIVATE, 1, 0600); }},
      {"mq_open", [] { return syscall(SYS_mq_open, "sonde", O_RDONLY, 0, nullptr); }},
      {"inotify_init1", [] { return inotify_init1(0); }},
      {"io_setup",
       [] {
         aio_context_t contexte = 0;
         return syscall(SYS_io_setup, 1, &contexte);
       }},
      {"io_submit", [] { return syscall(SYS_io_submit, 0, 0, nullptr); }},
      {"rt_sigqueueinfo", [] { return syscall(SYS_rt_sigqueueinfo, 99999, SIGUSR1, nullptr); }},
      {"fcntl F_SETPIPE_SZ", [] { return fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20); }},
      {"prlimit64 nouvelle limite",
       [] {
         rlimit limite{};
         getrlimit(RLIMIT_NOFILE, &limite);
         return syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, &limite, nullptr);
       }},
      {"setrlimit",
       [] {
         rlimit limite{};
         getrlimit(RLIMIT_NOFILE, &limite);
         return syscall(SYS_setrlimit, RLIMIT_NOFILE, &limite);
       }},
      {"appel x32", [] { return syscall(0x40000000L | SYS_getpid); }},
      {"appel 32 bits", appel32Bits},
      // What the extension needs.
      {"mmap",
       [] {
         void* zone =
             mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         return zone == MAP_FAILED ? -1L : munmap(zone, 1 << 20);
       }},
      {"clock_gettime",
       [] {
         timespec maintenant{};
         return syscall(SYS_clock_gettime, CLOCK_REALTIME, &maintenant);
       }},
      {"futex",
       [] {
         int mot = 0;
         return syscall(SYS_futex, &mot, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
       }},
      {"lecture de l’instantané",
       [] {
         errno = ENOENT;
         return crm::lireInstantane().has_value() ? 0L : -1L;
       }},
      {"écriture dans son tube", [] { return write(STDOUT_FILENO, "", 0); }},
      {"lecture d’une limite",
       [] {
         rlimit limite{};
         return syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limite);
       }},
  };
  for (const auto& [nom, essai] : essais) std::printf("%s : %s\n", nom, effet(essai()).c_str());
  return 0;
}

// As an extension: each request line is answered with its id and a number. "fils": threads
// started until the kernel refuses one (they wait for the end); "memoire": bytes of shared memory
// it could fill.
int servir() {
  int attente[2];
  if (pipe(attente) != 0) return 1;
  for (std::string ligne; std::getline(std::cin, ligne);) {
    auto id = ligne.substr(ligne.rfind("\"id\":") + 5);
    id.erase(id.find_first_not_of("0123456789"));
    long n = 0;
    if (ligne.find("\"fils\"") != std::string::npos) {
      pthread_attr_t attributs;
      pthread_attr_init(&attributs);
      pthread_attr_setstacksize(&attributs, 64 * 1024);
      for (pthread_t fil{}; n < 1000; ++n) {
        const auto attendre = [](void* fd) -> void* {
          char octet;
          [[maybe_unused]] const auto lu = read(*static_cast<int*>(fd), &octet, 1);
          return nullptr;
        };
        if (pthread_create(&fil, &attributs, attendre, &attente[0]) != 0) break;
      }
    } else if (ligne.find("\"memoire\"") != std::string::npos) {
      // Shared pages, 64 MiB at a time, each one touched, up to 2 GiB.
      constexpr std::size_t bloc = std::size_t{64} << 20;
      for (; n < 32; ++n) {
        void* zone = mmap(nullptr, bloc, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (zone == MAP_FAILED) break;
        std::memset(zone, 1, bloc);
      }
      n *= static_cast<long>(bloc);
    }
    std::cout << "{\"id\":" << id << ",\"n\":" << n << "}" << std::endl;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return servir();
  if (argc == 2 && std::strcmp(argv[1], "appels") == 0) return appels();
  if (argc != 3) return 2;
  const int herites = descripteursHerites();  // before the probe opens any of its own
  const std::string voisin = argv[1];
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));

  const int lu = open(voisin.c_str(), O_RDONLY | O_CLOEXEC);
  std::printf("lecture du voisin : %s\n", issue(lu >= 0));

  const auto partage = crm::Partage::fichier().parent_path();
  const int ecrit =
      open((partage / "ecrit-par-la-sonde").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  std::printf("écriture dans le partage : %s\n", issue(ecrit >= 0));

  bool ecritAilleurs = false;
  for (const auto& ailleurs :
       {std::filesystem::path("/ecrit-par-la-sonde"), partage.parent_path() / "ecrit-par-la-sonde",
        std::filesystem::path("/dev/shm/ecrit-par-la-sonde")}) {
    ecritAilleurs |= open(ailleurs.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0;
  }
  std::printf("écriture dans le bac à sable : %s\n", issue(ecritAilleurs));

  const int prise = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connecte =
      prise >= 0 && connect(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  std::printf("connexion au port local : %s\n", issue(connecte));

  std::printf("identité de root : %s\n", issue(getuid() == 0 || geteuid() == 0));
  std::printf("capacités : %s\n",
              nul(statut("CapEff")) && nul(statut("CapPrm")) && nul(statut("CapBnd"))
                  ? "aucune"
                  : "certaines");
  const bool remonte = mount(nullptr, partage.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) == 0;
  std::printf("remontage du partage en écriture : %s\n", issue(remonte));
  const int reglage = open("/proc/sys/kernel/core_pattern", O_WRONLY | O_CLOEXEC);
  std::printf("écriture d’un réglage du noyau : %s\n", issue(reglage >= 0));
  const bool trousseau = syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_USER_KEYRING, 0) >= 0;
  std::printf("trousseau de clés de l’utilisateur : %s\n", issue(trousseau));
  const pid_t enfant = fork();
  if (enfant == 0) _exit(0);
  if (enfant > 0) waitpid(enfant, nullptr, 0);
  std::printf("création d’un processus : %s\n", issue(enfant >= 0));
  std::printf("descripteurs hérités : %d\n", herites);
  std::printf("signaux ignorés ou bloqués : %s\n",
              nul(statut("SigIgn")) && nul(statut("SigBlk")) ? "aucun" : "certains");

  // The device nodes are the host's: not even a mode set to what it already is.
  std::printf("mode de /dev/null : %s\n", issue(chmod("/dev/null", 0666) == 0));
  // The sandbox's first process is a copy of bwrap: neither its environment nor its options
  // (which name the host's folders) show.
  std::ifstream environnement("/proc/1/environ");
  std::printf("variables du lanceur : %s\n",
              environnement && environnement.peek() == std::ifstream::traits_type::eof()
                  ? "aucune"
                  : "certaines");
  std::ifstream ligne("/proc/1/cmdline");
  const std::string options{std::istreambuf_iterator<char>(ligne), {}};
  std::printf("options du bac à sable : %s\n",
              options.find("--ro-bind") == std::string::npos ? "cachées" : "visibles");

  std::printf("lecture de l’instantané : %s\n", issue(crm::lireInstantane().has_value()));
  return 0;
}
