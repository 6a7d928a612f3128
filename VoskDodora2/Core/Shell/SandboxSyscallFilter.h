#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>

namespace vosk::ShellSessions {

struct SandboxSyscallFilter {
    duzudevi::FileDescriptor program; // the compiled filter, read from offset 0 (bwrap --seccomp)
    QString failure; // why it could not be built, when `program` is not valid
};

// The filter every sandboxed command runs under. In both modes
// io_uring_setup fails with EPERM (its socket operations would pass by the
// socket rule), and so do the kernel keyring calls (keyctl, add_key,
// request_key), through which a command would read the session's keys, a
// Unix or vsock socket (whatever upper bits its family carries, which the
// kernel ignores) and every socket pair but a stream or seqpacket one: no
// command reaches a Unix socket of the host, nor the hypervisor and virtual
// machines. Without the network a socket can be made only of the families a
// command needs offline (netlink, for its own interfaces); every other
// family, a new one included, fails with EPERM. System calls of other
// architectures end the process.
SandboxSyscallFilter makeSandboxSyscallFilter(bool networkAllowed);

} // namespace vosk::ShellSessions
