/*
 * Checks that the transport refuses two kinds of serve socket with a worded error: one whose queue
 * of waiting connections is full, and one served by another user. The first test plays the guest
 * with plain sockets in this process, the second starts a small Python guest under a regular user.
 * Both send a displays request through failureOfDisplaysRequest and compare the text it gives.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeSocketTransport.h"

#include "Foundation/UserFacingError.h"

#include "RunTask.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace riduzudidoduravavi;

namespace {

// Listens at the path as another user, answers any request with a whole
// inventory, and prints how many bytes it was sent before the host hung up.
constexpr const char* otherUsersGuest = R"(
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
server.bind(sys.argv[1])
server.listen(1)
print("ready", flush=True)
peer, _ = server.accept()
request = peer.recv(65536)
if request:
    peer.send(b'{"displays":{"inventory":{"displayScopedInteractions":true,"displayScopedQuiescence":true,"displayScopedTrees":true,"displays":[]}}}')
print("received", len(request), flush=True)
)";

// Gives the error's text, or "answered" when the request goes through, which neither test expects,
// so an unexpected answer fails the comparison.
QString failureOfDisplaysRequest(const QString& serveSocket)
{
    const auto transport = std::make_shared<DEVurazeSocketTransport>(serveSocket);
    try {
        testsupport::runTask(transport->send(simulatorbridgeprotocol::BridgeAXRequest::displays(), 10, {}));
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("answered");
}

} // namespace

TEST(DEVurazeSocketTransport, AGuestThatAcceptsNoConnectionIsRefusedAtOnceRatherThanWaitedFor)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("serve"));
    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // Strictly less, so that at least one zero byte of the cleared address stays behind the path
    // and ends it.
    ASSERT_LT(bytes.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    // Fill the backlog of a guest that never accepts.
    std::vector<int> waiting;
    // A non-blocking connect fails at once when the queue is full, where a blocking one would wait
    // for the guest. The first failure ends the loop, so 64 is only an upper bound for a backlog
    // of 0.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int socket = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket);
            break;
        }
        waiting.push_back(socket);
    }
    // The last words are the system's text for EAGAIN, which connect gives on a non-blocking Unix
    // socket when the backlog is full.
    EXPECT_EQ(failureOfDisplaysRequest(path), QStringLiteral("The devuraze guest failed: the serve socket at ") + path
                                                 + QStringLiteral(" could not be reached: Resource temporarily unavailable"));
    for (const int socket : waiting)
        ::close(socket);
    ::close(listener);
}

TEST(DEVurazeSocketTransport, AServeSocketOfAnotherUserIsRefusedBeforeAnythingIsSent)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's guest needs root to start it";
    QTemporaryDir folder;
    // QTemporaryDir makes a folder only its owner can enter, but the guest runs as another user
    // and has to create its socket in it.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString path = folder.filePath(QStringLiteral("serve"));
    QProcess guest;
    guest.start(QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER),
                {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), QString::fromLatin1(otherUsersGuest), path});
    // The guest prints "ready" after listen, so from here on the path exists and takes
    // connections.
    ASSERT_TRUE(guest.waitForReadyRead(testsupport::hangLimitInMilliseconds)) << guest.readAllStandardError().toStdString();
    ASSERT_EQ(guest.readLine().trimmed(), "ready");

    EXPECT_EQ(failureOfDisplaysRequest(path), QStringLiteral("The devuraze guest failed: the serve socket at ") + path
                           + QStringLiteral(" is served by another user"));
    // The guest ends only once its accept and recv have returned, so the transport must have
    // connected and hung up again for this to pass.
    ASSERT_TRUE(guest.waitForFinished(testsupport::hangLimitInMilliseconds));
    // recv returns no bytes when the peer closes without sending, so 0 shows that the request was
    // held back. The "ready" line has already been read, which leaves this line alone in the
    // output.
    EXPECT_EQ(guest.readAllStandardOutput().trimmed(), "received 0");
}
