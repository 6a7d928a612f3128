#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QByteArray>
#include <memory>
#include <mutex>
#include <optional>

namespace radureriredad {

// A connected stream socket the caller owned, with cancellable reads and
// writes: non-blocking, and a call that would block waits on the calling
// thread's event loop for the socket to be ready. At most one read and one
// write at a time; a cancelled read or write closes the stream. A closed
// peer is an EPIPE error, never a SIGPIPE. Errors are PosixError.
class SocketStream {
public:
    static constexpr qsizetype chunkSize = 65536;

    // Takes the descriptor over; on failure it is closed and PosixError thrown.
    explicit SocketStream(int descriptor);
    ~SocketStream();
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    // At most min(maxBytes, 64 KiB); none once the peer closed its side.
    QCoro::Task<std::optional<QByteArray>> read(qsizetype maxBytes, duzudevi::CancellationToken cancellation);
    // Every byte, or an error; more than 64 KiB is EMSGSIZE.
    QCoro::Task<> write(QByteArray data, duzudevi::CancellationToken cancellation);
    void close();

private:
    enum class Direction { reading, writing };

    void claim(Direction direction);
    void release(Direction direction);
    QCoro::Task<> waitUntilReady(Direction direction, duzudevi::CancellationToken cancellation);
    // After a failed call: one that would block waits until the socket is
    // ready, one a signal broke is simply tried again, any other error throws.
    QCoro::Task<> retryAfter(int code, Direction direction, duzudevi::CancellationToken cancellation);
    duzudevi::CancellationRegistration closeWhenCancelled(const duzudevi::CancellationToken& cancellation);

    std::shared_ptr<std::mutex> m_mutex = std::make_shared<std::mutex>();
    int m_descriptor;
    bool m_reading = false;
    bool m_writing = false;
};

} // namespace radureriredad
