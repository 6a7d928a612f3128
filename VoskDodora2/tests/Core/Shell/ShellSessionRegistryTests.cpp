/*
 * Starts background commands through a Registry and checks their numbering, reuse, reports,
 * listening ports and shutdown. startBash starts a script under a chat and a call ID, and the
 * tests then reach it by chat and number through background and backgroundReport. A report takes
 * the output printed since the report before it, while reading the sink's text does not use
 * anything up, so tests poll the sink when the output still matters. Group checks read /proc,
 * because a group can outlive its leader. Tests that start processes through a registry end their
 * chats before they return.
 */
#include "Core/Shell/ProcessGroupMembers.h"
#include "Core/Shell/HangGuard.h"
#include "TestLocations.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Core/Shell/SpawnError.h"
#include "Support/ShellRun.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <signal.h>

#include <future>
#include <set>

namespace vosk::ShellSessions {
namespace {

using testing::ShellRun;

// Numbers are counted per chat, so a test that needs a second, independent count uses another ID
// beside this one.
const QString chat = QStringLiteral("chat-a");

// The script is passed twice: once as the command text that reports show, and once as the argument
// bash runs. The call ID decides whether a running process is reused.
Registry::Started startBash(Registry& registry, const QString& chatID, const QString& callID, const QString& script)
{
    return registry.startBackground(chatID, script, callID, QStringLiteral("/bin/bash"),
                                    {QStringLiteral("bash"), QStringLiteral("-c"), script}, ShellRun::hostEnvironment());
}

// Blocks until the process has ended. The number must belong to a known process of the chat, as
// the lookup is used without a check.
ShellProcessEnding waitForEnd(const Registry& registry, const QString& chatID, int id)
{
    QFuture<ShellProcessEnding> ending = registry.background(chatID, id)->process->ending();
    ending.waitForFinished();
    return ending.result();
}

// Every process of the group has ended (a dead one may wait to be reaped by
// its new parent).
bool groupIsGone(pid_t group)
{
    return testsupport::waitUntil([group] {
        // A group without members passes at once, as the loop then finds nothing alive.
        for (const pid_t member : processGroupMembers(group, 512)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(member));
            // The process can vanish between the listing and the opening of its file, which counts
            // as gone.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The name in parentheses may itself hold spaces and parentheses, so the search starts
            // from the last one. In "12 (a b) Z 1" it stands at index 7 and the state letter at 7
            // + 2 = 9.
            if (line.mid(line.lastIndexOf(')') + 2, 1) != "Z")
                return false;
        }
        return true;
    });
}

// A server on one port over IPv4 and IPv6, started by a child of the leader.
const QString dualStackServer = QStringLiteral(
    "python3 -c \"import socket,time\n"
    "a=socket.socket(); a.bind(('127.0.0.1',0)); a.listen(); port=a.getsockname()[1]\n"
    "b=socket.socket(socket.AF_INET6); b.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1); b.bind(('::1',port)); b.listen()\n"
    "print(port, flush=True); time.sleep(60)\" & wait");

TEST(ShellSessionRegistryTests, numbersBackgroundsPerChatAndAfreshOnceTheChatEnds)
{
    Registry registry;
    EXPECT_EQ(startBash(registry, chat, "call-1", "sleep 30").id, 1);
    EXPECT_EQ(startBash(registry, chat, "call-2", "sleep 30").id, 2);
    // Neither the number nor the call ID clashes with those of the other chat.
    EXPECT_EQ(startBash(registry, "chat-b", "call-1", "sleep 30").id, 1);
    // The pid is taken now because the entry is gone once the chat's processes have been ended.
    const pid_t first = registry.background(chat, 1)->process->pid();
    registry.endChatProcesses(chat);
    EXPECT_FALSE(registry.background(chat, 1));
    EXPECT_TRUE(groupIsGone(first));
    EXPECT_EQ(startBash(registry, chat, "call-3", "exit 0").id, 1);
    registry.endChatProcesses(chat);
    registry.endChatProcesses("chat-b");
}

TEST(ShellSessionRegistryTests, sameCallStartsOneProcessWhileItRuns)
{
    Registry registry;
    // Twice at once, from two threads.
    auto one = std::async(std::launch::async, [&] { return startBash(registry, chat, "call", "sleep 30"); });
    auto two = std::async(std::launch::async, [&] { return startBash(registry, chat, "call", "sleep 30"); });
    const Registry::Started first = one.get();
    const Registry::Started second = two.get();
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(second.id, 1);
    // Either thread may come first, so the test only asks that exactly one of the two was given
    // the other's process.
    EXPECT_NE(first.reused, second.reused);
    EXPECT_FALSE(registry.background(chat, 2));
    EXPECT_EQ(registry.liveCount(), 1u);

    registry.background(chat, 1)->process->terminate();
    waitForEnd(registry, chat, 1);
    // The waiter may resume before the registry counts the process as ended, and a start in that
    // gap could still be taken for a repeat.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !registry.isRunning(*registry.background(chat, 1)); }));
    const Registry::Started again = startBash(registry, chat, "call", "exit 0");
    // An ended process is not reused, even for the same call. Its number stays taken while the
    // chat lives, so the new one gets 2.
    EXPECT_EQ(again.id, 2);
    EXPECT_FALSE(again.reused);
    registry.endChatProcesses(chat);
}

TEST(ShellSessionRegistryTests, startThatFailsUsesUpNoNumber)
{
    Registry registry;
    // The same call ID is used again below, so the failed start must leave neither a number nor an
    // entry for the call.
    EXPECT_THROW(registry.startBackground(chat, "x", "call", "/nonexistent/bash", {"bash"}, {}), SpawnError);
    EXPECT_FALSE(registry.background(chat, 1));
    EXPECT_EQ(startBash(registry, chat, "call", "exit 0").id, 1);
    registry.endChatProcesses(chat);
}

TEST(ShellSessionRegistryTests, reportsTakeTheOutputSinceTheLastCheck)
{
    Registry registry;
    // The read waits about half a second for an empty line. That pause leaves time for a report
    // between the two outputs while the script still runs.
    startBash(registry, chat, "call", "echo first; read -t 30 line < <(sleep 0.5; echo); echo second; exit 4");
    ASSERT_TRUE(testsupport::waitUntil([&] { return registry.background(chat, 1)->sink->text() == "first\n"; }));
    const std::optional<Report> running = registry.backgroundReport(chat, 1);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->output, QStringLiteral("first\n"));
    EXPECT_FALSE(running->ended);
    EXPECT_EQ(running->command, QStringLiteral("echo first; read -t 30 line < <(sleep 0.5; echo); echo second; exit 4"));

    waitForEnd(registry, chat, 1);
    const std::optional<Report> ended = registry.backgroundReport(chat, 1);
    ASSERT_TRUE(ended);
    // The first line was taken by the report above, so only the second is left.
    EXPECT_EQ(ended->output, QStringLiteral("second\n"));
    ASSERT_TRUE(ended->ended);
    EXPECT_EQ(ended->ending, ShellProcessEnding::exited(4));
    // The script ended by itself. A note appears only for a process marked as stopped.
    EXPECT_FALSE(ended->endNote);
    EXPECT_TRUE(ended->ports.empty());
    // With nothing printed since, a further report is still given, but its output is empty. An
    // unknown number gives no report at all.
    EXPECT_EQ(registry.backgroundReport(chat, 1)->output, QString());
    EXPECT_FALSE(registry.backgroundReport(chat, 9));
    registry.endChatProcesses(chat);
}

// A server in a network namespace of its own cannot be reached from here,
// so its port is not the group's, while the one beside it is.
TEST(ShellSessionRegistryTests, leavesOutThePortOfAServerInAnotherNetworkNamespace)
{
    // arg replaces %1 with the name and leaves %d for Python, which fills in the port. Binding to
    // port 0 lets the system choose a free one.
    const auto server = [](const char* name) {
        // One write for the whole line, so the two servers' lines never interleave.
        return QStringLiteral("python3 -c \"import os,socket,time\n"
                              "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                              "os.write(1, b'%1 %d\\n' % s.getsockname()[1]); time.sleep(600)\"").arg(QLatin1String(name));
    };
    Registry registry;
    startBash(registry, chat, "call",
              QStringLiteral("(unshare -rn %1 || echo refused) & %2 & wait").arg(server("inside"), server("outside")));
    const std::shared_ptr<Registry::Background> servers = registry.background(chat, 1);
    // Gives the port from a line such as "inside 40123", or nothing until that line has arrived.
    const auto printedPort = [&](const char* name) {
        for (const QString& line : servers->sink->text().split('\n')) {
            if (line.startsWith(QLatin1String(name) + u' '))
                return std::optional<quint16>(quint16(line.section(u' ', 1).toUInt()));
        }
        return std::optional<quint16>();
    };
    // The inner server either prints its port or the shell prints "refused", so the wait ends on
    // machines without namespaces too.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return printedPort("outside") && (printedPort("inside") || servers->sink->text().contains("refused"));
    })) << servers->sink->text().toStdString();
    if (!printedPort("inside")) {
        // GTEST_SKIP returns from the test, so the servers have to be ended first.
        registry.endChatProcesses(chat);
        GTEST_SKIP() << "this machine refused a network namespace: " << servers->sink->text().toStdString();
    }
    // The ports are looked up at the time of the report, so the test asks again until one is
    // found.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !registry.backgroundReport(chat, 1)->ports.empty(); }));
    // The two namespaces may hand out the same number; then nothing tells them apart.
    if (*printedPort("inside") != *printedPort("outside")) {
        EXPECT_EQ(registry.backgroundReport(chat, 1)->ports, std::vector<quint16>{*printedPort("outside")});
    }
    registry.endChatProcesses(chat);
}

TEST(ShellSessionRegistryTests, findsThePortOfAServerOnceOverBothAddressFamilies)
{
    Registry registry;
    startBash(registry, chat, "call", dualStackServer);
    const std::shared_ptr<Registry::Background> server = registry.background(chat, 1);
    // The port is printed after both sockets listen, so from here on both address families are
    // open.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server->sink->text().isEmpty(); }));
    const quint16 port = static_cast<quint16>(server->sink->text().trimmed().toUInt());
    // Two sockets listen on the same number, and the report must name it once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return registry.backgroundReport(chat, 1)->ports.size() == 1; }));
    EXPECT_EQ(registry.backgroundReport(chat, 1)->ports, std::vector<quint16>{port});

    server->process->terminate();
    const ShellProcessEnding ending = waitForEnd(registry, chat, 1);
    // The stop is marked after the ending is known, as markStopped takes that ending. The mark is
    // what puts the note into the report.
    registry.markStopped(*server, ending);
    const std::optional<Report> stopped = registry.backgroundReport(chat, 1);
    EXPECT_EQ(stopped->ending, ShellProcessEnding::signaled(SIGTERM));
    EXPECT_EQ(stopped->endNote, Registry::stoppedNote);
    // An ended process lists no ports, even though it had one while it ran.
    EXPECT_TRUE(stopped->ports.empty());
    registry.endChatProcesses(chat);
}

// A large group's descriptor folders are read on several threads, each
// taking every n-th process: servers spread through the group must all be
// found, wherever they fall.
TEST(ShellSessionRegistryTests, findsEveryServerSpreadThroughAGroupOfHundredsOfProcesses)
{
    // The remainder is zero at 75, 150, 225 and 300, so four servers start among 300 sleeps, each
    // behind another stretch of the group.
    Registry registry;
    startBash(registry, chat, "call",
              QStringLiteral("for i in $(seq 300); do sleep 120 & if ((i %% 75 == 0)); then "
                             "python3 -c \"import os,socket,time\n"
                             "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                             "os.write(1, b'%d\\n' % s.getsockname()[1]); time.sleep(120)\" & fi; done; wait")
                  .replace(QStringLiteral("%%"), QStringLiteral("%")));
    const std::shared_ptr<Registry::Background> servers = registry.background(chat, 1);
    const auto printedPorts = [&] {
        // The set sorts the numbers, as the servers may print in any order. The comparison below
        // therefore also expects the report's ports in ascending order.
        std::set<quint16> ports;
        for (const QString& line : servers->sink->text().split(u'\n', Qt::SkipEmptyParts))
            ports.insert(quint16(line.toUInt()));
        return std::vector<quint16>(ports.begin(), ports.end());
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return printedPorts().size() == 4; })) << servers->sink->text().toStdString();
    // A report takes the output since the last one, so the ports are read first.
    const std::vector<quint16> printed = printedPorts();
    ASSERT_TRUE(testsupport::waitUntil([&] { return registry.backgroundReport(chat, 1)->ports.size() == 4; }));
    EXPECT_EQ(registry.backgroundReport(chat, 1)->ports, printed);
    registry.endChatProcesses(chat);
}

TEST(ShellSessionRegistryTests, processLeavesTheLiveTableBeforeItsWaitersResume)
{
    Registry registry;
    const ShellRun run = ShellRun::start(QStringLiteral("sleep 0.2"));
    // The sleep keeps the process alive long enough to be tracked before it ends.
    registry.track(run.process);
    EXPECT_EQ(registry.liveCount(), 1u);
    run.waitForEnd();
    // Checked at once, without polling: the entry must be gone by the time the waiter resumes, not
    // soon after.
    EXPECT_EQ(registry.liveCount(), 0u);
}

TEST(ShellSessionRegistryTests, terminateAllEndsEveryLiveGroup)
{
    Registry registry;
    const ShellRun polite = ShellRun::start(QStringLiteral("sleep 30 & wait"));
    // The child inherits the ignored TERM, so the whole group holds out until it is killed.
    const ShellRun stubborn = ShellRun::start(QStringLiteral("trap '' TERM; sleep 30 & wait"));
    registry.track(polite.process);
    registry.track(stubborn.process);
    // Two members are the shell and its sleep. The sleep starts after the trap is set, so the
    // signal cannot arrive before the trap.
    ASSERT_TRUE(testsupport::waitUntil([&] { return processGroupMembers(stubborn.process->pid(), 8).size() == 2; }));
    registry.terminateAll();
    EXPECT_EQ(polite.waitForEnd(), ShellProcessEnding::signaled(SIGTERM));
    EXPECT_EQ(stubborn.waitForEnd(), ShellProcessEnding::signaled(SIGKILL));
    EXPECT_TRUE(groupIsGone(polite.process->pid()));
    EXPECT_TRUE(groupIsGone(stubborn.process->pid()));
}

TEST(ShellSessionRegistryTests, quitSignalToTheApplicationEndsItsBackgroundGroups)
{
    // Each signal gets a host process of its own, since the signal ends it.
    for (const int quitSignal : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess host;
        host.start(QStringLiteral(TARNWICK_SHELL_HOST), {QStringLiteral("sleep 1000 & sleep 1000 & wait")});
        ASSERT_TRUE(host.waitForReadyRead(::shelltests::hangGuardMilliseconds));
        // The host's first line is the number of the group it started. Text that is no number
        // would give 0, which the next check refuses.
        const pid_t group = host.readLine().trimmed().toInt();
        ASSERT_GT(group, 0);
        // The shell and its two sleeps have to exist first, so that the signal meets a complete
        // group.
        ASSERT_TRUE(testsupport::waitUntil([group] { return processGroupMembers(group, 8).size() == 3; }));
        kill(static_cast<pid_t>(host.processId()), quitSignal);
        ASSERT_TRUE(host.waitForFinished(testsupport::hangLimitInMilliseconds));
        // A normal exit means that the host caught the signal and left by itself. Dying from the
        // signal would be reported as a crash.
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << quitSignal;
        EXPECT_TRUE(groupIsGone(group)) << quitSignal;
    }
}

} // namespace
} // namespace vosk::ShellSessions
