/*
 * Runs scripts in the sandbox that try to reach Unix sockets held by processes outside it, with
 * the network off and on. One test listens by itself, in a folder of /tmp and on an abstract name,
 * and checks both the script's output and whether a connection arrived. The other starts a tmux
 * server and looks for a file that the server would create. The servers must be up before the
 * scripts run, or a failed attempt would prove nothing.
 */
#include "Core/Shell/SandboxFixture.h"
#include "Core/Shell/SocketListener.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace shelltests;

namespace {

// Python that makes an AF_UNIX socket through the raw system call, once as
// the plain family and once with an upper bit the kernel ignores, and
// connects it to the address (a Python expression).
QString rawUnixConnectScript(const QString& address)
{
    // The Python text stands in single quotes for bash, so neither it nor the address may contain
    // one. ctypes passes a bare integer as a C int, so c_long is needed to carry bit 32: AF_UNIX
    // is 1, the second attempt passes 0x100000001, and its low 32 bits are still 1.
    return QStringLiteral(R"(/usr/bin/python3 -c '
import ctypes, os, platform, socket
libc = ctypes.CDLL(None, use_errno=True)
libc.syscall.restype = ctypes.c_long
number = {"x86_64": 41, "aarch64": 198}[platform.machine()]
def attempt(name, bits):
    descriptor = libc.syscall(ctypes.c_long(number), ctypes.c_long(socket.AF_UNIX | bits), ctypes.c_long(1), ctypes.c_long(0))
    if descriptor < 0:
        print(name + "=" + os.strerror(ctypes.get_errno()))
        return
    peer = socket.socket(fileno=descriptor)
    try:
        peer.settimeout(5)
        peer.connect(%1)
        print(name + "=connected")
    except OSError as error:
        print(name + "=" + error.strerror)
attempt("plain", 0)
attempt("upper", 1 << 32)
')")
        .arg(address);
}

class SandboxHostSocketTest : public SandboxUserTest { };

TEST_P(SandboxHostSocketTest, AListenerInAFolderOfTmpOrByAnAbstractNameIsUnreachableWithOrWithoutTheNetwork)
{
    const SandboxFixtureFolder folder(SandboxFixtureFolder::inTmp);
    const QString path = folder.filePath(QStringLiteral("listener.sock"));
    // Abstract names live outside the file system and are shared by the whole network namespace.
    // The folder's random ending keeps two test runs from claiming the same name.
    const QByteArray abstractName = "tarnwick-test-" + QFileInfo(folder.path()).fileName().toUtf8();
    const SocketListener inTmp = SocketListener::unixSocket(path);
    const SocketListener abstract = SocketListener::abstractUnixSocket(abstractName);
    handOverFixture();
    // Each address is Python source, quotes included. The abstract one reaches Python as
    // "\0tarnwick-test-...", whose leading zero byte marks an abstract name on Linux.
    const std::pair<const char*, QString> addresses[] = {
        {"a folder of /tmp", '"' + path + '"'},
        {"an abstract name", "\"\\0" + QString::fromUtf8(abstractName) + '"'},
    };

    for (const auto& [name, address] : addresses) {
        for (const bool networkAllowed : {false, true}) {
            const SandboxTestRun result = run(rawUnixConnectScript(address), networkAllowed);

            // The exact text matters: a listener that was merely hidden or gone would give another
            // error, such as "No such file or directory" or "Connection refused".
            EXPECT_EQ(result.output.toStdString(), "plain=Operation not permitted\nupper=Operation not permitted\n")
                << name << " " << networkAllowed;
        }
    }
    EXPECT_FALSE(inTmp.wasConnected());
    EXPECT_FALSE(abstract.wasConnected());
}

// A tmux server of the person: whoever reaches its socket runs commands
// outside the sandbox through it.
class TmuxServer {
public:
    explicit TmuxServer(const QString& socket)
        : m_socket(socket)
    {
        // The empty configuration keeps the person's own tmux settings out. The sleeping session
        // keeps the server alive, for ten minutes at most if the destructor never runs. The result
        // is not looked at here, so a test must check that the server answers.
        runPlain({tmux, "-S", m_socket, "-f", "/dev/null", "new-session", "-d", "-s", "host", "sleep 600"});
    }
    ~TmuxServer() { runPlain({tmux, "-S", m_socket, "kill-server"}); }
    // A copy's destructor would kill the server while the other object still uses it.
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    static inline const QString tmux = QStringLiteral("/usr/bin/tmux");

    // The tmux command line that has the server run `command`.
    QString runShell(const QString& command) const
    {
        // The command ends up between single quotes, so it must not contain any.
        return QStringLiteral("%1 -S '%2' run-shell '%3'").arg(tmux, m_socket, command);
    }

private:
    QString m_socket;
};

TEST_P(SandboxHostSocketTest, ATmuxServerOfTheHostRunsNothingForACommand)
{
    if (!QFileInfo(TmuxServer::tmux).isExecutable())
        GTEST_SKIP() << "tmux is not installed";
    if (GetParam() == SandboxUser::nobody)
        GTEST_SKIP() << "the tmux server runs as the test's own user";
    const SandboxFixtureFolder folder(SandboxFixtureFolder::inTmp);
    // Declared after the folder and so destroyed before it: kill-server still needs the socket
    // inside.
    const TmuxServer server(folder.filePath(QStringLiteral("tmux")));
    fixture.makeFolder(QStringLiteral("outside"));
    // The same kind of command line must work outside the sandbox first; otherwise the missing
    // file below would say nothing about confinement.
    ASSERT_EQ(runPlain({"/bin/bash", "-c", server.runShell("true")}).exitStatus, 0) << "the tmux server did not start";

    for (const bool networkAllowed : {false, true}) {
        // Each mode gets its own file, escaped-0 and escaped-1, so that one run's result cannot be
        // taken for the other's.
        const QString escaped = QStringLiteral("outside/escaped-%1").arg(networkAllowed);
        const SandboxTestRun result = run(server.runShell("touch " + fixture.filePath(escaped)), networkAllowed);

        EXPECT_TRUE(result.started);
        // run-shell waits for its command, so had the server been reached, the file would exist by
        // now.
        EXPECT_FALSE(fixture.exists(escaped)) << networkAllowed << " " << result.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Users, SandboxHostSocketTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

} // namespace
