/*
 * Runs real shell commands through the host launcher and checks what the child receives, what
 * comes back from its output, and how its ending is judged. run and stream give a finished result
 * or throw, while launch gives a RunningSubprocess that the test waits for or terminates itself.
 * Coroutines are driven to their end by runTask, so each step is complete before the next line.
 * Expected failures are caught and compared by message, with FAIL() after the call in case nothing
 * is thrown.
 */
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include "RunTask.h"
#include "Support/BufferLogger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

// Holds no state that a test changes, so the tests share it: run takes its address and launch
// takes a reference.
const HostSubprocessLauncher launcher;

Subprocess shell(const QString& script, SubprocessEnvironment environment = SubprocessEnvironment::inherit())
{
    return Subprocess{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, std::move(environment), {}};
}

// By default the input is closed, there is no time limit and a failing exit code does not throw,
// so a caller can inspect the status itself.
CompletedSubprocess runText(const Subprocess& subprocess, ExitPolicy policy = ExitPolicy::any(),
                            SubprocessInput input = SubprocessInput::closed(), std::optional<double> timeout = std::nullopt)
{
    return testsupport::runTask(runForText(subprocess, &launcher, std::move(input), policy, timeout, nullptr, CancellationToken()));
}

// Signal 0 delivers nothing and only asks whether the pid can be signalled. An ended child that
// has not been reaped still counts as existing, so a false answer also means it was collected.
bool processExists(qint32 pid) { return ::kill(pid, 0) == 0; }

} // namespace

TEST(SubprocessEnvironment, ResolvesAgainstTheBase)
{
    const EnvironmentMap base{{"PATH", "/usr/bin"}, {"HOME", "/h"}, {"USER", "u"}, {"DEVELOPER_DIR", "/d"}, {"LANG", "C"}};
    // USER and LANG are in the base but not in the result: the default passes on a chosen set of
    // names only.
    EXPECT_EQ(SubprocessEnvironment::dodDefault().resolved(base),
              (EnvironmentMap{{"PATH", "/usr/bin"}, {"HOME", "/h"}, {"DEVELOPER_DIR", "/d"}}));
    EXPECT_TRUE(SubprocessEnvironment::dodDefault().resolved({}).empty());
    // LANG disappears here too, so additions are laid over the default set and not over the whole
    // base. On a clash the added value wins: PATH becomes /x.
    EXPECT_EQ(SubprocessEnvironment::additions({{"PATH", "/x"}, {"FOO", "1"}}).resolved({{"PATH", "/usr/bin"}, {"LANG", "C"}}),
              (EnvironmentMap{{"PATH", "/x"}, {"FOO", "1"}}));
    EXPECT_TRUE(SubprocessEnvironment::exact({}).resolved(base).empty());
    EXPECT_EQ(SubprocessEnvironment::inherit().resolved(base), base);
    // An entry splits at its first "=": later "=" belong to the value.
    EXPECT_EQ(environmentFromEntries({"OPTS=a=b", "NEXT=1"}), (EnvironmentMap{{"OPTS", "a=b"}, {"NEXT", "1"}}));
}

TEST(HostSubprocessLauncher, PassesTheArgumentVectorAndNeverSearchesPath)
{
    const CompletedSubprocess echoed = runText(Subprocess{"/bin/echo", {"a", "b"}, SubprocessEnvironment::inherit(), {}});
    // echo ends its line with a newline, which outputText has removed.
    EXPECT_EQ(echoed.outputText(), "a b");
    EXPECT_EQ(echoed.terminationStatus, TerminationStatus::exited(0));
    try {
        // A search through PATH would find echo, so ENOENT shows that the bare name was taken as a
        // path.
        runText(Subprocess{"echo", {"a"}, SubprocessEnvironment::inherit(), {}});
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_EQ(error.kind(), SubprocessError::Kind::launchFailed);
        EXPECT_EQ(error.message(), "Failed to launch echo: " + errnoText(ENOENT));
    }
    // ${USER-unset} gives "unset" only when the variable is absent. An empty USER would print
    // nothing, so the two cases can be told apart.
    const CompletedSubprocess environment = runText(shell("echo \"$OPTS|$HOME|${USER-unset}\"",
                                                          SubprocessEnvironment::exact({{"OPTS", "a=b"}, {"HOME", "/h"}})));
    EXPECT_EQ(environment.outputText(), "a=b|/h|unset");
}

TEST(HostSubprocessLauncher, TheChildSeesOnlyItsStandardDescriptorsAndDefaultSignals)
{
    // A descriptor the service left inheritable still stays behind.
    const int leaked = ::dup(2);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previous;
    // A signal mask survives fork and exec, so blocking SIGUSR1 here would show up in the child's
    // SigBlk unless the launcher clears it. The old mask is put back right after the run, before
    // the checks, so that later tests do not inherit it.
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const CompletedSubprocess listed = runText(shell("ls /proc/self/fd; grep SigBlk /proc/self/status"));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(leaked);
    EXPECT_EQ(listed.outputText(), "0\n1\n2\nSigBlk:\t0000000000000000");

    const CompletedSubprocess closedOutput =
        testsupport::runTask(run(shell("echo x >&1 || echo closed >&2"), &launcher, SubprocessOutput::closed(),
                             SubprocessOutput::string(), SubprocessInput::closed(), ExitPolicy::any(), std::nullopt,
                             nullptr, CancellationToken()));
    // The shell may print its own complaint about the failed write first, so only the end of the
    // text is compared.
    EXPECT_TRUE(closedOutput.errorText().endsWith("closed"));
    const CompletedSubprocess nullOutput =
        testsupport::runTask(run(shell("echo gone"), &launcher, SubprocessOutput::nullDevice(), SubprocessOutput::string(),
                             SubprocessInput::closed(), ExitPolicy::mustExitZero(), std::nullopt, nullptr, CancellationToken()));
    // With the null device the write succeeds, so unlike the closed case there is a zero exit and
    // no error text.
    EXPECT_EQ(nullOutput.errorText(), "");
}

TEST(SubprocessOutput, StringDataFileAndCapturedErrorForms)
{
    // One final newline is removed, not all of them: "abc\n\n" becomes "abc\n". In the next case
    // only the \n of "\r\n" goes and the \r stays.
    EXPECT_EQ(runText(shell("printf 'abc\\n\\n'")).outputText(), "abc\n");
    EXPECT_EQ(runText(shell("printf 'abc\\r\\n'")).outputText(), "abc\r");
    EXPECT_EQ(runText(shell("true")).outputText(), "");
    // The byte 0xFF never occurs in valid UTF-8. Such output gives an empty text, not one with
    // replacement characters.
    EXPECT_EQ(runText(shell("printf '\\377'")).outputText(), "");

    QTemporaryDir folder;
    const QString path = folder.filePath("out.txt");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // The old content is longer than the new, so a write without truncation would leave
    // "new3456789".
    existing.write("0123456789");
    existing.close();
    const CompletedSubprocess written =
        testsupport::runTask(run(shell("printf new"), &launcher, SubprocessOutput::toFile(path), SubprocessOutput::nullDevice(),
                             SubprocessInput::closed(), ExitPolicy::mustExitZero(), std::nullopt, nullptr, CancellationToken()));
    // For a file output the result holds the path, not the content, so the file is read back
    // below.
    EXPECT_EQ(std::get<QString>(written.standardOutput), path);
    QFile result(path);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // Truncated: no tail of the old file is left behind.
    EXPECT_EQ(result.readAll(), "new");

    // A planted link is not followed.
    const QString link = folder.filePath("link");
    // The link's target does not exist. Following the link while creating the output would make
    // "elsewhere" appear, which is checked at the end.
    ASSERT_TRUE(QFile::link(folder.filePath("elsewhere"), link));
    try {
        testsupport::runTask(run(shell("true"), &launcher, SubprocessOutput::toFile(link), SubprocessOutput::nullDevice(),
                             SubprocessInput::closed(), ExitPolicy::any(), std::nullopt, nullptr, CancellationToken()));
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_EQ(error.message(), "Cannot create output for " + link + ": " + errnoText(ELOOP));
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("elsewhere")));

    simulatortests::BufferLogger logged;
    const CompletedSubprocess captured =
        testsupport::runTask(run(shell("head -c 1000 /dev/zero | tr '\\0' x >&2"), &launcher, SubprocessOutput::nullDevice(),
                             SubprocessOutput::toLoggerCapturingErrorMessage(logged.logger), SubprocessInput::closed(),
                             ExitPolicy::any(), std::nullopt, nullptr, CancellationToken()));
    // The error text is capped at 200 characters for use in a message, while the logger still
    // receives all 1000.
    EXPECT_EQ(captured.errorText(), QString(200, u'x'));
    EXPECT_EQ(logged.text().count(u'x'), 1000);
}

TEST(SubprocessInput, DataSourcesAndASecondAttachment)
{
    EXPECT_EQ(runText(shell("cat"), ExitPolicy::any(), SubprocessInput::data("piped")).outputText(), "piped");
    // More than a pipe holds, written before the child reads.
    const QByteArray large(300000, 'z');
    // The full count arrives only if writing goes on while the child reads, and the input is
    // closed at the end so that wc can finish. Padding around the number differs between versions
    // of wc, hence the trim.
    EXPECT_EQ(runText(shell("wc -c"), ExitPolicy::any(), SubprocessInput::data(large)).outputText().trimmed(), "300000");

    auto source = std::make_shared<InputSource>();
    // Chunks written before a launch wait in the source and arrive in order. finish ends the
    // input, so the write after it has no effect.
    source->write("a");
    source->write("b");
    source->finish();
    source->write("dropped");
    EXPECT_EQ(runText(shell("cat"), ExitPolicy::any(), SubprocessInput::fromSource(source)).outputText(), "ab");
    try {
        // A source feeds one launch only. The second attempt fails even though the first child has
        // already ended.
        runText(shell("cat"), ExitPolicy::any(), SubprocessInput::fromSource(source));
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_EQ(error.message(), "Cannot create input: this input source is already attached to a launch");
    }
}

TEST(SubprocessInput, WriteAndWaitReturnsOnceTheChunkIsInThePipe)
{
    auto source = std::make_shared<InputSource>();
    // Not connected yet: buffered at once.
    testsupport::runTask(source->writeAndWait("first "));
    const auto output = std::make_shared<AccumulatingBuffer>();
    const RunningSubprocess running = launch(shell("cat"), launcher, SubprocessOutput::toConsumer(output),
                                             SubprocessOutput::nullDevice(), SubprocessInput::fromSource(source), nullptr);
    testsupport::runTask(source->writeAndWait("second\n"));
    // cat runs until its input ends, so without finish the wait below would not return.
    source->finish();
    EXPECT_EQ(testsupport::runTask(running.terminationStatus(CancellationToken())), TerminationStatus::exited(0));
    EXPECT_EQ(output->data(), "first second\n");
}

TEST(RunningSubprocess, ASigtermIgnoringChildIsKilledAfterTheGrace)
{
    simulatortests::BufferLogger logged;
    // The child says when its trap is set, so the signal never comes first.
    auto ready = std::make_shared<AsyncEvent<Happened>>();
    // An ignored signal stays ignored in the commands the shell starts. The short sleeps matter as
    // well: one that outlives the shell holds the output pipe open for 0.05 seconds at most.
    const RunningSubprocess running =
        launch(shell("trap '' TERM; echo ready; while :; do sleep 0.05; done"), launcher,
               SubprocessOutput::toLines([ready](const QString&) { ready->happen(); }), SubprocessOutput::nullDevice(),
               SubprocessInput::closed(), logged.logger);
    testsupport::runTask(ready->waitIgnoringCancellation());
    EXPECT_FALSE(running.observedTerminationStatus());
    // SIGTERM has no effect on this child, so the 0.1 second grace runs out and SIGKILL decides
    // the status. The log names the first signal by its number, 15.
    const TerminationStatus status = testsupport::runTask(running.terminate(SIGTERM, 0.1));
    EXPECT_EQ(status, TerminationStatus::signalled(SIGKILL));
    EXPECT_EQ(logged.text().count(QStringLiteral("didn't exit after wait for 0.1 seconds for sending signal 15, sending SIGKILL now.")), 1);
    // Already ended: the status at once, no signal.
    EXPECT_EQ(testsupport::runTask(running.terminate(SIGTERM, 5)), TerminationStatus::signalled(SIGKILL));
}

TEST(RunningSubprocess, TimedWaitsAndAGrandchildHoldingThePipe)
{
    const RunningSubprocess sleeping = launch(shell("sleep 30"), launcher, SubprocessOutput::nullDevice(),
                                              SubprocessOutput::nullDevice(), SubprocessInput::closed(), nullptr);
    // A timeout of 0 is a poll: it gives nullopt while the child runs and the status once it has
    // ended, as the second call shows.
    EXPECT_EQ(testsupport::runTask(sleeping.terminationStatus(0, CancellationToken())), std::nullopt);
    testsupport::runTask(sleeping.terminate(SIGTERM, 1));
    EXPECT_EQ(testsupport::runTask(sleeping.terminationStatus(0, CancellationToken())), TerminationStatus::signalled(SIGTERM));

    const auto output = std::make_shared<AccumulatingBuffer>();
    const RunningSubprocess parent = launch(shell("echo early; (sleep 30; echo late) & exit 0"), launcher,
                                            SubprocessOutput::toConsumer(output), SubprocessOutput::nullDevice(),
                                            SubprocessInput::closed(), nullptr);
    // The background subshell inherits the output pipe and keeps it open for 30 seconds, so
    // reaping the shell does not bring the end of its output. That is why no status is observed
    // yet, although the process itself is gone.
    testsupport::runTask(parent.exit()->reaped.waitIgnoringCancellation());
    EXPECT_FALSE(parent.observedTerminationStatus());
    EXPECT_EQ(testsupport::runTask(parent.terminationStatus(CancellationToken())), TerminationStatus::exited(0));
    // The wait gave up on the open pipe before "late" was written, yet kept what had already
    // arrived and told the consumer that it was finished.
    EXPECT_EQ(output->data(), "early\n");
    EXPECT_TRUE(output->finishedConsuming().hasHappened());
}

TEST(SubprocessRunner, JudgesEndingsAndLimits)
{
    simulatortests::BufferLogger logged;
    try {
        testsupport::runTask(run(shell("echo bad input >&2; exit 3"), &launcher, SubprocessOutput::nullDevice(),
                             SubprocessOutput::toLoggerCapturingErrorMessage(logged.logger), SubprocessInput::closed(),
                             ExitPolicy::mustExitZero(), std::nullopt, nullptr, CancellationToken()));
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_TRUE(error.message().startsWith("Process "));
        // The captured error output is added after the colon, without its final newline. The start
        // and end are compared separately because the pid between them varies.
        EXPECT_TRUE(error.message().endsWith(" (/bin/sh) exited with code 3, which is not acceptable: bad input"))
            << error.message().toStdString();
    }
    try {
        // $$ is the shell's own pid. A death by signal is refused by a policy of exit codes,
        // whatever codes it lists.
        runText(shell("kill -9 $$"), ExitPolicy::mustExit({0, 1}));
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_TRUE(error.message().endsWith(" (/bin/sh) terminated with signal 9, which is not acceptable"));
    }
    qint32 timedOutPid = 0;
    try {
        // exec replaces the shell with sleep, so the pid in the message is that of the sleeping
        // process and no second process is left holding anything.
        runText(shell("exec sleep 30"), ExitPolicy::any(), SubprocessInput::closed(), 0.2);
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_EQ(error.kind(), SubprocessError::Kind::timedOut);
        EXPECT_TRUE(error.message().endsWith(" (/bin/sh) did not terminate within 0.2 seconds"));
        // Split at spaces, "Process 1234 (/bin/sh) ..." has 1234 as field 1. Text that is no
        // number gives 0, which the assertion below stops: kill with pid 0 addresses the caller's
        // own process group and would succeed.
        timedOutPid = error.message().section(u' ', 1, 1).toInt();
    }
    // Ended, not left behind.
    ASSERT_GT(timedOutPid, 0);
    EXPECT_FALSE(processExists(timedOutPid));
}

TEST(SubprocessRunner, StreamsChunksAndEndsTheProcessWhenTheConsumerFails)
{
    auto chunks = std::make_shared<QList<QByteArray>>();
    std::function<QCoro::Task<>(QByteArray)> collect = [chunks](QByteArray chunk) -> QCoro::Task<> {
        chunks->append(chunk);
        co_return;
    };
    const CompletedSubprocess streamed =
        testsupport::runTask(stream(shell("printf 0123456789"), &launcher, SubprocessOutput::string(), SubprocessInput::closed(),
                                ExitPolicy::mustExitZero(), 4, 1, nullptr, collect, CancellationToken()));
    EXPECT_EQ(streamed.terminationStatus, TerminationStatus::exited(0));
    QByteArray joined;
    for (const QByteArray& chunk : *chunks) {
        // 4 is an upper bound, not a fixed size. Ten bytes need at least three chunks, such as 4,
        // 4 and 2, but a read from a pipe may return less, so only the limit and the joined text
        // are checked.
        EXPECT_LE(chunk.size(), 4);
        joined += chunk;
    }
    EXPECT_EQ(joined, "0123456789");

    // As a coroutine, this fails when its task is awaited, after the first chunk has arrived.
    std::function<QCoro::Task<>(QByteArray)> refuse = [](QByteArray) -> QCoro::Task<> {
        throw std::runtime_error("refused");
        co_return;
    };
    // The child ignores SIGTERM and would go on for 30 seconds. The consumer's own exception has
    // to come out, not an error about how the child ended.
    EXPECT_THROW(testsupport::runTask(stream(shell("trap '' TERM; echo go; sleep 30"), &launcher, SubprocessOutput::nullDevice(),
                                         SubprocessInput::closed(), ExitPolicy::any(), 64, 0.1, nullptr, refuse,
                                         CancellationToken())),
                 std::runtime_error);
}

TEST(CompletedSubprocess, CheckExitedCleanlyNamesTheSignal)
{
    const CompletedSubprocess killed{"/usr/bin/lipo", 42, TerminationStatus::signalled(9), Happened(), Happened()};
    bool asked = false;
    try {
        // The callback turns an exit code into the caller's own error. A signal carries no exit
        // code, so the callback must not be asked, and the message uses the last part of the path,
        // lipo.
        killed.checkExitedCleanly(std::function<std::exception_ptr(qint32)>([&](qint32) {
            asked = true;
            return std::make_exception_ptr(std::runtime_error("code"));
        }));
        FAIL();
    } catch (const ProcessTerminationError& error) {
        EXPECT_EQ(error.message(), "Process 42 (lipo) exited with signal 9");
    }
    EXPECT_FALSE(asked);
}

TEST(SubprocessErrors, Texts)
{
    EXPECT_EQ(SubprocessError::timedOut(10, "/usr/bin/otool", 7).message(), "Process 7 (/usr/bin/otool) did not terminate within 10.0 seconds");
    // With no captured error text the message ends after "acceptable", without a colon.
    EXPECT_EQ(SubprocessError::unacceptableTermination(TerminationStatus::exited(2), ExitPolicy::mustExitZero(), "x", 1, QString()).message(),
              "Process 1 (x) exited with code 2, which is not acceptable");
    EXPECT_EQ(ProcessTerminationError::exitedWithCode(3, "tool", 4).message(), "Process 3 (tool) exited with code 4");
    EXPECT_EQ(SubprocessError::inputUnsupported("/bin/x").message(),
              "Cannot give /bin/x a standard input: its launcher provides no way of connecting one");
    // A status that could not be collected is no success for any policy.
    EXPECT_FALSE(ExitPolicy::any().accepts(TerminationStatus::unknown()));
    // An empty list accepts no code at all, not even 0.
    EXPECT_FALSE(ExitPolicy::mustExit({}).accepts(TerminationStatus::exited(0)));
    // In a wait status the low seven bits hold the signal and the next byte the exit code. 256 is
    // 1 shifted left by 8, so code 1.
    EXPECT_EQ(TerminationStatus::fromStatLoc(256), TerminationStatus::exited(1));
    // 137 is 128 + 9: the core dump flag is masked off and signal 9 remains.
    EXPECT_EQ(TerminationStatus::fromStatLoc(137), TerminationStatus::signalled(9));
    // Low bits of 127 mark a stopped process, not a signal, so this counts as an exit, and the
    // code byte above them is 0.
    EXPECT_EQ(TerminationStatus::fromStatLoc(127), TerminationStatus::exited(0));
}
