#pragma once

#include <QtGlobal>

#include <sys/types.h>
#include <vector>

namespace vosk {

// The TCP ports on which any process of the group listens, ascending and
// distinct; at most 512 processes are examined. Processes in another network
// namespace (a sandbox without the network) are skipped: their ports cannot
// be reached from here.
std::vector<quint16> listeningPorts(pid_t group);

} // namespace vosk
