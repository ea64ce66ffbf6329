#include "platform/filtre_appels.hpp"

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
  Descripteur programme{memfd_create("filtre-appels", MFD_CLOEXEC)};
  if (!programme || seccomp_export_bpf(filtre.get(), programme.fd()) != 0 ||
      lseek(programme.fd(), 0, SEEK_SET) != 0) {
    throw echec();
  }
  return programme;
}

}  // namespace plateforme
