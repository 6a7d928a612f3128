#include "Shell/ListeningPorts.h"
#include "Shell/ProcessGroupMembers.h"
#include "Shell/SandboxFixture.h"

#include <QElapsedTimer>
#include <sys/wait.h>

#include <gtest/gtest.h>

using namespace tests;
using namespace vosk::ShellSessions;

namespace {

const QString listenerScript = QStringLiteral(
    "/usr/bin/python3 -c 'import socket, time; s = socket.socket(); s.bind((\"127.0.0.1\", 0)); s.listen(); "
    "print(\"port\", s.getsockname()[1], flush=True); time.sleep(60)'");

quint16 announcedPort(const QString& output)
{
    const qsizetype start = output.indexOf("port ");
    return start < 0 ? 0 : quint16(output.mid(start + 5).trimmed().toUInt());
}

class SandboxProcessGroupTest : public SandboxUserTest { };

TEST_P(SandboxProcessGroupTest, AStopLetsTheCommandsHandlerRunBeforeTheSandboxEnds)
{
    handOverFixture();
    const QString script = QStringLiteral("trap 'echo cleaned > \"%1/stopped\"; exit 7' TERM; echo ready; "
                                          "sleep 60 & wait")
                               .arg(fixture.filePath("project"));
    const SandboxedCommand command = prepare(script, false);
    const std::unique_ptr<SpawnedTestProcess> process = startSandboxed(command, GetParam());
    ASSERT_TRUE(process->readUntil("ready\n").contains("ready\n"));
    QElapsedTimer clock;
    clock.start();

    terminateSandboxedGroup(process->pid());
    const SandboxTestRun result = process->finish();

    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(WIFEXITED(result.exitStatus)) << result.exitStatus;
    EXPECT_EQ(WEXITSTATUS(result.exitStatus), 7);
    EXPECT_EQ(fixture.readFile("project/stopped"), "cleaned\n");
    EXPECT_TRUE(processGroupMembers(process->pid(), 16).empty());
}

INSTANTIATE_TEST_SUITE_P(Users, SandboxProcessGroupTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

class ListeningPortsTest : public SandboxUserTest { };

TEST_P(ListeningPortsTest, FindsTheSandboxedServersPortButNotOthers)
{
    const SandboxedCommand command = prepare(listenerScript, true);
    const std::unique_ptr<SpawnedTestProcess> server = startSandboxed(command);
    const quint16 port = announcedPort(server->readUntil("\n"));
    ASSERT_NE(port, 0);
    // A listener of another group.
    SpawnedTestProcess other("/bin/bash", {"bash", "-c", listenerScript});
    ASSERT_NE(announcedPort(other.readUntil("\n")), 0);

    EXPECT_EQ(listeningPorts(server->pid()), QList<quint16>({port}));
}

TEST_P(ListeningPortsTest, LeavesOutServersInAnotherNetworkNamespace)
{
    SpawnedTestProcess isolated("/usr/bin/unshare", {"unshare", "--user", "--map-root-user", "--net", "/bin/bash", "-c",
                                                     listenerScript});
    ASSERT_NE(announcedPort(isolated.readUntil("\n")), 0);

    EXPECT_TRUE(listeningPorts(isolated.pid()).isEmpty());
    EXPECT_FALSE(processGroupMembers(isolated.pid(), 16).empty());
}

// The app reads the ports as itself: one run as the test's user is enough.
INSTANTIATE_TEST_SUITE_P(Users, ListeningPortsTest, ::testing::Values(SandboxUser::current), sandboxUserName);

} // namespace
