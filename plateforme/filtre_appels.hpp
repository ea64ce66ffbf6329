#pragma once

#include "plateforme/bac_a_sable.hpp"

namespace plateforme {

// The system-call filter of the strict sandbox, as the BPF program bwrap installs with
// `--seccomp FD`: everything a program that reads one folder never needs fails with EPERM
// (sockets of any kind, tracing, mounts and namespaces, the kernel keyrings, the kernel's own
// programs and modules, the terminal-injection ioctls, personality changes), as does creating a
// process (threads stay), so that per-process bounds bound the extension. Calls whose absence
// makes the C library take an older path (clone3, io_uring) and calls through another
// architecture's entry answer ENOSYS. Nothing is ever killed. Throws `Impossible` if it cannot
// be built.
Descripteur filtreAppels();

}  // namespace plateforme
