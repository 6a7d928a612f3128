#pragma once

#include <QHostAddress>

#include <optional>
#include <sys/types.h>

// Which user's program holds the other end of a loopback TCP connection:
// the kernel lists every TCP socket with its owner in /proc/net/tcp and
// tcp6, the client's own under its address and port. Nothing when no such
// socket is listed (the client has gone, or the connection is not local).
namespace vosk::LoopbackPeerUser {

std::optional<uid_t> of(const QHostAddress& peerAddress, quint16 peerPort, const QHostAddress& localAddress,
                        quint16 localPort);

} // namespace vosk::LoopbackPeerUser
