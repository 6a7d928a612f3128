/*
 * Drives the questions asked before a command may use the network or run outside the sandbox, from
 * asking to the stored answer. A test starts an asking task, which waits while its question is on
 * show in the shared AccessRequestStore, then answers, withdraws or cancels it and calls settle to
 * let the task go on. The task ends with no text when the command may go ahead, or else with a
 * refusal. Allow is saved in the chat's file, always allow in the project's, and a decline stands
 * in the store until it is forgotten. The last tests run the bash tool itself through
 * ShellSessions::execute.
 */
#include "Core/Shell/ShellPermissions.h"
#include "Core/Shell/HangGuard.h"
#include "Core/Shell/RunningTimes.h"
#include "Core/Shell/SandboxNote.h"
#include "Core/Shell/ShellSessions.h"

#include "Core/Approvals/MacApprovals.h"
#include "Core/Approvals/IntegrationApprovals.h"

#include "Support/AccessRequestStoreFixture.h"
#include "Support/TaskOutcome.h"

#include "RunTask.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vosk::testing {
namespace {

using Permission = std::shared_ptr<TaskOutcome<std::optional<QString>>>;

// Both refusal texts name the request by this phrase, so it has to match the shell tools' wording
// letter for letter.
const QString networkSubject = QStringLiteral("letting this chat's commands use the network");

// The person answers the shell tools' questions through the shared store;
// what they allowed lands in the chats' and projects' real files.
class ShellPermissionsTests : public AccessRequestStoreFixture {
protected:
    ShellPermissionsTests()
    {
        secondGardenChat = duzudevi::ChatStore::shared().createThread(garden()->id(), QStringLiteral("Other"))->id();
        sessions.setRunning(secondGardenChat, true);
        // Approvals are kept in memory for the whole process, so what an earlier test allowed
        // could otherwise count in this one.
        IntegrationApprovals::shared().resetForTesting();
        // The static ShellSessions calls reach the store through AccessRequestStore::shared(), so
        // the fixture's own store is put there. The move takes it out of the inherited member:
        // tests go through the pointer shared, which is set after the exchange.
        AccessRequestStore::setSharedForTesting(std::move(store));
        shared = &AccessRequestStore::shared();
    }
    ~ShellPermissionsTests() override
    {
        // This destructor runs before the base class is torn down, so the process-wide objects are
        // reset while the fixture's environment still exists. The pointer shared is not to be used
        // after this line.
        AccessRequestStore::setSharedForTesting(nullptr);
        IntegrationApprovals::shared().resetForTesting();
    }

    // Comes back with the task either finished, when no question was needed, or waiting for the
    // person, so a test can look at both right away.
    static Permission askNetwork(const QString& chatID, duzudevi::CancellationToken cancellation = {})
    {
        return started(ShellSessions::askNetwork(QStringLiteral("Installs the packages"), chatID, cancellation));
    }
    // Passes an empty token, so a question asked this way ends by an answer, a withdrawal or the
    // time limit, not by cancelling.
    static Permission askUnconfined(const QString& command, const QString& chatID, const QString& reason = QStringLiteral("Installs a tool"))
    {
        return started(ShellSessions::askUnconfined(command, reason, chatID, {}));
    }
    static bool hasNetwork(const QString& chatID) { return testsupport::runTask(ShellSessions::chatHasNetwork(chatID)); }

    // Whether the chat's question is on show, and for what.
    std::optional<Target> question(const QString& chatID) const
    {
        const std::optional<AccessRequest> request = shared->request(chatID);
        return request ? std::optional<Target>(request->target) : std::nullopt;
    }

    // read gives an empty string for a file that cannot be opened, so isEmpty on these two means
    // in the tests that no approval was saved.
    QString chatApprovals(const QString& chatID) const { return read("app/ZRChats/" + chatID + "/integration-approvals.json"); }
    QString gardenGrants() const { return read("app/ZRMeta/Garden/always-allowed.json"); }

    QString secondGardenChat;
    AccessRequestStore* shared = nullptr;

private:
    static Permission started(QCoro::Task<std::optional<QString>> task)
    {
        Permission permission = startTask(std::move(task));
        // Lets the task run up to its question or its end. Without this a test could look for the
        // question before it is on show.
        settle();
        return permission;
    }
    QString read(const QString& relative) const
    {
        QFile file(environment.temp.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// Answered none: the command may go ahead.
bool goesAhead(const Permission& permission)
{
    // The value is nested: the outer optional is filled once the task has ended with a result, the
    // inner one holds the refusal. A task that still waits or failed therefore does not count as
    // allowed.
    return permission->finished && permission->value && !permission->value->has_value();
}

PackToolOutcome refused(const QString& text, duzudevi::Json analytics)
{
    // Builds the whole outcome, so that a test compares text, failure and analytics in one step.
    PackToolOutcome outcome = PackToolOutcome::failure(text);
    outcome.analytics = std::move(analytics);
    return outcome;
}

// What the task gets whose question was just declined. A repeat of the same request gets
// declinedBeforeText instead, without a new question.
QString declinedText(const QString& subject)
{
    return QStringLiteral("The user did not allow ") + subject
        + QStringLiteral(". That stands until they write again: do not ask again before, and carry on without it or tell "
                         "them what it was for.");
}

QString declinedBeforeText(const QString& subject)
{
    return QStringLiteral("The user already turned down ") + subject
        + QStringLiteral(" in this chat, and that stands until they write again. Do not ask again; carry on without it.");
}

TEST_F(ShellPermissionsTests, AllowGivesTheNetworkToThatChatAloneAndIsSavedWithIt)
{
    EXPECT_FALSE(hasNetwork(gardenChat));
    const Permission asked = askNetwork(gardenChat);
    const Target network{Target::Network{QStringLiteral("Installs the packages")}};
    EXPECT_EQ(question(gardenChat), network);
    EXPECT_FALSE(asked->finished) << "waits for the person";
    shared->answer(gardenChat, true);
    settle();
    ASSERT_TRUE(asked->finished);
    EXPECT_TRUE(goesAhead(asked));

    // A plain Allow is written to the chat's file alone. The project's grants stay empty, so the
    // second chat of the same project still has no network.
    EXPECT_TRUE(chatApprovals(gardenChat).contains(QStringLiteral("\"network\""))) << chatApprovals(gardenChat).toStdString();
    EXPECT_TRUE(gardenGrants().isEmpty());
    EXPECT_TRUE(hasNetwork(gardenChat));
    EXPECT_FALSE(hasNetwork(secondGardenChat));
    // Read back from the chat's file, as after a restart.
    IntegrationApprovals::shared().resetForTesting();
    EXPECT_TRUE(hasNetwork(gardenChat));
}

TEST_F(ShellPermissionsTests, AlwaysAllowGivesTheNetworkToEveryChatOfTheProject)
{
    const Permission asked = askNetwork(gardenChat);
    shared->answerAlways(gardenChat);
    settle();
    EXPECT_TRUE(goesAhead(asked));
    // The grant lies in the project's file, so the second garden chat has the network without
    // asking, while looseChat, which is not in that project, has not.
    EXPECT_TRUE(gardenGrants().contains(QStringLiteral("network"))) << gardenGrants().toStdString();
    EXPECT_TRUE(hasNetwork(gardenChat));
    EXPECT_TRUE(hasNetwork(secondGardenChat));
    EXPECT_FALSE(hasNetwork(looseChat));
}

TEST_F(ShellPermissionsTests, AnUnconfinedCommandIsAllowedByItsExactTrimmedText)
{
    const Permission asked = askUnconfined(QStringLiteral("  brew install jq\n"), gardenChat);
    const Target asksForTrimmedCommand{Target::Command{QStringLiteral("brew install jq"), QStringLiteral("Installs a tool")}};
    EXPECT_EQ(question(gardenChat), asksForTrimmedCommand);
    shared->answer(gardenChat, true);
    settle();
    EXPECT_TRUE(goesAhead(asked));
    // The quote straight after jq ends the saved JSON string, so this also shows that the trailing
    // line feed was not stored.
    EXPECT_TRUE(chatApprovals(gardenChat).contains(QStringLiteral("command:brew install jq\"")));

    // The same command again: no question.
    const Permission again = askUnconfined(QStringLiteral("brew install jq"), gardenChat);
    EXPECT_TRUE(again->finished);
    EXPECT_TRUE(goesAhead(again));
    EXPECT_FALSE(question(gardenChat));

    // One character changed, or another chat: asked again.
    const Permission spaced = askUnconfined(QStringLiteral("brew install jq \n"), gardenChat);
    EXPECT_TRUE(spaced->finished) << "white space at the ends is no difference";
    const Permission other = askUnconfined(QStringLiteral("brew install jqx"), gardenChat);
    EXPECT_TRUE(question(gardenChat));
    // Ends a question that the test leaves unanswered, so that its task does not wait on into the
    // teardown.
    shared->withdraw(gardenChat);
    const Permission elsewhere = askUnconfined(QStringLiteral("brew install jq"), secondGardenChat);
    EXPECT_TRUE(question(secondGardenChat));
    shared->withdraw(secondGardenChat);
    settle();
}

TEST_F(ShellPermissionsTests, AlwaysAllowOfACommandCoversThatCommandInEveryChatOfTheProject)
{
    const Permission asked = askUnconfined(QStringLiteral("make install"), gardenChat);
    shared->answerAlways(gardenChat);
    settle();
    EXPECT_TRUE(goesAhead(asked));
    EXPECT_TRUE(gardenGrants().contains(QStringLiteral("make install"))) << gardenGrants().toStdString();
    // Always allow is saved with the project instead of the chat, not with both.
    EXPECT_TRUE(chatApprovals(gardenChat).isEmpty());

    const Permission elsewhere = askUnconfined(QStringLiteral("make install"), secondGardenChat);
    EXPECT_TRUE(elsewhere->finished);
    EXPECT_TRUE(goesAhead(elsewhere));
    EXPECT_FALSE(question(secondGardenChat));
    EXPECT_FALSE(hasNetwork(secondGardenChat)) << "an unconfined command grants no network";
}

TEST_F(ShellPermissionsTests, ADeclineStandsUntilThePersonWritesAndKeepsApartFromTheOtherQuestion)
{
    const Permission asked = askNetwork(gardenChat);
    shared->answer(gardenChat, false);
    settle();
    // The outer optional is filled because the task ended, the inner one because it ended with a
    // refusal. An allowed request would have an empty inner one.
    EXPECT_EQ(asked->value, std::optional<std::optional<QString>>(declinedText(networkSubject)));
    // Spells the sentence out once in full, as declinedText puts it together from parts.
    EXPECT_EQ(declinedText(networkSubject),
              QStringLiteral("The user did not allow letting this chat's commands use the network. That stands until they "
                             "write again: do not ask again before, and carry on without it or tell them what it was for."));

    const Permission again = askNetwork(gardenChat);
    EXPECT_TRUE(again->finished) << "answered without a question";
    EXPECT_FALSE(question(gardenChat));
    EXPECT_EQ(again->value, std::optional<std::optional<QString>>(declinedBeforeText(networkSubject)));

    // The unconfined question is another target; decline it with one reason, and another reason is declined too.
    const Permission unconfined = askUnconfined(QStringLiteral("npm i -g serve"), gardenChat);
    ASSERT_TRUE(question(gardenChat));
    shared->answer(gardenChat, false);
    settle();
    const QString subject = QStringLiteral("running `npm i -g serve` outside the sandbox");
    EXPECT_EQ(unconfined->value, std::optional<std::optional<QString>>(declinedText(subject)));
    // A decline is held against the command and not the reason: a new reason gets the earlier
    // refusal, while a different command, below, gets a new question.
    const Permission otherReason = askUnconfined(QStringLiteral("npm i -g serve"), gardenChat, QStringLiteral("Another"));
    EXPECT_EQ(otherReason->value, std::optional<std::optional<QString>>(declinedBeforeText(subject)));
    const Permission otherCommand = askUnconfined(QStringLiteral("npm i -g vite"), gardenChat);
    EXPECT_TRUE(question(gardenChat));
    shared->withdraw(gardenChat);
    settle();

    // Stands in for the person writing again, after which the same network request may be put to
    // them once more.
    shared->forgetDeclinedTargets(gardenChat);
    const Permission afterWriting = askNetwork(gardenChat);
    EXPECT_TRUE(question(gardenChat));
    shared->withdraw(gardenChat);
    settle();
    EXPECT_TRUE(chatApprovals(gardenChat).isEmpty());
}

TEST_F(ShellPermissionsTests, ALongDeclinedCommandIsNamedByItsSummary)
{
    const QString command = QString(70, u'a') + QStringLiteral("\nsecond line");
    const Permission asked = askUnconfined(command, looseChat);
    shared->answer(looseChat, false);
    settle();
    // Of the 70 letters 57 are kept; the ellipsis replaces the other 13 and the second line, so
    // the command's name in the refusal stays on one line.
    EXPECT_EQ(asked->value, std::optional<std::optional<QString>>(
                                declinedText(QStringLiteral("running `") + QString(57, u'a') + QStringLiteral("…` outside the sandbox"))));
}

TEST_F(ShellPermissionsTests, UnansweredWithdrawnAndBusyAreNotRememberedAndAllowNothing)
{
    const Permission unanswered = askNetwork(gardenChat);
    // The one sleep is the question's time limit. Running it out ends the wait at once instead of
    // after ten minutes.
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    sleeps.runOut(0);
    settle();
    EXPECT_EQ(unanswered->value,
              std::optional<std::optional<QString>>(QStringLiteral(
                  "The user did not answer within ten minutes, so nothing was done about letting this chat's commands use "
                  "the network. Ask again only if the user wants it.")));

    duzudevi::CancellationToken cancellation;
    const Permission withdrawn = askNetwork(gardenChat, cancellation);
    EXPECT_TRUE(question(gardenChat)) << "asked again: unanswered is not remembered";
    // The network question is still open, and a chat waits for one answer at a time, so this
    // request is turned away at once instead of being queued.
    const Permission busy = askUnconfined(QStringLiteral("make"), gardenChat);
    EXPECT_EQ(busy->value, std::optional<std::optional<QString>>(QStringLiteral(
                               "This chat is already waiting for the user to answer another request. Wait for that answer "
                               "before asking for anything else.")));
    // Cancelling also takes the question off the store, so the person is not left with one that no
    // task waits for.
    cancellation.cancel();
    settle();
    EXPECT_EQ(withdrawn->value, std::optional<std::optional<QString>>(QStringLiteral("Stopped.")));
    EXPECT_FALSE(question(gardenChat));

    const Permission afterwards = askUnconfined(QStringLiteral("make"), gardenChat);
    EXPECT_TRUE(question(gardenChat)) << "busy is not remembered";
    shared->withdraw(gardenChat);
    settle();
    const Permission networkAgain = askNetwork(gardenChat);
    EXPECT_TRUE(question(gardenChat)) << "withdrawn is not remembered";
    shared->withdraw(gardenChat);
    settle();
    // No answer, a withdrawal and a busy chat must leave no grant behind, neither in the chat's
    // file nor in the project's.
    EXPECT_TRUE(chatApprovals(gardenChat).isEmpty());
    EXPECT_TRUE(gardenGrants().isEmpty());
    EXPECT_FALSE(hasNetwork(gardenChat));
}

// The bash tool through the real sandbox: a confined command cannot reach a
// loopback server; asking for the network shows the question, and after
// Allow that command and every later one of the chat reach it.
TEST_F(ShellPermissionsTests, BashAsksForTheNetworkAndAfterAllowReachesALoopbackServer)
{
    // Without a port argument the system picks a free one, which the command below takes from
    // serverPort.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const duzudevi::AgentScope scope(garden()->path());
    // Bash opens /dev/tcp paths itself, so no network program is needed. The system completes a
    // connection for a listening socket before the server accepts it, so the command can end
    // without the test's help, and && prints reached only if the connection was opened.
    const std::string connect = QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && echo reached").arg(server.serverPort()).toStdString();
    // Hands back the running task, because a call that asks a question cannot end before the test
    // has answered it; finished is used where the end is wanted.
    const auto bash = [&](duzudevi::Json parameters) {
        duzudevi::AgentTool call;
        call.name = QStringLiteral("bash");
        call.parameters = std::move(parameters);
        call.invocationID = QUuid::createUuid().toString();
        return startTask(ShellSessions::execute(call, gardenChat, scope, {}));
    };

    const auto confined = finished(bash({{"command", connect}}));
    ASSERT_TRUE(confined->value) << confined->errorText();
    EXPECT_FALSE(confined->value->success);
    EXPECT_TRUE(confined->value->message.endsWith(QStringLiteral("\n\n") + ShellSessions::sandboxNote(ShellSessions::Confinement::confined)))
        << confined->value->message.toStdString();
    EXPECT_FALSE(question(gardenChat)) << "nothing asked without network";
    // Nothing signals that a connection stayed away, so the test gives it 200 ms in which none may
    // arrive.
    EXPECT_FALSE(server.waitForNewConnection(200));

    const auto withNetwork = bash({{"command", connect}, {"network", true}, {"reason", "Talks to the dev server"}});
    // The question comes up some time after the call has started, so it is waited for before its
    // target is compared.
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(gardenChat).has_value(); }));
    const Target network{Target::Network{QStringLiteral("Talks to the dev server")}};
    EXPECT_EQ(question(gardenChat), network);
    EXPECT_FALSE(withNetwork->finished) << "nothing runs before the answer";
    EXPECT_FALSE(server.hasPendingConnections());
    shared->answer(gardenChat, true);
    finished(withNetwork);
    ASSERT_TRUE(withNetwork->value) << withNetwork->errorText();
    // The duration differs from run to run, so it is replaced by a fixed word before the whole
    // message is compared.
    EXPECT_EQ(::shelltests::withoutRunningTimes(withNetwork->value->message), QStringLiteral("Exit code 0.\n\nreached\n\nRan for <time>."));
    EXPECT_EQ(withNetwork->value->analytics["network"], true);
    // The connection may have been accepted while the command ran. waitForNewConnection would then
    // wait for a further one, so the queue is looked at first.
    EXPECT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(::shelltests::hangGuardMilliseconds));
    // Empties the queue, or the check at the end would be met by this connection and not by the
    // later command's own.
    while (server.hasPendingConnections())
        delete server.nextPendingConnection();

    // Later commands of the chat have the network without asking.
    const auto later = finished(bash({{"command", connect}}));
    ASSERT_TRUE(later->value) << later->errorText();
    EXPECT_EQ(::shelltests::withoutRunningTimes(later->value->message), QStringLiteral("Exit code 0.\n\nreached\n\nRan for <time>."));
    EXPECT_FALSE(question(gardenChat));
    EXPECT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(::shelltests::hangGuardMilliseconds));
}

TEST_F(ShellPermissionsTests, BashRefusedOrStoppedWhileAskingRunsNothingAndSaysWhy)
{
    const QString scratchpad = environment.temp.filePath(QStringLiteral("chat/scratchpad"));
    // A scope without a project folder: the scratchpad takes its place, and the commands' relative
    // file names would land there.
    const duzudevi::AgentScope scope(std::nullopt, {}, scratchpad, false);
    const auto bash = [&](duzudevi::Json parameters, duzudevi::CancellationToken cancellation = {}) {
        duzudevi::AgentTool call;
        call.name = QStringLiteral("bash");
        call.parameters = std::move(parameters);
        call.invocationID = QUuid::createUuid().toString();
        return startTask(ShellSessions::execute(call, looseChat, scope, cancellation));
    };
    const duzudevi::Json refusedNetwork{{"network", true}, {"allowed", false}};

    // The flag is given as text here and still counts as true, as it does in boolArgument.
    const auto declined = bash({{"command", "touch ran-with-network"}, {"network", "true"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(looseChat).has_value(); }));
    const Target withoutReason{Target::Network{QString()}};
    EXPECT_EQ(question(looseChat), withoutReason) << "asked with an empty reason";
    shared->answer(looseChat, false);
    finished(declined);
    ASSERT_TRUE(declined->value);
    // Besides the refusal text, the analytics must name what was asked for and that it was not
    // allowed.
    EXPECT_EQ(*declined->value, refused(declinedText(networkSubject), refusedNetwork));

    // Both asked for: only the unconfined question, and a stop withdraws it.
    duzudevi::CancellationToken cancellation;
    // With both flags set, the question is about the command, and the refusal's analytics name
    // unconfined without network.
    const auto stopped = bash({{"command", "touch ran-unconfined"}, {"unconfined", true}, {"network", true},
                               {"reason", "Writes outside"}}, cancellation);
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(looseChat).has_value(); }));
    const Target unconfined{Target::Command{QStringLiteral("touch ran-unconfined"), QStringLiteral("Writes outside")}};
    EXPECT_EQ(question(looseChat), unconfined);
    cancellation.cancel();
    finished(stopped);
    ASSERT_TRUE(stopped->value);
    const duzudevi::Json refusedUnconfined{{"unconfined", true}, {"allowed", false}};
    EXPECT_EQ(*stopped->value, refused(QStringLiteral("Stopped."), refusedUnconfined));

    // The scratchpad is made for the chat, and nothing ran in it.
    EXPECT_TRUE(QFileInfo(scratchpad).isDir());
    // Either touch would have left its file here, so an empty folder shows that neither command
    // ran.
    EXPECT_EQ(QDir(scratchpad).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// After Allow, that exact command runs without the sandbox and writes where
// a confined command cannot; asked again in the chat, it runs without a question.
TEST_F(ShellPermissionsTests, BashRunsAnAllowedCommandWithoutTheSandbox)
{
    // Outside the chat's folders and the temporary ones (/tmp and $TMPDIR),
    // wherever the build lies.
    const QTemporaryDir outside(QStringLiteral("/var/tmp/tarnwick-shell-permissions-XXXXXX"));
    // Stops here if the folder could not be made: its path would be empty, and the unconfined
    // command would write to /made.txt.
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.path();
    const duzudevi::AgentScope scope(garden()->path());
    // >> adds one line per run, so the file's content counts the runs that got through.
    const std::string command = QStringLiteral("echo made >> '%1/made.txt'").arg(target).toStdString();
    const auto bash = [&](duzudevi::Json parameters) {
        duzudevi::AgentTool call;
        call.name = QStringLiteral("bash");
        call.parameters = std::move(parameters);
        call.invocationID = QUuid::createUuid().toString();
        return startTask(ShellSessions::execute(call, gardenChat, scope, {}));
    };

    // The same command is first run confined. It must fail and leave no file, or the later success
    // would prove nothing about Allow.
    const auto confined = finished(bash({{"command", command}}));
    ASSERT_TRUE(confined->value) << confined->errorText();
    EXPECT_FALSE(confined->value->success) << confined->value->message.toStdString();
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/made.txt")));

    const auto allowed = bash({{"command", command}, {"unconfined", true}, {"reason", "Writes outside the chat"}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(gardenChat).has_value(); }));
    shared->answer(gardenChat, true);
    finished(allowed);
    ASSERT_TRUE(allowed->value) << allowed->errorText();
    EXPECT_EQ(::shelltests::withoutRunningTimes(allowed->value->message), QStringLiteral("Exit code 0.\n\n(no output)\n\nRan for <time>."));
    EXPECT_EQ(allowed->value->analytics["unconfined"], true);

    // The reason differs from the allowed one, but the approval is for the command's text, so no
    // question comes up and the call can be waited for directly.
    const auto again = finished(bash({{"command", command}, {"unconfined", true}, {"reason", "Once more"}}));
    ASSERT_TRUE(again->value) << again->errorText();
    EXPECT_TRUE(again->value->success);
    EXPECT_FALSE(question(gardenChat));
    QFile made(target + QStringLiteral("/made.txt"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // One line comes from the allowed run and one from the repeat. A third would mean that the
    // confined run had written as well.
    EXPECT_EQ(made.readAll(), QByteArray("made\nmade\n"));
}

} // namespace
} // namespace vosk::testing
