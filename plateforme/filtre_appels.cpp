#include "plateforme/filtre_appels.hpp"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <sys/resource.h>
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
    // Files' modes, owners, dates and extended attributes: a reader changes none, and device
    // nodes bound from the host must keep theirs.
    SCMP_SYS(chmod),
    SCMP_SYS(fchmod),
    SCMP_SYS(fchmodat),
    SCMP_SYS(chown),
    SCMP_SYS(fchown),
    SCMP_SYS(lchown),
    SCMP_SYS(fchownat),
    SCMP_SYS(utime),
    SCMP_SYS(utimes),
    SCMP_SYS(futimesat),
    SCMP_SYS(utimensat),
    SCMP_SYS(setxattr),
    SCMP_SYS(lsetxattr),
    SCMP_SYS(fsetxattr),
    SCMP_SYS(removexattr),
    SCMP_SYS(lremovexattr),
    SCMP_SYS(fremovexattr),
    SCMP_SYS(getxattr),
    SCMP_SYS(lgetxattr),
    SCMP_SYS(fgetxattr),
    SCMP_SYS(listxattr),
    SCMP_SYS(llistxattr),
    SCMP_SYS(flistxattr),
    // Memory that is not in the process's address space, so outside its address-space bound,
    // and kept as long as the host keeps the extension: anonymous files, System V shared memory
    // and message queues, POSIX message queues.
    SCMP_SYS(memfd_create),
    SCMP_SYS(memfd_secret),
    SCMP_SYS(shmget),
    SCMP_SYS(shmat),
    SCMP_SYS(shmctl),
    SCMP_SYS(shmdt),
    SCMP_SYS(msgget),
    SCMP_SYS(msgsnd),
    SCMP_SYS(msgrcv),
    SCMP_SYS(msgctl),
    // System V semaphores: each set pins kernel memory until its namespace ends.
    SCMP_SYS(semget),
    SCMP_SYS(semop),
    SCMP_SYS(semtimedop),
    SCMP_SYS(semctl),
    SCMP_SYS(mq_open),
    SCMP_SYS(mq_unlink),
    SCMP_SYS(mq_timedsend),
    SCMP_SYS(mq_timedreceive),
    SCMP_SYS(mq_notify),
    SCMP_SYS(mq_getsetattr),
    // Kernel quotas counted per user, shared with the user's (or root's) other programs: file
    // watches, asynchronous I/O contexts (a system-wide count), queued signals.
    SCMP_SYS(inotify_init),
    SCMP_SYS(inotify_init1),
    SCMP_SYS(inotify_add_watch),
    SCMP_SYS(fanotify_init),
    SCMP_SYS(fanotify_mark),
    SCMP_SYS(io_setup),
    SCMP_SYS(io_submit),
    SCMP_SYS(rt_sigqueueinfo),
    SCMP_SYS(rt_tgsigqueueinfo),
};

// Calls that answer "not there", so that the C library takes its older path.
constexpr int absentes[] = {
    // clone3 passes its flags in memory, which a filter cannot read: glibc then uses clone.
    SCMP_SYS(clone3),
    SCMP_SYS(io_uring_setup),
    SCMP_SYS(io_uring_enter),
    SCMP_SYS(io_uring_register),
};

#if defined(__x86_64__)
// Calls newer than the filter library, by their x86-64 numbers: the newer forms of chmod and of
// the extended attributes, and the file attributes, answered "not there" so that the C library
// falls back to the older calls refused above.
constexpr int recentes[] = {452 /* fchmodat2 */, 463 /* setxattrat */, 466 /* removexattrat */,
                            469 /* file_setattr */};
#else
constexpr int recentes[] = {-1};
#endif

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
  for (const int appel : recentes) regle(SCMP_ACT_ERRNO(ENOSYS), appel);

  // A pipe grown past its default holds kernel memory counted against the user.
  regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fcntl), {SCMP_A1(SCMP_CMP_EQ, F_SETPIPE_SZ)});
  // Limits may be read, never changed: the host set them (only the core file's, whose hard limit
  // is 0 and which a sanitizer's runtime lowers at start, may be set).
  regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(prlimit64),
        {SCMP_A2(SCMP_CMP_NE, 0), SCMP_A1(SCMP_CMP_NE, RLIMIT_CORE)});
  regle(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(setrlimit), {SCMP_A0(SCMP_CMP_NE, RLIMIT_CORE)});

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
