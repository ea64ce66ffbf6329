#include "platform/filtre_appels.hpp"

#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace plateforme {

Descripteur filtreAppels() {
  const auto echec = [] {
    return Impossible{"Impossible de préparer le filtre des appels système."};
  };
  const std::unique_ptr<void, decltype(&seccomp_release)> filtre(seccomp_init(SCMP_ACT_ALLOW),
                                                                 &seccomp_release);
  if (!filtre) throw echec();
  if (seccomp_attr_set(filtre.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(ENOSYS)) != 0)
    throw echec();
  for (const int appel : {SCMP_SYS(keyctl), SCMP_SYS(add_key), SCMP_SYS(request_key)}) {
    if (seccomp_rule_add(filtre.get(), SCMP_ACT_ERRNO(EPERM), appel, 0) != 0) throw echec();
  }
  // No new process: memory and processor time are bounded per process, so a process that could
  // start others could multiply both. Threads stay possible (clone with CLONE_THREAD; clone3,
  // whose flags a filter cannot read, answers ENOSYS and the C library falls back to clone).
  // AddressSanitizer's leak check clones a tracer at exit: an instrumented build keeps it.
#if !defined(__SANITIZE_ADDRESS__)
  if (seccomp_rule_add(filtre.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                       SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) != 0 ||
      seccomp_rule_add(filtre.get(), SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) != 0 ||
      seccomp_rule_add(filtre.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fork), 0) != 0 ||
      seccomp_rule_add(filtre.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(vfork), 0) != 0) {
    throw echec();
  }
#endif
  Descripteur programme{memfd_create("filtre-appels", MFD_CLOEXEC)};
  if (!programme || seccomp_export_bpf(filtre.get(), programme.fd()) != 0 ||
      lseek(programme.fd(), 0, SEEK_SET) != 0) {
    throw echec();
  }
  return programme;
}

}  // namespace plateforme
