#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace riduzudidoduravavi::SeqPacketSocket {

// What one receive gave: a datagram with its descriptors (the caller owns
// them), the peer's end, or a datagram too large or with too many
// descriptors (already closed), which a bounded reader refuses.
struct Received {
    enum class Outcome { datagram, ended, oversized };
    Outcome outcome = Outcome::ended;
    QByteArray bytes;
    std::vector<int> descriptors;
};

// A connected AF_UNIX SOCK_SEQPACKET socket to the named path; -1, with
// errno saying why, when none listens there. Either call takes paths
// longer than a socket address holds.
int connectTo(const QString& path);
// As connectTo, with a non-blocking socket: a listener whose backlog is full
// refuses at once (EAGAIN) rather than holding the caller's thread.
int connectWithoutWaiting(const QString& path);
// A listening socket at the path (a stale socket file is replaced); -1 on failure.
int listenAt(const QString& path);
// Room for frames of the largest size in both directions.
void enlargeBuffers(int descriptor);

// False when the datagram did not go out whole.
bool send(int descriptor, const QByteArray& bytes, const std::vector<int>& descriptors);
// Blocks until a datagram or the end arrives; reads at most limit bytes.
Received receive(int descriptor, qsizetype limit, int maximumDescriptors);

} // namespace riduzudidoduravavi::SeqPacketSocket
