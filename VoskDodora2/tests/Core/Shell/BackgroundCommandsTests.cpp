/*
 * Starts real shell commands in the background for one chat and checks the answers, the registry's
 * record and the processes themselves. The start helper calls the background start directly, so a
 * test picks the confinement, while executeCall goes in through the bash tool's parameters. Later
 * checks and stops go through backgroundProcess with the same chat id, which is how they find what
 * was started. Process numbers count up from 1 within a test, because each test has a new chat.
 */
#include "Core/Shell/BackgroundCommands.h"
#include "Core/Shell/RunningTimes.h"
#include "Core/Shell/ProcessGroupMembers.h"
#include "Core/Shell/ShellSessions.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

namespace vosk::ShellSessions {
namespace {

using duzudevi::Json;

// Each test has chats of its own in the application's registry, ended after.
class BackgroundCommandsTest : public ::testing::Test {
protected:
    // The destructor's body runs before the members are destroyed, so the processes are ended
    // while their folder and the chat id still exist.
    ~BackgroundCommandsTest() override { Registry::shared().endChatProcesses(chat); }

    // The call id has a default, so two starts in one test count as the same call unless one of
    // them passes another id.
    PackToolOutcome start(const QString& command, Confinement confinement, const QString& callID = QStringLiteral("call-1"),
                          duzudevi::CancellationToken cancellation = {})
    {
        return testsupport::runTask(startInBackground(command, folder.path(), duzudevi::AgentScope(folder.path()),
                                                      confinement, chat, callID, cancellation));
    }

    // The parameters go in as a model would send them, so reading and refusing them is part of
    // what is tested.
    PackToolOutcome check(Json parameters)
    {
        return testsupport::runTask(backgroundProcess(std::move(parameters), chat, {}));
    }

    PackToolOutcome executeCall(Json parameters)
    {
        duzudevi::AgentTool call;
        call.name = QStringLiteral("bash");
        call.parameters = std::move(parameters);
        call.invocationID = QStringLiteral("invocation");
        return testsupport::runTask(execute(call, chat, duzudevi::AgentScope(folder.path()), {}));
    }

    // Members of a group can take a moment to disappear after the shell has ended, so this waits
    // for an empty group instead of looking once.
    static bool groupIsGone(pid_t group)
    {
        return testsupport::waitUntil([group] { return processGroupMembers(group, 8).empty(); });
    }

    testsupport::TemporaryFolder folder;
    const QString chat = QUuid::createUuid().toString();
};

// A server that listens after half a second and cleans up on SIGTERM.
const QString server = QStringLiteral(
    "trap 'echo cleaned up; exit 7' TERM\n"
    "python3 -c \"import socket,time\n"
    "time.sleep(0.5); s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
    "print('serving', s.getsockname()[1], flush=True); time.sleep(60)\" &\n"
    "wait");

TEST_F(BackgroundCommandsTest, serverInTheSandboxIsFoundListeningCheckedAndStoppedThroughItsHandlers)
{
    // The answer names the port: the server was found listening, not given
    // up on after 15 s.
    const PackToolOutcome started = start(server, Confinement::network);
    // Binding to port 0 lets the system choose a free port, so the expected texts are built from
    // the port that the server printed.
    const QRegularExpressionMatch serving = QRegularExpression(QStringLiteral("serving (\\d+)")).match(started.message);
    ASSERT_TRUE(serving.hasMatch()) << started.message.toStdString();
    const QString port = serving.captured(1);
    EXPECT_EQ(started.message,
              QStringLiteral("Started in the background as process 1.\nIt listens on port ") + port
                  + QStringLiteral(", at http://localhost:") + port
                  + QStringLiteral(". inspect_website can open it there.\n\nWhat it printed so far:\n\nserving ") + port
                  + QStringLiteral("\n\nbackground_process with id 1 shows what it prints next (output) or stops it (stop)."));
    EXPECT_TRUE(started.success);
    // Confinement::network shows up as two values: still confined, but with network access.
    EXPECT_EQ(started.analytics, Json({{"background", true}, {"unconfined", false}, {"network", true}, {"listening", true},
                                       {"ended", false}, {"sandbox_hint", false}}));

    // Spaces and capitals around the action and an id given as text are accepted. The analytics
    // below carry the plain form, "output".
    const PackToolOutcome output = check({{"action", " Output "}, {"id", "1"}});
    // The running time between the two parts varies, so only the start and the end of the message
    // are compared. The "serving" line was already in the start's answer and must not come again.
    EXPECT_TRUE(output.message.startsWith(QStringLiteral("Process 1, `") + server + QStringLiteral("`, has been running for ")));
    EXPECT_TRUE(output.message.endsWith(QStringLiteral(".\nIt listens on port ") + port + QStringLiteral(", at http://localhost:")
                                        + port + QStringLiteral(". inspect_website can open it there.\n\nNothing printed since the last check.")));
    EXPECT_EQ(output.analytics, Json({{"action", "output"}, {"running", true}, {"listening", true}}));

    // The shell's process id also names its process group. It is read before the stop, so that the
    // group can still be looked for afterwards.
    const pid_t group = Registry::shared().background(chat, 1)->process->pid();
    const PackToolOutcome stopped = check({{"action", "stop"}, {"id", 1}});
    EXPECT_TRUE(stopped.message.startsWith(QStringLiteral("Process 1, `") + server + QStringLiteral("`, ran for ")));
    EXPECT_TRUE(stopped.message.endsWith(QStringLiteral(". It was stopped, with everything it started.\n\n"
                                                        "Printed since the last check:\n\ncleaned up")))
        << stopped.message.toStdString();
    EXPECT_TRUE(stopped.success);
    EXPECT_EQ(stopped.analytics, Json({{"action", "stop"}, {"running", false}, {"listening", false}}));
    // The trap catches SIGTERM and exits with 7, so the ending is an exit code and not a signal. A
    // stop that killed the shell outright would give neither the 7 nor the "cleaned up" line.
    EXPECT_EQ(Registry::shared().backgroundReport(chat, 1)->ending, ShellProcessEnding::exited(7));
    // The shell's trap does not end the Python child, which would sleep for 60 s. An empty group
    // shows that the stop reached the child as well.
    EXPECT_TRUE(groupIsGone(group));
}

TEST_F(BackgroundCommandsTest, commandThatFailsAtOnceAnswersAtOnce)
{
    const PackToolOutcome failed = start(QStringLiteral("exit 1"), Confinement::unconfined);
    // The helper puts <time> in place of measured times, which lets the rest of the message be
    // compared exactly.
    EXPECT_EQ(::shelltests::withoutRunningTimes(failed.message), QStringLiteral("Process 1 ended within <time>. It exited with code 1. Nothing of it runs in the "
                                             "background.\n\nIt has printed nothing yet."));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.analytics["ended"], true);

    // A stop of a process that ended by itself answers with its own ending.
    const PackToolOutcome confined = executeCall({{"command", "echo hi"}, {"run_in_background", true}});
    // The ended process 1 keeps its number, so this one becomes 2. The call gave no confinement,
    // so this is also the way in through the bash tool's own defaults.
    EXPECT_EQ(::shelltests::withoutRunningTimes(confined.message), QStringLiteral("Process 2 ended within <time>. It exited with code 0. Nothing of it runs in the "
                                               "background.\n\nWhat it printed so far:\n\nhi"));
    EXPECT_TRUE(confined.success);
    // The start's answer already showed "hi", so the stop has nothing new to print.
    const PackToolOutcome stopped = check({{"action", "stop"}, {"id", 2}});
    EXPECT_TRUE(stopped.message.endsWith(QStringLiteral(". It exited with code 0.\n\nNothing printed since the last check.")));
    EXPECT_TRUE(stopped.success);
}

TEST_F(BackgroundCommandsTest, sameCallStartsNothingNewWhileItRuns)
{
    start(server, Confinement::unconfined);
    // Both starts use the default "call-1". The second is answered with the process of the first,
    // and no process 2 may appear in the registry.
    const PackToolOutcome again = start(server, Confinement::unconfined);
    EXPECT_TRUE(again.message.startsWith(QStringLiteral(
        "This call had already started process 1, which has been running in the background for ")))
        << again.message.toStdString();
    EXPECT_FALSE(Registry::shared().background(chat, 2));
    // A watcher that never listens: the call answers after 15 seconds.
    const PackToolOutcome watcher = start(QStringLiteral("sleep 30"), Confinement::unconfined, QStringLiteral("call-2"));
    EXPECT_EQ(::shelltests::withoutRunningTimes(watcher.message),
              QStringLiteral("Started in the background as process 2.\nAfter <time> it runs and does not listen on a port yet.\n\n"
                             "It has printed nothing yet.\n\nbackground_process with id 2 shows what it prints next (output) or "
                             "stops it (stop)."));
}

TEST_F(BackgroundCommandsTest, checksReadOnlyWhatCameSinceTheLastOne)
{
    // It listens at once, so the start answers at once; "two" comes once the test lets it.
    start(QStringLiteral("echo one; python3 -c \"import os,socket,time\n"
                         "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                         "while not os.path.exists('go'): time.sleep(0.05)\n"
                         "print('two', flush=True); time.sleep(60)\""),
          Confinement::unconfined);
    // "one" was printed before the server began to listen, so the start's answer has already used
    // it up and this check finds nothing.
    EXPECT_TRUE(check({{"action", "output"}, {"id", 1}}).message.endsWith(QStringLiteral("\n\nNothing printed since the last check.")));
    // The Python loop looks for this file every 0.05 s and prints "two" once it is there. The
    // sleep after that keeps the process running for the last check.
    folder.writeFile(QStringLiteral("go"), {});
    // Waits until the text has arrived in the sink. Checking straight after writing the file would
    // race with the process.
    ASSERT_TRUE(testsupport::waitUntil([&] { return Registry::shared().background(chat, 1)->sink->text().contains("two"); }));
    // The heading directly followed by "two" shows that "one" is not repeated.
    EXPECT_TRUE(check({{"action", "output"}, {"id", 1}}).message.endsWith(QStringLiteral("\n\nPrinted since the last check:\n\ntwo")));
}

TEST_F(BackgroundCommandsTest, refusesUnclearChecks)
{
    // The second case has both values wrong and expects the message about the action, so the
    // action is judged before the id. The last id is well formed, but this chat has started
    // nothing.
    const std::pair<Json, const char*> cases[] = {
        {{{"action", "kill"}, {"id", 1}}, "action must be output or stop."},
        {{{"action", 3}, {"id", "x"}}, "action must be output or stop."},
        {{{"action", "output"}, {"id", "abc"}}, "id must be the process id that bash's run_in_background call returned."},
        {{{"action", "stop"}, {"id", 99}},
         "This chat has no background process 99 since the app last started: background processes end when the app quits."},
    };
    for (const auto& [parameters, message] : cases)
        EXPECT_EQ(check(parameters), PackToolOutcome::failure(QString::fromUtf8(message))) << parameters.dump();
}

TEST_F(BackgroundCommandsTest, cancellingTheStartStopsTheProcess)
{
    duzudevi::CancellationToken cancellation;
    // The command never listens, so at 300 ms the start is still waiting for a port and the
    // cancellation falls into that wait. The lambda holds a copy of the token, and cancelling the
    // copy has to reach the one passed to the start.
    QTimer::singleShot(300, [cancellation] { cancellation.cancel(); });
    const PackToolOutcome outcome = start(QStringLiteral("sleep 30"), Confinement::unconfined, QStringLiteral("call-1"), cancellation);
    EXPECT_EQ(outcome, PackToolOutcome::failure(QStringLiteral("Stopped.")));
    // The cancelled call gave no process number, but the process was already registered as 1. Its
    // report stays readable after the end and carries the note of a stop.
    const std::optional<Report> report = Registry::shared().backgroundReport(chat, 1);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->endNote, Registry::stoppedNote);
}

} // namespace
} // namespace vosk::ShellSessions
