#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Process/ProcessFetcher.h"
#include "RADurerirEdad/Process/ProcessTerminator.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"

#include "RunTask.h"
#include "ScopedHangGuard.h"
#include "Support/BufferLogger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/wait.h>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

QByteArray argumentArea(qint32 argc, const QList<QByteArray>& strings)
{
    QByteArray area(4, '\0');
    std::memcpy(area.data(), &argc, 4);
    for (const QByteArray& string : strings)
        area += string + '\0';
    return area;
}

const HostSubprocessLauncher host;

// A child whose name is its own: a copy of sleep under a telling file name.
struct NamedSleeper {
    QTemporaryDir folder;
    // Named for this test process: the suite's other shards run sleepers at the same time.
    QString name = QStringLiteral("radureriredad-sleeper-%1").arg(QCoreApplication::applicationPid());
    QString path = folder.filePath(name);
    std::optional<RunningSubprocess> running;

    explicit NamedSleeper(QStringList arguments = {"30"}, EnvironmentMap environment = {{"SECRET_TOKEN", "t=1"}})
    {
        QFile::copy("/bin/sleep", path);
        running = launch(Subprocess{path, arguments, SubprocessEnvironment::exact(std::move(environment)), {}}, host,
                         SubprocessOutput::nullDevice(), SubprocessOutput::nullDevice(), SubprocessInput::closed(), nullptr);
    }
    ~NamedSleeper()
    {
        if (running && !running->observedTerminationStatus())
            testsupport::runTask(running->terminate(SIGKILL, 1));
    }
    qint32 pid() const { return running->processIdentifier(); }
};

// What the fetcher reads of the child once the kernel has set its arguments:
// right after a spawn they may not be there yet.
std::optional<RunningProcessInfo> infoWithArguments(const ProcessFetcher& fetcher, qint32 processIdentifier)
{
    const testsupport::ScopedHangGuard guard("the child's arguments never appeared");
    for (;;) {
        std::optional<RunningProcessInfo> info = fetcher.processInfo(processIdentifier);
        if (!info || !info->arguments.isEmpty())
            return info;
    }
}

} // namespace

TEST(ArgumentArea, ReadsPathArgumentsAndEnvironment)
{
    const auto info = parseArgumentArea(
        7, argumentArea(2, {"/usr/bin/tool", "", "", "tool", "-v", "A=1", "OPTS=a=b", "A=2", "", "ignored=1"}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->launchPath, "/usr/bin/tool");
    EXPECT_EQ(info->arguments, QStringList({"tool", "-v"}));
    // Split at the first "=", the later of two equal keys winning; the empty string ends it.
    EXPECT_EQ(info->environment, (EnvironmentMap{{"A", "2"}, {"OPTS", "a=b"}}));
    EXPECT_EQ(info->description(), "Process tool | PID 7");

    const auto stopped = parseArgumentArea(1, argumentArea(1, {"/x", "x", "A=1", "BROKEN", "B=2"}));
    EXPECT_EQ(stopped->environment, (EnvironmentMap{{"A", "1"}}));
    EXPECT_FALSE(parseArgumentArea(1, argumentArea(0, {"/x", "x"})));
    EXPECT_FALSE(parseArgumentArea(1, QByteArray(4, '\1')));
}

TEST(ProcessFetcher, FindsAChildByTheNameOfItsExecutable)
{
    NamedSleeper sleeper({"30"});
    const ProcessFetcher fetcher;
    const std::optional<RunningProcessInfo> info = infoWithArguments(fetcher, sleeper.pid());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->launchPath, sleeper.path);
    EXPECT_EQ(info->arguments, QStringList({sleeper.path, "30"}));
    EXPECT_EQ(info->environment, (EnvironmentMap{{"SECRET_TOKEN", "t=1"}}));
    // Longer than the kernel's 15-byte "comm", which would never match.
    const QList<RunningProcessInfo> named = fetcher.processes(sleeper.name);
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.front().processIdentifier, sleeper.pid());
    EXPECT_TRUE(fetcher.processes("r").isEmpty());
    EXPECT_FALSE(info->description().contains("SECRET"));
}

TEST(ProcessFetcher, StatesOfAStoppedATracedAndAGoneChild)
{
    NamedSleeper sleeper;
    const ProcessFetcher fetcher;
    EXPECT_TRUE(fetcher.isProcessRunning(sleeper.pid()));
    EXPECT_FALSE(fetcher.isProcessStopped(sleeper.pid()));
    EXPECT_FALSE(fetcher.isDebuggerAttached(sleeper.pid()));

    ::kill(sleeper.pid(), SIGSTOP);
    testsupport::runTask(ProcessFetcher::waitForStopSignal(sleeper.pid(), CancellationToken()));
    EXPECT_FALSE(fetcher.isProcessRunning(sleeper.pid()));
    ::kill(sleeper.pid(), SIGCONT);

    ASSERT_EQ(::ptrace(PTRACE_SEIZE, sleeper.pid(), nullptr, nullptr), 0) << std::strerror(errno);
    testsupport::runTask(ProcessFetcher::waitForDebuggerToAttachAndContinue(sleeper.pid(), CancellationToken()));
    EXPECT_TRUE(fetcher.isDebuggerAttached(sleeper.pid()));
    ::ptrace(PTRACE_DETACH, sleeper.pid(), nullptr, nullptr);

    testsupport::runTask(sleeper.running->terminate(SIGKILL, 1));
    try {
        fetcher.isProcessRunning(sleeper.pid());
        FAIL();
    } catch (const ProcessFetcherError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Failed fetching process info for (pid %1)").arg(sleeper.pid()));
    }
}

TEST(ProcessFetcher, NoSamplerOnThisComputerIsAStackshotFailure)
{
    try {
        testsupport::runTask(ProcessFetcher::sampleStackshot(1, CancellationToken()));
        FAIL();
    } catch (const ProcessFetcherError& error) {
        EXPECT_EQ(error.message(), "Failed to obtain a stack sample of process 1: Failed to launch /usr/bin/sample: "
                                       + QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
}

// Each child is looked up, or terminated after the check that it exists,
// right after its spawn, while its command line may still read empty: it is
// found, and it ends.
TEST(ProcessFetcher, AChildLookedUpRightAfterItsSpawnIsFoundAndTerminated)
{
    auto fetcher = std::make_shared<ProcessFetcher>();
    auto queue = std::make_shared<duzudevi::SerialQueue>("radureriredad.tests.starting");
    simulatortests::BufferLogger logged;
    const ProcessTerminator terminator({}, fetcher, queue, logged.logger);
    for (int spawn = 0; spawn < 100; ++spawn) {
        NamedSleeper looked({"30"});
        EXPECT_TRUE(fetcher->processInfo(looked.pid())) << "spawn " << spawn;
        NamedSleeper ended({"30"});
        testsupport::runTask(terminator.terminate(ended.pid(), CancellationToken()));
        EXPECT_EQ(testsupport::runTask(ended.running->terminationStatus(CancellationToken())),
                  TerminationStatus::signalled(SIGKILL))
            << "spawn " << spawn;
    }
}

TEST(ProcessTerminator, SignalsWaitsAndEscalates)
{
    auto fetcher = std::make_shared<ProcessFetcher>();
    auto queue = std::make_shared<duzudevi::SerialQueue>("radureriredad.tests.terminator");
    simulatortests::BufferLogger logged;
    NamedSleeper sleeper;
    const ProcessTerminator terminator({}, fetcher, queue, logged.logger);
    testsupport::runTask(terminator.terminate(sleeper.pid(), CancellationToken()));
    const QString pid = QString::number(sleeper.pid());
    EXPECT_EQ(logged.text(), "Killing " + pid + "\nWaiting on " + pid + " to disappear from the process table\nProcess "
                                 + pid + " terminated\n");

    try {
        testsupport::runTask(terminator.terminate(sleeper.pid(), CancellationToken()));
        FAIL();
    } catch (const ProcessTerminatorError& error) {
        EXPECT_EQ(error.message(), "Could not find that process " + pid + " exists");
    }
    // Gone from the table as a zombie, the sleeper still takes signals until
    // its parent reaps it: only then must an unchecked signal fail.
    EXPECT_EQ(testsupport::runTask(sleeper.running->terminationStatus(CancellationToken())),
              TerminationStatus::signalled(SIGKILL));
    const ProcessTerminator unchecked({SIGTERM, 0}, fetcher, queue, logged.logger);
    try {
        testsupport::runTask(unchecked.terminate(sleeper.pid(), CancellationToken()));
        FAIL();
    } catch (const ProcessTerminatorError& error) {
        EXPECT_EQ(error.kind(), ProcessTerminatorError::Kind::killFailed);
    }

    // A child that ignores SIGTERM stays until SIGKILL follows.
    auto ready = std::make_shared<AsyncEvent<Happened>>();
    const RunningSubprocess stubborn =
        launch(Subprocess{"/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"},
                          SubprocessEnvironment::inherit(), {}},
               host, SubprocessOutput::toLines([ready](const QString&) { ready->happen(); }),
               SubprocessOutput::nullDevice(), SubprocessInput::closed(), nullptr);
    testsupport::runTask(ready->waitIgnoringCancellation());
    ProcessTerminator gentle({SIGTERM, ProcessTerminator::checkDeathAfterSignal | ProcessTerminator::backoffToSIGKILL},
                             fetcher, queue, logged.logger);
    gentle.disappearanceTimeout = 0.3;
    testsupport::runTask(gentle.terminate(stubborn.processIdentifier(), CancellationToken()));
    EXPECT_EQ(testsupport::runTask(stubborn.terminationStatus(CancellationToken())), TerminationStatus::signalled(SIGKILL));
}
