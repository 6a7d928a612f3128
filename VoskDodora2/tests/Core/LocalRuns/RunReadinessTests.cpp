/*
 * Checks how a started command is judged ready, how ports are probed and searched, and how a
 * launch command is fitted to a port. The readiness tests run real bash processes and real sockets
 * but measure time on a fake clock, so limits of seconds or minutes can be compared exactly. The
 * port and launch tests call static functions directly and need no process. Tests whose process
 * would outlive the wait terminate it themselves.
 */
#include "Core/LocalRuns/PortProbes.h"
#include "Core/LocalRuns/RunLaunch.h"
#include "Core/LocalRuns/RunReadiness.h"

#include "Core/LocalRuns/FakeRunClock.h"

#include "RunTask.h"
#include "TestPorts.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testing::FakeRunClock;
using testing::unusedPorts;
using namespace std::chrono_literals;

std::shared_ptr<ShellProcess> spawnScript(const QString& script)
{
    // The script gets only this PATH as its environment, and its output is dropped.
    return ShellProcess::spawn(QStringLiteral("/bin/bash"), {QStringLiteral("bash"), QStringLiteral("-c"), script},
                               {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}}, [](QByteArrayView) {});
}

// A script that listens on the port and stays.
QString listeningOn(quint16 port)
{
    // `exec` puts python in the place of bash, so the process that listens is the very one that
    // was spawned and that terminate() is called on.
    return QStringLiteral("exec python3 -c \"import socket,time\ns=socket.socket(); s.bind(('127.0.0.1',%1)); s.listen()\n"
                          "time.sleep(60)\"")
        .arg(port);
}

TEST(RunReadinessTest, waitEndsWithTheProcessAndEveryReasonReadsAsThePartOfASentence)
{
    FakeRunClock fake;
    struct Case {
        QString script;
        RunReadiness expected;
        QString reason;
    };
    // A zero exit reads "ended" without a code, another exit names its code, and a signal is
    // named. `$$` is the shell's own process id, so the third script kills itself.
    const Case cases[] = {
        {QStringLiteral("exit 0"), {RunReadiness::Ended{ShellProcessEnding::exited(0)}}, QStringLiteral("ended before opening a port")},
        {QStringLiteral("exit 1"), {RunReadiness::Ended{ShellProcessEnding::exited(1)}},
         QStringLiteral("exited with code 1 before opening a port")},
        {QStringLiteral("kill -9 $$"), {RunReadiness::Ended{ShellProcessEnding::signaled(9)}},
         QStringLiteral("was ended by SIGKILL before opening a port")},
    };
    for (const Case& entry : cases) {
        const RunReadiness readiness =
            testsupport::runTask(RunReadiness::wait(spawnScript(entry.script), std::nullopt, fake.runClock()));
        EXPECT_EQ(readiness, entry.expected) << entry.script.toStdString();
        EXPECT_EQ(RunReadiness::failureReason(readiness), entry.reason) << entry.script.toStdString();
    }
}

TEST(RunReadinessTest, processThatNeverListensTimesOutAfterThreeMinutesOnTheClockAlsoWhenItJumps)
{
    // The script would sleep for ten real minutes; the three-minute limit is reached on the fake
    // clock instead, which must stand at exactly 180 s, without overshooting, when the wait gives
    // up.
    FakeRunClock fake{{}, 20s};
    const std::chrono::nanoseconds start = *fake.clock.now;
    const std::shared_ptr<ShellProcess> process = spawnScript(QStringLiteral("exec sleep 600"));
    const RunReadiness readiness = testsupport::runTask(RunReadiness::wait(process, std::nullopt, fake.runClock()));
    process->terminate();
    EXPECT_EQ(readiness, RunReadiness{RunReadiness::TimedOut{}});
    EXPECT_EQ(fake.elapsedSince(start), std::chrono::nanoseconds(180s));
    EXPECT_EQ(RunReadiness::failureReason(readiness), QStringLiteral("ran for 3 min without opening a port, and was stopped"));
}

TEST(RunReadinessTest, anotherPortThanTheDeclaredOneIsTakenFiveSecondsAfterItIsFirstSeen)
{
    const auto [port, declared] = unusedPorts();
    const std::shared_ptr<ShellProcess> process = spawnScript(listeningOn(port));
    // Python needs real time to start. Waiting here until the port is open means the fake clock
    // measures only the delay after the port is seen. The init capture is there because a
    // structured binding can't be captured by name before C++20.
    ASSERT_TRUE(testsupport::waitUntil([port = port] { return PortProbes::isListening(port); }));

    FakeRunClock fake;
    const std::chrono::nanoseconds start = *fake.clock.now;
    const RunReadiness readiness = testsupport::runTask(RunReadiness::wait(process, declared, fake.runClock()));
    process->terminate();
    EXPECT_EQ(readiness, RunReadiness{RunReadiness::Listening{port}});
    // The declared port stays closed throughout; the 5 s are the time it is still given before the
    // other port is accepted.
    EXPECT_EQ(fake.elapsedSince(start), std::chrono::nanoseconds(5s));
}

TEST(RunReadinessTest, declaredPortAnyProcessListensOnCountsAtTheFirstRound)
{
    // The test's own process holds the declared port while the spawned one merely sleeps, so the
    // owner of a declared port doesn't matter. Listening on the IPv6 loopback alone shows that
    // this address is probed too.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHostIPv6, 0));
    const std::shared_ptr<ShellProcess> process = spawnScript(QStringLiteral("exec sleep 600"));
    FakeRunClock fake;
    const std::chrono::nanoseconds start = *fake.clock.now;
    const RunReadiness readiness =
        testsupport::runTask(RunReadiness::wait(process, server.serverPort(), fake.runClock()));
    process->terminate();
    EXPECT_EQ(readiness, RunReadiness{RunReadiness::Listening{server.serverPort()}});
    // Zero elapsed time means the port was accepted before any waiting, without the five seconds
    // another port needs.
    EXPECT_EQ(fake.elapsedSince(start), 0ns);
}

TEST(PortProbesTest, searchSkipsTakenPortsAndStopsAtTheLastPort)
{
    // The search reaches 100 ports past its start but not beyond the last valid one: 65500 + 100
    // is 65600, which would wrap to 64 in 16 bits, so it is held at 65535.
    EXPECT_EQ(PortProbes::lastSearchedPort(3000), 3100);
    EXPECT_EQ(PortProbes::lastSearchedPort(65500), 65535);
    EXPECT_EQ(PortProbes::lastSearchedPort(65535), 65535);

    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(PortProbes::isListening(taken.serverPort()));
    // The search starts at the taken port itself, so the result has to be a later one.
    const std::optional<quint16> free = PortProbes::freePort(taken.serverPort());
    ASSERT_TRUE(free);
    EXPECT_GT(*free, taken.serverPort());
    EXPECT_FALSE(PortProbes::isListening(*free));
}

TEST(RunLaunchTest, portChoiceRewritesTheCommandOnlyForAnotherPort)
{
    LaunchCommand command{QStringLiteral("npm run dev -- --port 3000"), QStringLiteral("/p"), {}, 3000,
                          QUrl(QStringLiteral("http://localhost:3000/app")), LaunchSource::tarnwick};
    EXPECT_EQ(RunLaunch::choosePort(command, 3000), (RunLaunch::PortChoice{command.command, 3000, command.url}));
    // Moving from 3000 to 3001 rewrites the number in the command and drops the URL, which still
    // names the old port.
    EXPECT_EQ(RunLaunch::choosePort(command, 3001),
              (RunLaunch::PortChoice{QStringLiteral("npm run dev -- --port 3001"), 3001, std::nullopt}));
    // With no declared port there is nothing to replace: the command stays as it is although it
    // contains 3000, and neither the port nor the URL is passed on.
    command.port.reset();
    EXPECT_EQ(RunLaunch::choosePort(command, 3001), (RunLaunch::PortChoice{command.command, std::nullopt, std::nullopt}));
}

TEST(RunLaunchTest, commandVariablesTakeTheLaunchFilesValuesButNeverItsBrowserNorItsPortOverADeclaredOne)
{
    const LaunchCommand command{QStringLiteral("npm start"), QStringLiteral("/p"),
                                {{QStringLiteral("BROWSER"), QStringLiteral("firefox")},
                                 {QStringLiteral("PORT"), QStringLiteral("1")},
                                 {QStringLiteral("HOME"), QStringLiteral("/elsewhere")}},
                                3000, std::nullopt, LaunchSource::claude};
    // Three rules meet here: BROWSER is forced to "none" over "firefox", the chosen port 3001
    // beats the file's PORT of 1, and HOME passes through untouched.
    EXPECT_EQ(RunLaunch::commandVariables(command, 3001),
              (ShellProcess::Environment{{QStringLiteral("BROWSER"), QStringLiteral("none")},
                                         {QStringLiteral("HOME"), QStringLiteral("/elsewhere")},
                                         {QStringLiteral("PORT"), QStringLiteral("3001")}}));
    // BROWSER is set even for an empty command, whereas PORT is left out when neither a port nor
    // the file gives one.
    const ShellProcess::Environment withoutPort = RunLaunch::commandVariables(LaunchCommand{}, std::nullopt);
    EXPECT_FALSE(withoutPort.contains(QStringLiteral("PORT")));
    EXPECT_EQ(withoutPort.value(QStringLiteral("BROWSER")), QStringLiteral("none"));
    // Without a declared port the launch file's own reaches the server.
    const LaunchCommand ownPort{QStringLiteral("npm start"), QStringLiteral("/p"),
                                {{QStringLiteral("PORT"), QStringLiteral("4000")}}, std::nullopt, std::nullopt,
                                LaunchSource::claude};
    EXPECT_EQ(RunLaunch::commandVariables(ownPort, std::nullopt).value(QStringLiteral("PORT")), QStringLiteral("4000"));
}

} // namespace
} // namespace vosk
