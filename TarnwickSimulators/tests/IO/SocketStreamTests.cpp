#include "RADurerirEdad/IO/PosixError.h"
#include "RADurerirEdad/IO/SocketStream.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

struct SocketPair {
    int ours = -1;
    int peer = -1;
    SocketPair()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw std::runtime_error("socketpair");
        ours = ends[0];
        peer = ends[1];
    }
    ~SocketPair()
    {
        if (peer >= 0)
            ::close(peer);
    }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }
};

int errorCodeOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const PosixError& error) {
        return error.code();
    }
    return 0;
}

} // namespace

TEST(SocketStream, ReadsAtMostAChunkAndNothingAfterThePeerClosed)
{
    SocketPair pair;
    SocketStream stream(pair.ours);
    EXPECT_EQ(errorCodeOf([&] { testsupport::runTask(stream.read(0, CancellationToken())); }), EINVAL);
    const QByteArray big(100000, 'b');
    std::thread writer([&] { [[maybe_unused]] const ssize_t written = ::write(pair.peer, big.constData(), big.size()); });
    const std::optional<QByteArray> first = testsupport::runTask(stream.read(100000, CancellationToken()));
    ASSERT_TRUE(first);
    EXPECT_LE(first->size(), SocketStream::chunkSize);
    qsizetype total = first->size();
    while (total < big.size())
        total += testsupport::runTask(stream.read(100000, CancellationToken()))->size();
    writer.join();
    pair.closePeer();
    EXPECT_EQ(testsupport::runTask(stream.read(10, CancellationToken())), std::nullopt);
}

TEST(SocketStream, WritesWholeChunksAndAClosedPeerIsAnErrorNotASignal)
{
    SocketPair pair;
    SocketStream stream(pair.ours);
    EXPECT_EQ(errorCodeOf([&] { testsupport::runTask(stream.write(QByteArray(65537, 'x'), CancellationToken())); }), EMSGSIZE);
    QByteArray received;
    const QByteArray exact(65536, 'y');
    QTimer drainer;
    QObject::connect(&drainer, &QTimer::timeout, [&] {
        char buffer[8192];
        ssize_t count = 0;
        while ((count = ::recv(pair.peer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            received.append(buffer, count);
    });
    drainer.start(1);
    testsupport::runTask(stream.write(exact, CancellationToken()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == exact.size(); }));
    drainer.stop();
    pair.closePeer();
    EXPECT_EQ(errorCodeOf([&] { testsupport::runTask(stream.write("after", CancellationToken())); }), EPIPE);
}

TEST(SocketStream, OverlappingReadsAndACancelledReadClosesTheStream)
{
    SocketPair pair;
    SocketStream stream(pair.ours);
    CancellationToken token;
    auto pending = std::make_shared<int>(0);
    auto firstRead = [](SocketStream* stream, CancellationToken token, std::shared_ptr<int> code) -> QCoro::Task<> {
        try {
            co_await stream->read(10, token);
        } catch (const duzudevi::CancelledError&) {
            *code = -1;
        }
    };
    firstRead(&stream, token, pending);
    EXPECT_EQ(errorCodeOf([&] { testsupport::runTask(stream.read(10, CancellationToken())); }), EBUSY);
    ASSERT_EQ(::write(pair.peer, "w", 1), 1);
    testsupport::runTask(stream.write("beside", CancellationToken()));
    token.cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return *pending == -1; }));
    EXPECT_EQ(errorCodeOf([&] { testsupport::runTask(stream.read(10, CancellationToken())); }), EBADF);
    stream.close();
    stream.close();
}
