/*
 * Checks which sockets and system calls a sandboxed command can use with the network off and on.
 * Several tests start listeners, run a script that tries to connect, compare its exact output and
 * then ask the listeners whether anything arrived. The output shows how an attempt was refused,
 * and the listener shows that nothing got through regardless of what was printed. Other tests make
 * raw system calls, or point XDG_RUNTIME_DIR at a folder of the fixture before the sandbox is
 * prepared.
 */
#include "Core/Shell/SandboxFixture.h"
#include "Core/Shell/HangGuard.h"
#include "Core/Shell/SocketListener.h"

#include "ScopedEnvironmentVariable.h"
#include "ScopedHangGuard.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace shelltests;

namespace {

// Python that tries each connection and prints "name=connected" or the error.
QString connectingScript(const QString& attempts)
{
    // Creating the socket lies inside the try as well, so a refusal at that step prints like a
    // failed connect and the next attempt still runs. The attempts replace %1 at the top level of
    // the Python text, so their lines must not be indented.
    return QStringLiteral(R"(/usr/bin/python3 -c '
import socket
def attempt(name, family, address):
    try:
        peer = socket.socket(family, socket.SOCK_STREAM)
        peer.settimeout(5)
        peer.connect(address)
        print(name + "=connected")
    except OSError as error:
        print(name + "=" + error.strerror)
%1
')")
        .arg(attempts);
}

QString connectingScript(quint16 port, const QString& socketPath)
{
    return connectingScript(QStringLiteral("attempt(\"tcp\", socket.AF_INET, (\"127.0.0.1\", %1))\n"
                                           "attempt(\"unix\", socket.AF_UNIX, \"%2\")")
                                .arg(port)
                                .arg(socketPath));
}

class SandboxNetworkTest : public SandboxUserTest { };

TEST_P(SandboxNetworkTest, WithoutTheNetworkNoSocketReachesTheTestsServers)
{
    const SocketListener tcp = SocketListener::loopbackTcp();
    // Listening comes before the hand-over, so the socket file already exists when the fixture
    // goes to the sandbox's user.
    const SocketListener unix = SocketListener::unixSocket(fixture.filePath("peer.sock"));
    handOverFixture();

    const SandboxTestRun result = run(connectingScript(tcp.port(), fixture.filePath("peer.sock")), false);

    EXPECT_TRUE(result.started);
    // A port where nobody listens would give "Connection refused", so this text tells a refusal by
    // rule from a server that was just not found.
    EXPECT_EQ(result.output.toStdString(), "tcp=Operation not permitted\nunix=Operation not permitted\n");
    EXPECT_FALSE(tcp.wasConnected());
    EXPECT_FALSE(unix.wasConnected());
}

TEST_P(SandboxNetworkTest, WithTheNetworkTheTcpServerIsReachedButNotTheUnixSocketOfTheHost)
{
    const SocketListener tcp = SocketListener::loopbackTcp();
    const SocketListener unix = SocketListener::unixSocket(fixture.filePath("peer.sock"));
    handOverFixture();

    const SandboxTestRun result = run(connectingScript(tcp.port(), fixture.filePath("peer.sock")), true);

    // The TCP line also shows that the script can connect when allowed, which gives the refusals
    // in the test without the network their meaning.
    EXPECT_EQ(result.output.toStdString(), "tcp=connected\nunix=Operation not permitted\n");
    EXPECT_TRUE(tcp.wasConnected());
    EXPECT_FALSE(unix.wasConnected());
}

TEST_P(SandboxNetworkTest, WhatBlockedCommandsPrintPointsAtTheSandbox)
{
    // The folder has to exist: without it the shell would report "No such file or directory",
    // which does not count as a hint of the sandbox.
    fixture.makeFolder("outside");
    handOverFixture();
    const SocketListener tcp = SocketListener::loopbackTcp();

    const SandboxTestRun write = run(QString("echo x > '%1/outside/new.txt'").arg(fixture.path()), false);
    // -s hides the progress meter and -S brings the error messages back; without them there would
    // be no text to recognise.
    const SandboxTestRun fetch = run(QString("curl -sS --max-time 5 http://127.0.0.1:%1/").arg(tcp.port()), false);

    EXPECT_TRUE(write.output.contains("Read-only file system")) << write.output.toStdString();
    EXPECT_TRUE(vosk::ShellSessions::mentionsSandboxBlock(write.output)) << write.output.toStdString();
    EXPECT_TRUE(vosk::ShellSessions::mentionsSandboxBlock(fetch.output)) << fetch.output.toStdString();
    EXPECT_FALSE(tcp.wasConnected());
}

// A ring can open and connect sockets without the usual system calls, so a filter on those would
// not see it. That is why the setup must fail even when the network is allowed. A kernel without
// io_uring would answer "Function not implemented" and fail the comparison.
TEST_P(SandboxNetworkTest, IoUringCannotBeSetUpInEitherMode)
{
    // io_uring_setup (425 on x86-64 and arm64) with room for its parameters.
    const QString script = QStringLiteral(R"(/usr/bin/python3 -c '
import ctypes, os
libc = ctypes.CDLL(None, use_errno=True)
parameters = ctypes.create_string_buffer(120)
result = libc.syscall(425, 4, parameters)
print("io_uring=" + ("set up" if result >= 0 else os.strerror(ctypes.get_errno())))
')");
    for (const bool networkAllowed : {false, true}) {
        const SandboxTestRun result = run(script, networkAllowed);
        EXPECT_EQ(result.output.toStdString(), "io_uring=Operation not permitted\n") << networkAllowed;
    }
}

TEST_P(SandboxNetworkTest, TheSocketRuleCannotBeBypassedThroughTheX32Numbers)
{
#if defined(__x86_64__)
    // socket (41) with the x32 bit: the same architecture to the filter.
    const QString script = QStringLiteral(R"(/usr/bin/python3 -c '
import ctypes
ctypes.CDLL(None).syscall(0x40000000 | 41, 2, 1, 0)
print("after " + "the call")
'; echo "status=$?")");
    const SandboxTestRun result = run(script, false);
    // The script joins this text from two pieces, so it appears only if print() ran. An error
    // message from the shell that quotes the script's source does not match.
    EXPECT_FALSE(result.output.contains("after the call")) << result.output.toStdString();
    // The call has to end the process, not return an error: SIGSYS is 31, and bash reports 128 +
    // 31. The outer bash survives Python's death and can still print the status.
    EXPECT_TRUE(result.output.contains("status=159")) << result.output.toStdString(); // 128 + SIGSYS
#else
    GTEST_SKIP() << "x32 exists on x86-64 only";
#endif
}

TEST_P(SandboxNetworkTest, APrivateSessionBusIsUnreachableInBothModes)
{
    const QString runtimeFolder = fixture.makeFolder("runtime");
    const QString busAddress = "unix:path=" + runtimeFolder + "/bus";
    QProcess bus;
    bus.start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--address=" + busAddress, "--print-address=1"});
    // dbus-daemon prints its address once it listens, so the first output means that the socket is
    // there.
    ASSERT_TRUE(bus.waitForReadyRead(::shelltests::hangGuardMilliseconds)) << "dbus-daemon did not start";
    const QStringList askBus{"/usr/bin/dbus-send", "--bus=" + busAddress, "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"};
    // Proves that the same request works outside, so that "unreachable" below is the sandbox's
    // doing.
    ASSERT_EQ(runPlain(askBus).exitStatus, 0) << "the bus is not reachable outside the sandbox";
    handOverFixture();
    // Set before run(), which prepares the sandbox while the variable names this folder.
    const testsupport::ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));

    // Prints two independent answers: whether the socket's path can be seen, and whether the bus
    // replies. Output of dbus-send is dropped so that the comparison sees just these two words.
    const QString script = QStringLiteral("test -e '%1/bus' && echo visible || echo hidden; %2 >/dev/null 2>&1 "
                                          "&& echo reached || echo unreachable")
                               .arg(runtimeFolder, askBus.join(' '));
    for (const bool networkAllowed : {false, true}) {
        const SandboxTestRun result = run(script, networkAllowed);
        EXPECT_EQ(result.output.toStdString(), "hidden\nunreachable\n") << networkAllowed;
    }
    // Ends the daemon in an orderly way before the QProcess goes. If an ASSERT left the test
    // earlier, the QProcess destructor kills it instead.
    bus.terminate();
    bus.waitForFinished(testsupport::hangLimitInMilliseconds);
}

TEST_P(SandboxNetworkTest, NoSocketOfTheRuntimeFolderIsReachedNotEvenTheSshAgent)
{
    const QString runtimeFolder = fixture.makeFolder("runtime");
    fixture.makeFolder("runtime/keyring");
    const SocketListener agent = SocketListener::unixSocket(runtimeFolder + "/keyring/ssh");
    const SocketListener other = SocketListener::unixSocket(runtimeFolder + "/other.sock");
    handOverFixture();
    const testsupport::ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    // Names one of the two sockets as the person's agent, so an exception made for SSH_AUTH_SOCK
    // would show as a difference between the two output lines.
    const testsupport::ScopedEnvironmentVariable agentVariable("SSH_AUTH_SOCK",
                                                               QFile::encodeName(runtimeFolder + "/keyring/ssh"));
    const QString script = connectingScript(QStringLiteral("attempt(\"agent\", socket.AF_UNIX, \"%1/keyring/ssh\")\n"
                                                           "attempt(\"other\", socket.AF_UNIX, \"%1/other.sock\")")
                                                .arg(runtimeFolder));

    const SandboxTestRun confined = run(script, false);
    EXPECT_EQ(confined.output.toStdString(), "agent=Operation not permitted\nother=Operation not permitted\n");
    // The same listeners serve both runs, so checking here ties a connection to the agent to the
    // run without the network.
    EXPECT_FALSE(agent.wasConnected());

    const SandboxTestRun network = run(script, true);
    EXPECT_EQ(network.output.toStdString(), "agent=Operation not permitted\nother=Operation not permitted\n");
    EXPECT_FALSE(agent.wasConnected());
    EXPECT_FALSE(other.wasConnected());
}

// A test is listed as, for example,
// Users/SandboxNetworkTest.IoUringCannotBeSetUpInEitherMode/AsNobody. Without root, the second
// value is skipped in SetUp().
INSTANTIATE_TEST_SUITE_P(Users, SandboxNetworkTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

} // namespace
