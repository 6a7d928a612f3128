/*
 * Runs real shell scripts through ShellProcess and checks how they end, what they print and which
 * processes they leave behind. Most tests call ShellRun::start, which gives a process together
 * with a sink that gathers its output, and then compare the result of waitForEnd with an expected
 * ending. Scripts that start a child print its pid with $!, so the test can look for that child
 * once the leader is gone. Tests that act on a running script first wait for its output, which
 * proves that the script has got that far.
 */
#include "Core/Shell/ShellProcess.h"
#include "Core/Shell/SpawnError.h"
#include "Support/ShellRun.h"

#include "ProcessEnded.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

namespace vosk {
namespace {

using testing::ShellRun;

// Gone, or dead and waiting for its new parent to reap it.
bool processIsGone(pid_t pid)
{
    // The system ends a killed process a moment after the signal is sent, so a single look could
    // come too early.
    return testsupport::waitUntil([pid] { return testsupport::processEnded(pid); });
}

struct EndingCase {
    const char* script;
    ShellProcessEnding ending;
};

TEST(ShellProcessTests, reportsHowTheLeaderEnded)
{
    // $$ is the shell's own pid, so the last two scripts kill the leader itself. That must come
    // back as a signal, not as an exit code such as 128 + 9.
    const EndingCase cases[] = {
        {"exit 0", ShellProcessEnding::exited(0)},
        {"exit 3", ShellProcessEnding::exited(3)},
        {"kill -KILL $$", ShellProcessEnding::signaled(SIGKILL)},
        {"kill -SEGV $$", ShellProcessEnding::signaled(SIGSEGV)},
    };
    for (const EndingCase& testCase : cases)
        EXPECT_EQ(ShellRun::start(QString::fromUtf8(testCase.script)).waitForEnd(), testCase.ending) << testCase.script;
}

TEST(ShellProcessTests, passesOutputAndErrorInOrderAndGivesAnEmptyInput)
{
    // cat returns only if its input is at its end, otherwise the script would hang here. The
    // printf writes one x per argument, 200000 in all, which is more than a pipe holds by default
    // on Linux, so the script can finish only if its output is read while it runs.
    const ShellRun run = ShellRun::start(QStringLiteral("echo one; echo two >&2; cat; echo \"input ended\"; printf 'x%.0s' $(seq 1 200000)"));
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(0));
    // "two" goes to the error stream, so finding it between the other lines shows that both
    // streams arrive in the order written.
    const QString text = run.sink->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("one\ntwo\ninput ended\nxxx"))) << text.left(40).toStdString();
}

TEST(ShellProcessTests, programThatEndsAtOnceStillYieldsItsEnding)
{
    const ShellRun run = ShellRun::start(QStringLiteral("exit 7"));
    // Already over before anyone waits; a late waiter gets the same ending.
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(7));
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(7));
    EXPECT_TRUE(run.process->hasEnded());
}

TEST(ShellProcessTests, childHoldingTheOutputIsKilledAfterTheLeaderExits)
{
    // The child outlives the hang guard unless it is killed.
    const ShellRun run = ShellRun::start(QStringLiteral("sleep 600 & echo $!"));
    // The ending is the leader's own status, even though the child had to be killed.
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(0));
    // Not before the half second the output is given to close.
    EXPECT_GE(run.secondsSinceStart(), 0.45);
    EXPECT_TRUE(processIsGone(run.sink->text().trimmed().toInt()));
}

TEST(ShellProcessTests, childThatRedirectedItsOutputEndsWithItsGroup)
{
    // This child does not hold the output open, so the output closes with the leader. The child
    // must be ended all the same, since it belongs to the group.
    const ShellRun run = ShellRun::start(QStringLiteral("sleep 600 >/dev/null 2>&1 & echo $!"));
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(0));
    EXPECT_TRUE(processIsGone(run.sink->text().trimmed().toInt()));
}

TEST(ShellProcessTests, terminateEndsTheGroupWithTerm)
{
    const ShellRun run = ShellRun::start(QStringLiteral("sleep 600 & echo $!; wait"));
    // The printed pid shows that the child exists before the stop is sent.
    ASSERT_TRUE(testsupport::waitUntil([&run] { return !run.sink->text().isEmpty(); }));
    run.process->terminate();
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::signaled(SIGTERM));
    EXPECT_TRUE(processIsGone(run.sink->text().trimmed().toInt()));
}

TEST(ShellProcessTests, programIgnoringTermIsKilledTwoSecondsLater)
{
    // An ignored signal stays ignored in the children, so neither the loop nor its sleeps end on
    // TERM. "ready" comes after the trap, so waiting for it makes sure the trap is set.
    const ShellRun run = ShellRun::start(QStringLiteral("trap '' TERM; echo ready; while :; do sleep 0.1; done"));
    ASSERT_TRUE(testsupport::waitUntil([&run] { return !run.sink->text().isEmpty(); }));
    const auto stopAsked = std::chrono::steady_clock::now();
    run.process->terminate();
    // The second request must neither fail nor change the outcome. The time is measured from the
    // first one.
    run.process->terminate();
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::signaled(SIGKILL));
    // Not before the two seconds' grace; a load can only make it later.
    EXPECT_GE(std::chrono::steady_clock::now() - stopAsked, std::chrono::milliseconds(1900));
    // After the end a stop sends nothing and changes nothing.
    run.process->terminate();
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::signaled(SIGKILL));
}

TEST(ShellProcessTests, missingExecutableNamesThePathAndTheSystemText)
{
    try {
        // The failure has to reach the caller as an exception from spawn itself, not later as an
        // ending.
        ShellProcess::spawn(QStringLiteral("/nonexistent/tool"), {QStringLiteral("tool")}, {}, [](QByteArrayView) {});
        FAIL() << "spawned a missing program";
    } catch (const SpawnError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("/nonexistent/tool could not be started: No such file or directory"));
        EXPECT_EQ(error.code(), ENOENT);
    }
}

TEST(ShellProcessTests, childSeesOnlyItsStandardDescriptorsAndThoseHandedToIt)
{
    // A descriptor of the application without close-on-exec must not leak.
    const int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    int handed[2];
    // Close-on-exec keeps both pipe ends out of the first run, which is not handed either of them.
    ASSERT_EQ(pipe2(handed, O_CLOEXEC), 0);
    // No pipeline (the shell would hold its pipes open while ls looks), and a
    // second command, so the shell does not become ls.
    const QString listing = QStringLiteral("ls /proc/$$/fd; exit 0");

    const ShellRun plain = ShellRun::start(listing);
    EXPECT_EQ(plain.waitForEnd(), ShellProcessEnding::exited(0));
    // Just the three standard descriptors: neither leaky nor the pipe shows up.
    EXPECT_EQ(plain.sink->text(), QStringLiteral("0\n1\n2\n"));

    ShellProcess::Options options;
    // The child sees the handed descriptor as 3, whatever number it has in this process.
    options.inheritedDescriptors = {handed[0]};
    const ShellRun withFilter = ShellRun::start(QStringLiteral("ls /proc/$$/fd; readlink /proc/$$/fd/3"), options);
    EXPECT_EQ(withFilter.waitForEnd(), ShellProcessEnding::exited(0));
    // The link of a pipe reads like pipe:[123]. QFileInfo puts a folder in front of it, so only
    // the file name is compared with what readlink printed in the child.
    const QString pipeName = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(handed[0])).symLinkTarget();
    EXPECT_EQ(withFilter.sink->text(), QStringLiteral("0\n1\n2\n3\n") + QFileInfo(pipeName).fileName() + '\n');
    close(leaky);
    close(handed[0]);
    close(handed[1]);
}

TEST(ShellProcessTests, commandHasNoControllingTerminalAndLeadsItsGroup)
{
    // The equals signs leave out the headings, so one line of three padded fields remains.
    const ShellRun run = ShellRun::start(QStringLiteral("ps -o pgid=,sid=,tty= -p $$"));
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(0));
    const QStringList fields = run.sink->text().simplified().split(' ');
    ASSERT_EQ(fields.size(), 3);
    // Group and session both carry the leader's pid, so it leads both. The "?" is how ps shows
    // that there is no terminal.
    EXPECT_EQ(fields[0].toInt(), run.process->pid());
    EXPECT_EQ(fields[1].toInt(), run.process->pid());
    EXPECT_EQ(fields[2], QStringLiteral("?"));
}

TEST(ShellProcessTests, unreadableExitStatusIsNoCleanExit)
{
    // The leader exits while a child holds the output; someone else reaps it
    // first, so the process's own wait fails.
    const ShellRun run = ShellRun::start(QStringLiteral("sleep 2 & exec sleep 0.1"));
    int status = 0;
    // An exit status can be collected only once. Taking it here leaves none for the process
    // object.
    ASSERT_EQ(waitpid(run.process->pid(), &status, 0), run.process->pid());
    const ShellProcessEnding ending = run.waitForEnd();
    EXPECT_EQ(ending, ShellProcessEnding::unreadable());
    EXPECT_FALSE(ending.isCleanExit());
}

TEST(ShellProcessTests, endObserversRunBeforeAnyWaiterResumes)
{
    const ShellRun run = ShellRun::start(QStringLiteral("sleep 0.2"));
    QFuture<ShellProcessEnding> ending = run.process->ending();
    // Starts as true, so the last check also fails if the observer never stores a value.
    std::atomic_bool waiterAlreadyResumed{true};
    std::atomic_bool observed{false};
    run.process->observeEnd([&](const ShellProcessEnding&) {
        waiterAlreadyResumed = ending.isFinished();
        observed = true;
    });
    EXPECT_EQ(run.waitForEnd(), ShellProcessEnding::exited(0));
    EXPECT_TRUE(observed);
    EXPECT_FALSE(waiterAlreadyResumed);
}

} // namespace
} // namespace vosk
