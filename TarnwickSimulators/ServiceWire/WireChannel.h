#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace servicewire {

// One end of the app's socket pair with the service (AF_UNIX, SOCK_SEQPACKET):
// one datagram is one message, descriptors travel in its SCM_RIGHTS list.
// A datagram past 64 KiB, or an empty one, is dropped with a log line; the
// peer's end of file is `ended`, the connection's invalidation. Lives on one thread, which runs
// an event loop.
class WireChannel : public QObject {
    Q_OBJECT

public:
    // Takes the descriptor over.
    explicit WireChannel(int descriptor, QObject* parent = nullptr);
    ~WireChannel() override;

    // False when the datagram could not be sent (the peer is gone, or it is too large).
    bool send(const QByteArray& datagram, const QList<int>& descriptors = {});

signals:
    // The receiver owns the descriptors and closes them.
    void received(const QByteArray& datagram, const QList<int>& descriptors);
    void ended();

private:
    void readAvailable();
    void end();

    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace servicewire
