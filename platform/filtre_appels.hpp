#pragma once

#include "platform/bac_a_sable.hpp"

namespace plateforme {

// The system-call filter of the strict sandbox, as the BPF program bwrap installs with
// `--seccomp FD`. It refuses, with EPERM, what would reach beyond the sandbox through the user's
// identity rather than through a file: the kernel keyrings (keyctl, add_key, request_key), which
// are keyed on the user id and so shared with every process of that user, root's included; and
// the creation of processes (threads stay), so that per-process bounds bound the extension. Calls
// made through another architecture's entry (32-bit calls on a 64-bit machine) fail with ENOSYS,
// so that none of this can be reached by another number. Throws `Impossible` if it cannot be built.
Descripteur filtreAppels();

}  // namespace plateforme
