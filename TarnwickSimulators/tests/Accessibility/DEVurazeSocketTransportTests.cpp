#include "RIDuzudidodUravavi/Accessibility/DEVurazeSocketTransport.h"

#include "Foundation/UserFacingError.h"

#include "RunTask.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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

} // namespace

TEST(DEVurazeSocketTransport, AServeSocketOfAnotherUserIsRefusedBeforeAnythingIsSent)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's guest needs root to start it";
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString path = folder.filePath(QStringLiteral("serve"));
    QProcess guest;
    guest.start(QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER),
                {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), QString::fromLatin1(otherUsersGuest), path});
    ASSERT_TRUE(guest.waitForReadyRead(30000)) << guest.readAllStandardError().toStdString();
    ASSERT_EQ(guest.readLine().trimmed(), "ready");

    const auto transport = std::make_shared<DEVurazeSocketTransport>(path);
    QString failure;
    try {
        testsupport::runTask(transport->send(simulatorbridgeprotocol::BridgeAXRequest::displays(), 10, {}));
    } catch (const duzudevi::UserFacingError& error) {
        failure = error.message();
    }
    EXPECT_EQ(failure, QStringLiteral("The devuraze guest failed: the serve socket at ") + path
                           + QStringLiteral(" is served by another user"));
    ASSERT_TRUE(guest.waitForFinished(30000));
    EXPECT_EQ(guest.readAllStandardOutput().trimmed(), "received 0");
}
