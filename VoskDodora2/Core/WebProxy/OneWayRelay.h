#pragma once

#include "Core/WebProxy/MessageBodyEnd.h"

#include <QObject>
#include <QTcpSocket>

namespace vosk {

// Moves a stream's bytes from one socket to another as they come, until the
// message ends or the source closes; bytes after the message's end stay
// unread in the source. While the sink has more than the limit
// still to write, it reads nothing more from the source, whose own read
// buffer then fills and holds the sender back: a side that does not read
// slows the other instead of filling the proxy's memory.
//
// Lives on the thread of its sockets.
class OneWayRelay final : public QObject {
    Q_OBJECT

public:
    OneWayRelay(QTcpSocket* source, QTcpSocket* sink, MessageBodyEnd end, qint64 bufferLimit, QObject* parent);

    // Moves what already waits too.
    void start();

signals:
    // The message ended (at the source's close, where only that ends it).
    void ended();
    // The source closed before the message's end, and what it sent went on:
    // the sink's reader is still in the message.
    void cutShort();
    // The source broke the message's framing.
    void broken();

private:
    void move();
    bool sourceHasClosed() const;
    void finish(void (OneWayRelay::*signal)());

    QTcpSocket* m_source;
    QTcpSocket* m_sink;
    MessageBodyEnd m_end;
    qint64 m_bufferLimit;
    bool m_sourceFinished = false;
    bool m_isFinished = false;
};

} // namespace vosk
