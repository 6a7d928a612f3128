#pragma once

#include <QList>
#include <sys/types.h>

namespace vosk::ShellSessions {

// The TCP ports on which the processes of a group listen (at most 512
// processes are looked at), in ascending order. Processes in another
// network namespace (a command without the network) are left out: nothing
// outside reaches their ports.
QList<quint16> listeningPorts(pid_t group);

} // namespace vosk::ShellSessions
