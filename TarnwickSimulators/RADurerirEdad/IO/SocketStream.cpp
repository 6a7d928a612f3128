#include "RADurerirEdad/IO/SocketStream.h"

#include "RADurerirEdad/IO/DescriptorReadiness.h"
#include "RADurerirEdad/IO/PosixError.h"

#include <QCoroFuture>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace radureriredad {

SocketStream::SocketStream(int descriptor)
    : m_descriptor(descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0 || ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) < 0) {
        const int code = errno;
        ::close(descriptor);
        m_descriptor = -1;
        throw PosixError(code);
    }
}

SocketStream::~SocketStream() { close(); }

void SocketStream::close()
{
    std::scoped_lock lock(*m_mutex);
    if (m_descriptor < 0)
        return;
    ::shutdown(m_descriptor, SHUT_RDWR);
    ::close(m_descriptor);
    m_descriptor = -1;
}

void SocketStream::claim(Direction direction)
{
    std::scoped_lock lock(*m_mutex);
    if (m_descriptor < 0)
        throw PosixError(EBADF);
    bool& busy = direction == Direction::reading ? m_reading : m_writing;
    if (busy)
        throw PosixError(EBUSY);
    busy = true;
}

void SocketStream::release(Direction direction)
{
    std::scoped_lock lock(*m_mutex);
    (direction == Direction::reading ? m_reading : m_writing) = false;
}

duzudevi::CancellationRegistration SocketStream::closeWhenCancelled(const duzudevi::CancellationToken& cancellation)
{
    return duzudevi::CancellationRegistration(cancellation, [this] { close(); });
}

QCoro::Task<> SocketStream::waitUntilReady(Direction direction, duzudevi::CancellationToken cancellation)
{
    int copy = -1;
    {
        std::scoped_lock lock(*m_mutex);
        if (m_descriptor < 0)
            throw PosixError(EBADF);
        copy = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            throw PosixError(errno);
    }
    const QSocketNotifier::Type type = direction == Direction::reading ? QSocketNotifier::Read : QSocketNotifier::Write;
    DescriptorReadiness readiness(copy, type, cancellation);
    QFuture<void> ready = readiness.ready();
    co_await ready;
    cancellation.throwIfCancelled();
}

QCoro::Task<> SocketStream::retryAfter(int code, Direction direction, duzudevi::CancellationToken cancellation)
{
    if (code == EAGAIN || code == EWOULDBLOCK) {
        co_await waitUntilReady(direction, cancellation);
        co_return;
    }
    if (code == EINTR)
        co_return;
    cancellation.throwIfCancelled();
    throw PosixError(code);
}

QCoro::Task<std::optional<QByteArray>> SocketStream::read(qsizetype maxBytes, duzudevi::CancellationToken cancellation)
{
    if (maxBytes < 1)
        throw PosixError(EINVAL);
    claim(Direction::reading);
    const duzudevi::CancellationRegistration closing = closeWhenCancelled(cancellation);
    std::exception_ptr failure;
    std::optional<QByteArray> result;
    try {
        QByteArray buffer(std::min(maxBytes, chunkSize), Qt::Uninitialized);
        while (true) {
            cancellation.throwIfCancelled();
            ssize_t count = 0;
            {
                std::scoped_lock lock(*m_mutex);
                if (m_descriptor < 0)
                    throw PosixError(EBADF);
                count = ::recv(m_descriptor, buffer.data(), buffer.size(), 0);
            }
            if (count > 0) {
                buffer.truncate(count);
                result = buffer;
                break;
            }
            if (count == 0)
                break;
            co_await retryAfter(errno, Direction::reading, cancellation);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    release(Direction::reading);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<> SocketStream::write(QByteArray data, duzudevi::CancellationToken cancellation)
{
    if (data.size() > chunkSize)
        throw PosixError(EMSGSIZE);
    claim(Direction::writing);
    const duzudevi::CancellationRegistration closing = closeWhenCancelled(cancellation);
    std::exception_ptr failure;
    try {
        qsizetype sent = 0;
        while (sent < data.size()) {
            cancellation.throwIfCancelled();
            ssize_t count = 0;
            {
                std::scoped_lock lock(*m_mutex);
                if (m_descriptor < 0)
                    throw PosixError(EBADF);
                count = ::send(m_descriptor, data.constData() + sent, data.size() - sent, MSG_NOSIGNAL);
            }
            if (count > 0) {
                sent += count;
                continue;
            }
            if (count == 0)
                throw PosixError(EPIPE);
            co_await retryAfter(errno, Direction::writing, cancellation);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    release(Direction::writing);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace radureriredad
