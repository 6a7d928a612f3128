#include "Core/WebProxy/OneWayRelay.h"

#include <QThread>

#include <algorithm>

namespace vosk {

namespace {

constexpr qint64 readPiece = 64 * 1024;

} // namespace

OneWayRelay::OneWayRelay(QTcpSocket* source, QTcpSocket* sink, MessageBodyEnd end, qint64 bufferLimit, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_sink(sink)
    , m_end(end)
    , m_bufferLimit(bufferLimit)
{
}

void OneWayRelay::start()
{
    Q_ASSERT(thread() == QThread::currentThread());
    connect(m_source, &QTcpSocket::readyRead, this, &OneWayRelay::move);
    connect(m_source, &QTcpSocket::readChannelFinished, this, [this] {
        m_sourceFinished = true;
        move();
    });
    connect(m_sink, &QTcpSocket::bytesWritten, this, &OneWayRelay::move);
    move();
}

bool OneWayRelay::sourceHasClosed() const
{
    return m_sourceFinished || m_source->state() == QAbstractSocket::UnconnectedState;
}

void OneWayRelay::move()
{
    Q_ASSERT(thread() == QThread::currentThread());
    while (!m_isFinished && m_sink->bytesToWrite() < m_bufferLimit && m_source->bytesAvailable() > 0) {
        // Looked at before taken: what follows the message's end stays in the source, for the next message.
        const QByteArray bytes = m_source->peek(std::min(m_source->bytesAvailable(), readPiece));
        const qsizetype passing = m_end.consume(bytes);
        if (m_end.isMalformed())
            return finish(&OneWayRelay::broken);
        m_source->skip(passing);
        m_sink->write(bytes.constData(), passing);
        if (m_end.isComplete())
            return finish(&OneWayRelay::ended);
    }
    if (m_isFinished)
        return;
    if (sourceHasClosed() && m_source->bytesAvailable() == 0)
        return finish(m_end.endsAtClose() ? &OneWayRelay::ended : &OneWayRelay::cutShort);
    // Out now, not on the event loop's next round: each hop adds its latency.
    // What it writes may call this again, once the loop above is done.
    m_sink->flush();
}

void OneWayRelay::finish(void (OneWayRelay::*signal)())
{
    m_isFinished = true;
    disconnect(m_source, nullptr, this, nullptr);
    disconnect(m_sink, nullptr, this, nullptr);
    emit(this->*signal)();
}

} // namespace vosk
