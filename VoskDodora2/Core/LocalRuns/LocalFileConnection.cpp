#include "Core/LocalRuns/LocalFileConnection.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vosk {
namespace {

constexpr qsizetype readSize = 16384;
constexpr qsizetype headLimit = 65536;
constexpr qint64 chunkSize = 262144;
constexpr int lingeringMilliseconds = 2000;

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

LocalFileConnection::LocalFileConnection(int descriptor, QString root, quint16 port, QObject* parent)
    : QObject(parent)
    , m_descriptor(descriptor)
    , m_root(std::move(root))
    , m_port(port)
    , m_readable(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_writable(new QSocketNotifier(descriptor, QSocketNotifier::Write, this))
{
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    m_writable->setEnabled(false);
    connect(m_readable, &QSocketNotifier::activated, this, &LocalFileConnection::readHead);
    connect(m_writable, &QSocketNotifier::activated, this, &LocalFileConnection::writeAnswer);
    m_lingering.setSingleShot(true);
    connect(&m_lingering, &QTimer::timeout, this, &LocalFileConnection::close);
}

LocalFileConnection::~LocalFileConnection()
{
    // Notifiers go before their descriptor does.
    delete m_readable;
    delete m_writable;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void LocalFileConnection::readHead()
{
    char buffer[readSize];
    const ssize_t count = ::recv(m_descriptor, buffer, sizeof buffer, 0);
    if (count < 0 && wouldBlock(errno))
        return;
    if (count <= 0)
        return close();
    const qsizetype searchFrom = std::max<qsizetype>(0, m_received.size() - 3);
    m_received.append(buffer, count);
    const qsizetype end = m_received.indexOf("\r\n\r\n", searchFrom);
    if (end >= 0)
        return answer(end);
    if (m_received.size() > headLimit)
        close();
}

void LocalFileConnection::answer(qsizetype headLength)
{
    m_answer = LocalFileAnswer::to(m_received.left(headLength), m_root, m_port);
    m_received.clear();
    disconnect(m_readable, nullptr, this, nullptr);
    m_readable->setEnabled(false);
    writeAnswer();
}

void LocalFileConnection::writeAnswer()
{
    const bool waiting = m_headSent < m_answer->head.size() ? sendHead() : sendFileChunk();
    if (waiting)
        m_writable->setEnabled(true);
}

// True while the head waits for room to go on; a failed send closes.
bool LocalFileConnection::sendHead()
{
    const QByteArray& head = m_answer->head;
    // A head sent alone would go out as a packet of its own ahead of the body.
    const int more = m_answer->file ? MSG_MORE : 0;
    const ssize_t sent = ::send(m_descriptor, head.constData() + m_headSent, head.size() - m_headSent, MSG_NOSIGNAL | more);
    if (sent < 0) {
        if (wouldBlock(errno))
            return true;
        close();
        return false;
    }
    m_headSent += sent;
    if (m_headSent < head.size())
        return true;
    if (!m_answer->file) {
        finishSending();
        return false;
    }
    return sendFileChunk();
}

// One chunk at a time, so a large file never sits in memory and other
// connections are served between chunks. True while more is to come.
bool LocalFileConnection::sendFileChunk()
{
    if (m_answer->length <= 0) {
        finishSending();
        return false;
    }
    off_t offset = m_answer->offset;
    const ssize_t sent = ::sendfile(m_descriptor, m_answer->file->descriptor(), &offset,
                                    size_t(std::min(m_answer->length, chunkSize)));
    if (sent < 0 && wouldBlock(errno))
        return true;
    if (sent <= 0) {
        // A failed read or a file that shrank: the client sees a short body.
        close();
        return false;
    }
    m_answer->offset = offset;
    m_answer->length -= sent;
    return true;
}

// Closing with unread request bytes would reset the connection and could
// take the answer with it, so the sending side is shut first and what the
// client still sends is read away for a moment.
void LocalFileConnection::finishSending()
{
    m_writable->setEnabled(false);
    m_answer.reset();
    ::shutdown(m_descriptor, SHUT_WR);
    connect(m_readable, &QSocketNotifier::activated, this, &LocalFileConnection::drainAfterAnswer);
    m_readable->setEnabled(true);
    m_lingering.start(lingeringMilliseconds);
}

void LocalFileConnection::drainAfterAnswer()
{
    char buffer[readSize];
    const ssize_t count = ::recv(m_descriptor, buffer, sizeof buffer, 0);
    if (count < 0 && wouldBlock(errno))
        return;
    if (count <= 0)
        close();
}

void LocalFileConnection::close()
{
    m_readable->setEnabled(false);
    m_writable->setEnabled(false);
    m_lingering.stop();
    m_answer.reset();
    deleteLater();
}

} // namespace vosk
