#pragma once

#include "RIDuzudidodUravavi/Accessibility/DEVurazeTransport.h"

#include <QString>

namespace riduzudidoduravavi {

// A devuraze guest reached through its serve socket (AF_UNIX,
// SOCK_SEQPACKET): each request goes out as one datagram, the JSON text of
// the guest request that carries it, on a connection of its own, and the
// first datagram back is its answer. The guest is outside this service: a
// socket that another user's process serves is refused before anything is
// sent, a guest whose backlog is full is refused rather than waited for, and
// an answer is read into a buffer of at most largestAnswerBytes.
// Safe to use from any task; each send waits on its own thread's event loop.
class DEVurazeSocketTransport : public DEVurazeTransport {
public:
    static constexpr qsizetype largestAnswerBytes = 1024 * 1024;

    explicit DEVurazeSocketTransport(QString serveSocketPath);

    using DEVurazeTransport::send;
    // Fails with guestFailure when the socket cannot be reached, is served by
    // another user, or ends or overflows before it answers.
    QCoro::Task<DEVurazeReply> send(simulatorbridgeprotocol::BridgeAXRequest request,
                                    duzudevi::CancellationToken cancellation) override;

private:
    const QString m_serveSocketPath;
};

} // namespace riduzudidoduravavi
