#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace servicewire {

// One end of the app's socket pair with the service (AF_UNIX, SOCK_SEQPACKET):
// one datagram is one message, descriptors travel in its SCM_RIGHTS list.
// A datagram goes out whole or not at all, never in part. A datagram past
// 64 KiB, or an empty one, is dropped with a log line; the peer's end of
// file is `ended`, the connection's invalidation. On a non-blocking end a
// send to a full socket says so, and `writable` tells when there is room
// again. Lives on one thread, which runs an event loop.
class WireChannel : public QObject {
    Q_OBJECT

public:
    // Takes the descriptor over.
    explicit WireChannel(int descriptor, QObject* parent = nullptr);
    ~WireChannel() override;

    enum class SendOutcome {
        sent,
        // A non-blocking end's socket has no room: nothing went out, and the
        // descriptors stay the caller's, so the same datagram may be sent again.
        full,
        // The peer is gone, or the datagram is too large.
        refused,
    };
    SendOutcome send(const QByteArray& datagram, const QList<int>& descriptors = {});
    // Emits `writable` once, as soon as the socket has room again.
    void notifyWhenWritable();

signals:
    // The receiver owns the descriptors and closes them.
    void received(const QByteArray& datagram, const QList<int>& descriptors);
    void ended();
    void writable();

private:
    void readAvailable();
    void becameWritable();
    void end();

    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};

} // namespace servicewire
