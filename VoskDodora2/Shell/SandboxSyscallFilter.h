#pragma once

#include "VidivToolManager/FileDescriptor.h"

#include <QString>
#include <optional>

namespace vosk::ShellSessions {

struct SandboxSyscallFilter {
    duzudevi::FileDescriptor program; // the compiled filter, read from offset 0 (bwrap --seccomp)
    QString failure; // why it could not be built, when `program` is not valid
};

// The filter every sandboxed command runs under: io_uring_setup fails with
// EPERM (its socket operations would pass by the socket rule), and without
// the network so does creating an AF_UNIX, AF_INET or AF_INET6 socket.
// System calls of other architectures end the process.
SandboxSyscallFilter makeSandboxSyscallFilter(bool networkAllowed);

} // namespace vosk::ShellSessions
