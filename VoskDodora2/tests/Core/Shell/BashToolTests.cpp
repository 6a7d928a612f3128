/*
 * Runs real commands in the foreground and compares their answers, from the ending and the output
 * to the analytics. One helper calls runForeground directly without confinement, and the other
 * builds a bash call, which also covers how parameters are read and that commands are confined by
 * default. Running times differ from run to run, so they are replaced by <time> before texts are
 * compared. Most checks also look at the folder or the processes, because the answer alone does
 * not show what a command really did.
 */
#include "Core/Shell/ForegroundCommand.h"
#include "Core/Shell/RunningTimes.h"
#include "Core/Shell/SandboxNote.h"
#include "Core/Shell/ProcessGroupMembers.h"
#include "Core/Shell/ShellOutput.h"
#include "Core/Shell/ShellSessions.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTimer>

namespace vosk::ShellSessions {
namespace {

using duzudevi::Json;

// The default limit is far longer than the short commands here need, so a timeout appears only
// where a test asks for one.
PackToolOutcome runUnconfined(const QString& command, const QString& folder, int timeout = 120,
                              duzudevi::CancellationToken cancellation = {})
{
    return testsupport::runTask(runForeground(command, folder, duzudevi::AgentScope(folder), timeout,
                                              Confinement::unconfined, cancellation));
}

// The chat id is handed over directly, so these calls do not depend on finding a chat by its
// invocation.
PackToolOutcome executeBash(Json parameters, const duzudevi::AgentScope& scope)
{
    duzudevi::AgentTool call;
    call.name = QStringLiteral("bash");
    call.parameters = std::move(parameters);
    call.invocationID = QStringLiteral("invocation");
    return testsupport::runTask(execute(call, QStringLiteral("bash-chat"), scope, {}));
}

// The values expected from runs without confinement. Only the exit code and the timeout differ
// between them, and the sandbox hint stays false whatever the command printed.
Json analytics(int exitCode, bool timedOut)
{
    return {{"exit_code", exitCode}, {"timed_out", timedOut}, {"unconfined", true}, {"network", false}, {"sandbox_hint", false}};
}

TEST(BashToolTests, answersTheEndingOutputAndRunningTime)
{
    const testsupport::TemporaryFolder folder;
    const PackToolOutcome printed = runUnconfined(QStringLiteral("echo hello"), folder.path());
    EXPECT_EQ(::shelltests::withoutRunningTimes(printed.message), QStringLiteral("Exit code 0.\n\nhello\n\nRan for <time>."));
    EXPECT_TRUE(printed.success);
    EXPECT_EQ(printed.analytics, analytics(0, false));

    // The text that would hint at the sandbox goes to /dev/null, so the answer says "(no output)"
    // and the failure comes from the exit code alone.
    const PackToolOutcome failed = runUnconfined(QStringLiteral("echo 'Operation not permitted' >/dev/null; exit 3"), folder.path());
    EXPECT_EQ(::shelltests::withoutRunningTimes(failed.message), QStringLiteral("Exit code 3.\n\n(no output)\n\nRan for <time>."));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.analytics, analytics(3, false));

    // An unconfined command never gets the sandbox note.
    const PackToolOutcome blocked = runUnconfined(QStringLiteral("echo 'Operation not permitted'; kill -SEGV $$"), folder.path());
    EXPECT_EQ(::shelltests::withoutRunningTimes(blocked.message),
              QStringLiteral("Ended by signal 11 (SIGSEGV).\n\nOperation not permitted\n\nRan for <time>."));
    // A signal is reported as 128 plus its number: 128 + 11 = 139 for SIGSEGV.
    EXPECT_EQ(blocked.analytics, analytics(139, false));
}

TEST(BashToolTests, timeoutStopsTheWholeGroup)
{
    const testsupport::TemporaryFolder folder;
    // The background sleep writes its process id to a file, so the test can follow a process other
    // than the shell. Both sleeps would go on for 600 s if the limit of 1 s did not stop them.
    const PackToolOutcome outcome = runUnconfined(QStringLiteral("sleep 600 & echo $! > child; sleep 600"), folder.path(), 1);
    EXPECT_EQ(::shelltests::withoutRunningTimes(outcome.message), QStringLiteral("Timed out after 1 s and was stopped, with everything it started.\n\n"
                                              "(no output)\n\nRan for <time>."));
    EXPECT_FALSE(outcome.success);
    // 143 is 128 + 15, an ending by SIGTERM.
    EXPECT_EQ(outcome.analytics, analytics(143, true));
    const pid_t child = folder.readFile(QStringLiteral("child")).trimmed().toInt();
    // The child has ended when its entry in /proc is gone. State Z counts too: a dead process
    // keeps its entry until its parent, or whoever inherits it, has collected it. In that file the
    // state follows the name in brackets, hence the search for ") Z ".
    EXPECT_TRUE(testsupport::waitUntil([child] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    }));
}

TEST(BashToolTests, runsInTheChatsFolderAfresh)
{
    const testsupport::TemporaryFolder parent;
    // The space and the apostrophe would break a command line that put the folder's path into
    // shell text without quoting it.
    const QString folder = parent.makeFolder(QStringLiteral("it's here"));
    QDir(folder).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(::shelltests::withoutRunningTimes(runUnconfined(QStringLiteral("cd sub && pwd"), folder).message),
              QStringLiteral("Exit code 0.\n\n") + folder + QStringLiteral("/sub\n\nRan for <time>."));
    // The "cd" of the run before has no effect here, since each command gets a new shell that
    // starts in the chat's folder.
    EXPECT_EQ(::shelltests::withoutRunningTimes(runUnconfined(QStringLiteral("pwd"), folder).message),
              QStringLiteral("Exit code 0.\n\n") + folder + QStringLiteral("\n\nRan for <time>."));
    // A folder that is gone: the command never runs elsewhere.
    const PackToolOutcome missing = runUnconfined(QStringLiteral("touch ran"), parent.filePath(QStringLiteral("gone")));
    // Changing to the missing folder fails before the command's own text runs. A "ran" file in the
    // parent would mean that the command had gone on somewhere else.
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("Exit code 1.\n\n"))) << missing.message.toStdString();
    EXPECT_FALSE(parent.exists(QStringLiteral("ran")));
}

TEST(BashToolTests, longOutputKeepsItsStartAndItsEnd)
{
    const testsupport::TemporaryFolder folder;
    // 40000 characters are printed, 15000 are kept at each end, and the marker stands for the
    // 10000 dropped between them. A command that prints no line break makes the expected text
    // exact.
    const PackToolOutcome outcome = runUnconfined(QStringLiteral("head -c 40000 /dev/zero | tr '\\0' x"), folder.path());
    EXPECT_EQ(::shelltests::withoutRunningTimes(outcome.message), QStringLiteral("Exit code 0.\n\n") + QString(15000, u'x') + ShellOutput::marker(10000)
                                   + QString(15000, u'x') + QStringLiteral("\n\nRan for <time>."));
}

TEST(BashToolTests, cancellingStopsTheCommandAndAnswersStopped)
{
    const testsupport::TemporaryFolder folder;
    duzudevi::CancellationToken cancellation;
    QTimer::singleShot(300, [cancellation] { cancellation.cancel(); });
    // Unless the cancellation stops it, the command outlives the hang guard.
    const PackToolOutcome outcome = runUnconfined(QStringLiteral("sleep 600"), folder.path(), 600, cancellation);
    // The whole outcome is compared: a cancelled command answers with this one word, without
    // output or running time.
    EXPECT_EQ(outcome, PackToolOutcome::failure(QStringLiteral("Stopped.")));
}

TEST(BashToolTests, confinedCommandWritesInTheChatsFolderButNotInItsProtectedEntries)
{
    const testsupport::TemporaryFolder folder;
    // The entry exists before the command is prepared, so the sandbox finds it and can protect it.
    folder.writeFile(QStringLiteral(".git/config"), "original\n");
    const duzudevi::AgentScope scope(folder.path());
    // Neither "unconfined" nor a network wish is given, so this runs with the default confinement.
    const PackToolOutcome written = executeBash({{"command", "echo made > made.txt && cat made.txt"}}, scope);
    EXPECT_EQ(::shelltests::withoutRunningTimes(written.message), QStringLiteral("Exit code 0.\n\nmade\n\nRan for <time>."));
    EXPECT_EQ(written.analytics["unconfined"], false);
    EXPECT_EQ(folder.readFile(QStringLiteral("made.txt")), QByteArray("made\n"));

    const PackToolOutcome refused = executeBash({{"command", "echo changed > .git/config"}}, scope);
    EXPECT_FALSE(refused.success);
    // The shell itself fails to open the file for writing, which gives exit code 1 and the
    // system's message for a read-only mount. That message in the output of a confined command is
    // followed by the sandbox note and sets the hint.
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Exit code 1.\n\n"))) << refused.message.toStdString();
    EXPECT_TRUE(refused.message.contains(QStringLiteral("Read-only file system")));
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("\n\n") + sandboxNote(Confinement::confined)));
    EXPECT_EQ(refused.analytics["sandbox_hint"], true);
    // The unchanged content is the real proof, since a failing command could still have emptied
    // the file.
    EXPECT_EQ(folder.readFile(QStringLiteral(".git/config")), QByteArray("original\n"));
}

TEST(BashToolTests, confinedCommandHasOnlyItsStandardDescriptors)
{
    const testsupport::TemporaryFolder folder;
    const PackToolOutcome listed =
        executeBash({{"command", "ls /proc/$$/fd"}}, duzudevi::AgentScope(folder.path()));
    // "$$" is the shell's process id. A descriptor passed on by the application or left from
    // setting up the sandbox would show as a further number.
    EXPECT_EQ(::shelltests::withoutRunningTimes(listed.message), QStringLiteral("Exit code 0.\n\n0\n1\n2\n\nRan for <time>."));
}

TEST(BashToolTests, refusesBadCallsBeforeStartingAnything)
{
    const testsupport::TemporaryFolder folder;
    const duzudevi::AgentScope scope(folder.path());
    // Blank text counts as no command. "2.9" is refused instead of being cut to 2, and the fourth
    // case shows that the timeout is also checked for background calls.
    const std::pair<Json, const char*> cases[] = {
        {{}, "command is required."},
        {{{"command", " \n "}}, "command is required."},
        {{{"command", "ls"}, {"timeout", "2.9"}}, "timeout must be a whole number of seconds."},
        {{{"command", "ls"}, {"timeout", Json::array()}, {"run_in_background", true}}, "timeout must be a whole number of seconds."},
        {{{"command", "ls"}, {"unconfined", true}},
         "reason is required with unconfined: why the command must write outside this chat's folders, for the user to read "
         "before they allow it."},
    };
    for (const auto& [parameters, message] : cases)
        EXPECT_EQ(executeBash(parameters, scope), PackToolOutcome::failure(QString::fromUtf8(message))) << parameters.dump();
    // A scope made without a folder gives the command no place to run, so a valid command is
    // refused as well.
    EXPECT_EQ(executeBash({{"command", "ls"}}, duzudevi::AgentScope()),
              PackToolOutcome::failure(QStringLiteral("This chat has no folder to run commands in.")));
}

TEST(BashToolTests, callOfAnUnknownChatRunsNothing)
{
    duzudevi::AgentTool call;
    call.name = QStringLiteral("bash");
    call.parameters = {{"command", "true"}};
    // Unlike execute, runShellTool is not given a chat and has to find it by this id, which no
    // chat has used.
    call.invocationID = QStringLiteral("nobody");
    EXPECT_EQ(testsupport::runTask(runShellTool(call, duzudevi::AgentScope(QStringLiteral("/tmp")), {})),
              PackToolOutcome::failure(QStringLiteral("The chat that made this call could not be found, so nothing was run.")));
}

} // namespace
} // namespace vosk::ShellSessions
