#include "platform/filtre_appels.hpp"

#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <memory>

namespace plateforme {
namespace {

// Calls a program that only reads its folder never makes; each fails with EPERM. Grouped by why.
constexpr int refusees[] = {
    // Network: the extension talks through its pipes alone, not even through a local socket.
    SCMP_SYS(socket),
    SCMP_SYS(socketpair),
    // Other processes' memory (tracing is refused below), and profiling, which reads the
    // kernel's and others' state.
    SCMP_SYS(process_vm_readv),
    SCMP_SYS(process_vm_writev),
    SCMP_SYS(pidfd_getfd),
    SCMP_SYS(process_madvise),
    SCMP_SYS(kcmp),
    SCMP_SYS(perf_event_open),
    // Mounts and namespaces: the sandbox is set up once, by bwrap, and stays as it was given.
    SCMP_SYS(mount),
    SCMP_SYS(umount2),
    SCMP_SYS(pivot_root),
    SCMP_SYS(chroot),
    SCMP_SYS(open_tree),
    SCMP_SYS(move_mount),
    SCMP_SYS(fsopen),
    SCMP_SYS(fsconfig),
    SCMP_SYS(fsmount),
    SCMP_SYS(fspick),
    SCMP_SYS(mount_setattr),
    SCMP_SYS(unshare),
    SCMP_SYS(setns),
    // The kernel keyrings, keyed on the user id and so shared with every process of that user,
    // root's included.
    SCMP_SYS(keyctl),
    SCMP_SYS(add_key),
    SCMP_SYS(request_key),
    // The kernel's largest surfaces for a process that wants into it: its own programs, page
    // faults handled by the process, other kernels and modules, files by handle.
    SCMP_SYS(bpf),
    SCMP_SYS(userfaultfd),
    SCMP_SYS(kexec_load),
    SCMP_SYS(kexec_file_load),
    SCMP_SYS(init_module),
    SCMP_SYS(finit_module),
    SCMP_SYS(delete_module),
    SCMP_SYS(open_by_handle_at),
    SCMP_SYS(name_to_handle_at),
    // Old or administrative calls nothing of ours makes: the kernel log, old binary formats,
    // process accounting, quotas, memory placement across NUMA nodes.
    SCMP_SYS(syslog),
    SCMP_SYS(uselib),
    SCMP_SYS(acct),
    SCMP_SYS(quotactl),
    SCMP_SYS(move_pages),
    SCMP_SYS(mbind),
    SCMP_SYS(set_mempolicy),
    SCMP_SYS(migrate_pages),
};

// Calls that answer "not there", so that the C library takes its older path.
constexpr int absentes[] = {
    // clone3 passes its flags in memory, which a filter cannot read: glibc then uses clone.
    SCMP_SYS(clone3),
    SCMP_SYS(io_uring_setup),
    SCMP_SYS(io_uring_enter),
    SCMP_SYS(io_uring_register),
};

// Namespaces clone could make, each refused on its own bit (a time namespace comes only from
// unshare or clone3, both refused).
constexpr unsigned long espacesDeNoms[] = {CLONE_NEWNS,  CLONE_NEWCGROUP, CLONE_NEWUTS,
                                           CLONE_NEWIPC, CLONE_NEWUSER,   CLONE_NEWPID,
                                           CLONE_NEWNET};

// Whether this build is instrumented with AddressSanitizer, as g++ and clang each say it.
constexpr bool avecAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

}  // namespace

Descripteur filtreAppels() {
  const auto echec = [] {
    return Impossible{"Impossible de préparer le filtre des appels système."};
  };
  const std::unique_ptr<void, decltype(&seccomp_release)> filtre(seccomp_init(SCMP_ACT_ALLOW),
                                                                 &seccomp_release);
  if (!filtre) throw echec();
  // Another architecture's entry (32-bit calls on a 64-bit machine, x32 numbers) would reach
  // every call under other numbers.
  if (seccomp_attr_set(filtre.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(ENOSYS)) != 0)
    throw echec();
  const auto regle = [&](std::uint32_t action, int appel,
                         std::initializer_list<scmp_arg_cmp> arguments = {}) {
    // A call this architecture does not have needs no rule.
    if (appel < 0) return;
    if (seccomp_rule_add_array(filtre.get(), action, appel, static_cast<unsigned>(arguments.size()),
                               arguments.begin()) != 0)
      throw echec();
  };
  for (const int appel : refusees) regle(SCMP_ACT_ERRNO(EPERM), appel);
  for (const int appel : absentes) regle(SCMP_ACT_ERRNO(ENOSYS), appel);

  // Typing into the terminal's input, or its console's own commands: the request number is an
  // int for the kernel, so only its low 32 bits are compared.
  for (const scmp_datum_t requete : {scmp_datum_t{TIOCSTI}, scmp_datum_t{TIOCLINUX}}) {
    regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(ioctl),
          {SCMP_A1(SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, requete)});
  }
  // Linux's own personality alone (a filter compares one argument once, so asking which one is
  // in force is refused too; nothing of ours asks).
  regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(personality), {SCMP_A0(SCMP_CMP_NE, PER_LINUX)});

  for (const unsigned long espace : espacesDeNoms) {
    regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), {SCMP_A0(SCMP_CMP_MASKED_EQ, espace, espace)});
  }
  // No new process: memory and processor time are bounded per process, so a process that could
  // start others could multiply both. Threads stay possible (clone with CLONE_THREAD). No
  // tracing. AddressSanitizer's leak check clones a tracer at exit, which attaches to the
  // program's threads: an instrumented build keeps both.
  if constexpr (!avecAddressSanitizer) {
    regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(ptrace));
    regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), {SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)});
    regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fork));
    regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(vfork));
  }
  Descripteur programme{memfd_create("filtre-appels", MFD_CLOEXEC)};
  if (!programme || seccomp_export_bpf(filtre.get(), programme.fd()) != 0 ||
      lseek(programme.fd(), 0, SEEK_SET) != 0) {
    throw echec();
  }
  return programme;
}

}  // namespace plateforme
