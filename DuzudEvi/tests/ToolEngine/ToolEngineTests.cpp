/*
 * Sends batches of tool calls through VidivToolManager and checks the answers, their order, the
 * log trail and the conditions a call must meet: a project, no pending cancel, no change to the
 * app's own data, approval for outside writes and a free claim on the project's files. Tests that
 * need just the finished batch use a blocking helper, while the two that hold a tree claim call
 * executeTools directly because they must act while the batch is under way. The fixture shares its
 * logger and scripted approval with the engine, so a test can read afterwards what was logged and
 * asked. File claims live in one shared coordinator, and a claim taken by a test must be released
 * before its batch can finish.
 */
#include "CapturingLogger.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"
#include "ToolBatchRunner.h"

#include "Configuration/Vidiv.h"
#include "Settings/UserDefaults.h"
#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::runToolBatch;

namespace {

// Compared as a whole. Where a test expects a different message, the call got past the project
// check, whatever the tool itself then answered.
const QString projectSentence = QStringLiteral(
    "This chat is not in a project yet, and this needs one. The app's section on projects says how a chat gets one.");

// Without an invocation ID each call gets a fresh UUID, so two calls built from equal arguments
// are still distinct. A test that has to name the same call twice keeps the AgentTool and copies
// it.
AgentTool toolCall(const char* name, Json parameters, std::optional<QString> toolUseId = std::nullopt,
                   QString invocationID = {})
{
    AgentTool call;
    call.name = QString::fromUtf8(name);
    call.parameters = std::move(parameters);
    call.toolUseId = std::move(toolUseId);
    call.invocationID = invocationID.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : invocationID;
    return call;
}

// Answers each folder from a script and remembers what it was asked.
class ScriptedApproval final : public OutsideWriteApproval {
public:
    // A folder without an entry in refusals is approved: no value means yes, a text is the refusal
    // handed back as the call's answer. The coroutine never suspends on an await while it holds
    // the lock.
    QCoro::Task<std::optional<QString>> approve(QString folder, AgentTool, AgentScope) override
    {
        std::lock_guard lock(mutex);
        asked.append(folder);
        const auto answer = refusals.find(folder);
        co_return answer == refusals.end() ? std::nullopt : std::optional<QString>(answer->second);
    }

    // Returns a copy made under the lock, so the caller's list does not change if approve appends
    // to the original.
    QStringList askedFolders()
    {
        std::lock_guard lock(mutex);
        return asked;
    }

    // Guards asked and refusals inside approve. Tests change both directly without it, which they
    // do only while no batch is running.
    std::mutex mutex;
    QStringList asked;
    std::map<QString, QString> refusals;
};

class ToolEngine : public ::testing::Test {
protected:
    // "elsewhere" is a sibling of the project folder "orbit", so paths in it lie outside the
    // project but still inside the temporary folder.
    ToolEngine()
    {
        root = folder.makeFolder(QStringLiteral("orbit"));
        outside = folder.makeFolder(QStringLiteral("elsewhere"));
        folder.writeFile(QStringLiteral("orbit/notes.txt"), "one\ntwo\n");
    }

    AgentScope project() const { return AgentScope(root); }
    // Same root as project(), but the last argument opens paths outside it. Writes there then
    // depend on the approval, which the tests below exercise.
    AgentScope everywhere() const { return AgentScope(root, {}, std::nullopt, true); }

    // Drops the reported positions and the completing thread; a test that needs those calls
    // runToolBatch itself.
    std::vector<ToolExecutionResult> run(std::vector<AgentTool> calls, const AgentScope& scope)
    {
        return runToolBatch(engine, std::move(calls), scope).results;
    }

    testsupport::TemporaryFolder folder;
    QString root;
    QString outside;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
    std::shared_ptr<ScriptedApproval> approval = std::make_shared<ScriptedApproval>();
    // Has to come after logger and approval, because members are initialised in declaration order
    // and this one is built from both.
    VidivToolManager engine{logger, approval};
};

} // namespace

TEST_F(ToolEngine, AnEmptyBatchCompletesOnTheMainThreadWithNothing)
{
    // Even with nothing to run, the completion must be called, or a caller would wait for ever.
    const testsupport::ToolBatchRun batch = runToolBatch(engine, {}, project());
    EXPECT_TRUE(batch.results.empty());
    EXPECT_TRUE(batch.completedOnCallingThread);
    ASSERT_FALSE(logger->breadcrumbs().isEmpty());
    EXPECT_EQ(logger->breadcrumbs().first().message, QStringLiteral("executeTools called with 0 tools"));
    EXPECT_EQ(logger->breadcrumbs().first().category, QStringLiteral("tool_manager"));
}

TEST_F(ToolEngine, EveryCallIsAnsweredAndReportedInOrder)
{
    // The unknown tool sits in the middle on purpose of the order check: its failure must take
    // position 1 and leave the third call to run.
    const testsupport::ToolBatchRun batch = runToolBatch(
        engine,
        {toolCall("ask_user", Json{{"questions", Json::array({Json{{"question", "Ready?"}}})}}, QStringLiteral("a")),
         toolCall("no_such_tool", Json::object(), QStringLiteral("b")),
         toolCall("compact_context", Json::object(), QStringLiteral("c"))},
        project());
    ASSERT_EQ(batch.results.size(), 3u);
    // Positions count from 0, whereas the log trail below counts the same calls from 1.
    EXPECT_EQ(batch.reportedPositions, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(batch.results[0].message, QStringLiteral("1 question(s) will be shown to user"));
    EXPECT_EQ(batch.results[1].message, QStringLiteral("Unknown tool: no_such_tool"));
    EXPECT_FALSE(batch.results[1].success);
    EXPECT_EQ(batch.results[2].message,
              QStringLiteral("The conversation will be compacted before your next round: everything so far is replaced "
                             "by a summary of it. Finish this round's work; the summary carries the state across."));
    // The IDs were given as a, b and c, so index 0 must carry "a" and index 2 must carry "c".
    for (size_t index = 0; index < 3; ++index)
        EXPECT_EQ(batch.results[index].toolUseId, QString(QChar(u'a' + int(index))));

    QStringList trail;
    for (const testsupport::CapturedBreadcrumb& crumb : logger->breadcrumbs())
        trail.append(crumb.message);
    EXPECT_EQ(trail, (QStringList{QStringLiteral("executeTools called with 3 tools"),
                                  QStringLiteral("Executing tool 1/3: ask_user"),
                                  QStringLiteral("Tool ask_user finished: success=true"),
                                  QStringLiteral("Executing tool 2/3: no_such_tool"),
                                  QStringLiteral("Tool no_such_tool finished: success=false"),
                                  QStringLiteral("Executing tool 3/3: compact_context"),
                                  QStringLiteral("Tool compact_context finished: success=true")}));
    // A batch of three calls leaves one such event, so its number does not follow the number of
    // calls.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("run_tool")).size(), 1);
}

TEST_F(ToolEngine, ARepeatedToolUseIdIsSkippedAtItsOwnPosition)
{
    // Calls two and three have equal parameters and no ID, and both run: repeats are recognised by
    // ID and not by content. The fourth shares "same" with the first and is skipped although its
    // parameters differ.
    const Json question{{"questions", Json::array({Json{{"question", "Q?"}}})}};
    const std::vector<ToolExecutionResult> results = run(
        {toolCall("ask_user", question, QStringLiteral("same")), toolCall("ask_user", question),
         toolCall("ask_user", question), toolCall("ask_user", Json::object(), QStringLiteral("same"))},
        project());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[1].message, QStringLiteral("1 question(s) will be shown to user"));
    EXPECT_EQ(results[2].message, QStringLiteral("1 question(s) will be shown to user"));
    // A skipped call counts as a success and keeps its slot, so result 3 still belongs to call 3.
    EXPECT_TRUE(results[3].success);
    EXPECT_EQ(results[3].message, QStringLiteral("Skipped duplicate tool_use id same"));
}

TEST_F(ToolEngine, ProjectlessChatsRunOnlyWhatNeedsNoProject)
{
    // Only the path is named here and nothing creates the folder, so its existence later on shows
    // that the engine made it.
    const QString scratchpad = folder.path() + QStringLiteral("/chat/scratchpad");
    const AgentScope scratchOnly(std::nullopt, {}, scratchpad, false);
    // The need for a project depends on the tool and sometimes on its parameters: github_repo
    // passes with "list" and is refused with "view". read_file passes because the scope has a
    // scratchpad to work in.
    const std::vector<ToolExecutionResult> results =
        run({toolCall("git_status", Json::object()), toolCall("read_file", Json{{"file_path", "notes.txt"}}),
             toolCall("github_repo", Json{{"action", "list"}}), toolCall("github_repo", Json{{"action", "view"}}),
             toolCall("ask_user", Json{{"questions", Json::array({Json{{"question", "Q?"}}})}})},
            scratchOnly);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].message, projectSentence);
    // notes.txt was written to the project folder and not to the scratchpad, so the read may fail
    // for its own reasons. What counts is that it was not refused for lack of a project.
    EXPECT_NE(results[1].message, projectSentence);
    EXPECT_TRUE(QDir(scratchpad).exists()) << "the scratchpad is made before a file tool runs";
    EXPECT_NE(results[2].message, projectSentence);
    EXPECT_EQ(results[3].message, projectSentence);
    EXPECT_TRUE(results[4].success);

    // With neither project nor scratchpad the same read has no folder to work in and gets the
    // project sentence.
    const std::vector<ToolExecutionResult> withoutScratchpad =
        run({toolCall("read_file", Json{{"file_path", "notes.txt"}})}, AgentScope::none());
    EXPECT_EQ(withoutScratchpad[0].message, projectSentence);
}

TEST_F(ToolEngine, ACancelBeforeACancellableCallStartsStopsItAndNothingElse)
{
    // Kept in variables because copies carry the same IDs, so cancel and both batches speak of the
    // same call.
    AgentTool push = toolCall("git_push", Json::object(), QStringLiteral("p"));
    AgentTool read = toolCall("read_file", Json{{"file_path", "notes.txt"}}, QStringLiteral("r"));
    // Both calls are named before any batch exists. The engine must remember the cancel for
    // git_push and let read_file run, since a read is not cancellable.
    engine.cancel({push, read});
    const std::vector<ToolExecutionResult> results = run({read, push}, project());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_NE(results[0].message, QStringLiteral("Stopped."));
    EXPECT_FALSE(results[1].success);
    EXPECT_EQ(results[1].message, QStringLiteral("Stopped."));

    // The cancellation was used up: the same call runs when sent again.
    const std::vector<ToolExecutionResult> again = run({push}, project());
    EXPECT_NE(again[0].message, QStringLiteral("Stopped."));
}

namespace {

// Whether one call comes to wait for the project's claim.
bool aCallWaitsForTheClaim(const QString& key)
{
    // The call reaches the coordinator at its own pace, hence the polling. There may be no
    // snapshot for a key, so it is tested before it is dereferenced.
    return testsupport::waitUntil([&key] {
        const auto snapshot = ProjectFileCoordinator::shared().snapshot(key);
        return snapshot && snapshot->waiting.size() == 1u;
    });
}

} // namespace

TEST_F(ToolEngine, AFileToolWaitsForAConflictingClaimAndGivesItsOwnBack)
{
    ProjectFileCoordinator& coordinator = ProjectFileCoordinator::shared();
    const QString key = ProjectFileCoordinator::projectKey(root);
    // A claim on the whole tree conflicts with the read. Holding it through a pointer lets the
    // test release it midway with reset().
    auto tree = std::make_unique<ProjectFileCoordinator::HeldClaim>(
        coordinator.acquireBlocking(ProjectFileCoordinator::Claim::tree(), key));

    bool completed = false;
    std::vector<ToolExecutionResult> results;
    // Fills results before it raises completed, because the test reads results as soon as it sees
    // the flag. Both are captured by reference, so the test has to stay in scope until the batch
    // is over.
    ToolManagerProtocol::BatchCompletion completion = [&](ToolBatchOutcome outcome) {
        results = std::get<std::vector<ToolExecutionResult>>(std::move(outcome));
        completed = true;
    };
    // The file does not exist, so the call ends in a failure, and the last check shows that its
    // claim is given back in that case too.
    engine.executeTools({toolCall("read_file", Json{{"file_path", "missing.txt"}})}, project(), completion);
    ASSERT_TRUE(aCallWaitsForTheClaim(key));
    // This check means something only after the call is known to be queued; earlier, it would pass
    // just because nothing had started.
    EXPECT_FALSE(completed) << "the read waits while the whole tree is claimed";

    tree.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return completed; }));
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(coordinator.snapshot(key)) << "a finished call holds nothing, whatever its result";
}

TEST_F(ToolEngine, WritesOutsideTheChatsFoldersAskOncePerFolderInOrder)
{
    const QString other = folder.makeFolder(QStringLiteral("other"));
    approval->refusals[other] = QStringLiteral("The user said no.");
    // "copy" is the string "true" here and not a JSON boolean, so the call is handled as a move,
    // which changes the source's folder as well.
    const Json copyAsText{{"source_path", (outside + QStringLiteral("/a.txt")).toStdString()},
                          {"destination_path", (other + QStringLiteral("/b.txt")).toStdString()},
                          {"copy", "true"}};
    const std::vector<ToolExecutionResult> results =
        run({toolCall("move_file", copyAsText),
             toolCall("create_file", Json{{"file_path", (outside + QStringLiteral("/x.txt")).toStdString()},
                                          {"content", "x"}}),
             toolCall("create_file", Json{{"file_path", "inside.txt"}, {"content", "y"}})},
            everywhere());
    ASSERT_EQ(results.size(), 3u);
    // A "copy" that is no boolean moves: both sides change, the source's folder is asked first.
    EXPECT_EQ(results[0].message, QStringLiteral("The user said no."));
    EXPECT_FALSE(results[0].success);
    // The move asks for outside (allowed) and then other (refused). The first create_file asks for
    // outside again, so a yes is not carried over to the next call, and inside.txt needs no
    // question.
    EXPECT_EQ(approval->askedFolders(), (QStringList{outside, other, outside}));

    approval->asked.clear();
    approval->refusals.clear();
    // Now the source's folder is the refused one, so the question about other must never come up.
    approval->refusals[outside] = QStringLiteral("Not there.");
    const std::vector<ToolExecutionResult> refusedFirst = run({toolCall("move_file", copyAsText)}, everywhere());
    EXPECT_EQ(refusedFirst[0].message, QStringLiteral("Not there."));
    EXPECT_EQ(approval->askedFolders(), QStringList{outside}) << "after a refusal the next folder is not asked";
}

TEST_F(ToolEngine, WithoutAnApprovalWritesOutsideAreRefusedAndReadsRun)
{
    // Built without an approval, so there is nobody to ask. A write outside then has to be
    // refused, not let through.
    VidivToolManager unapproved(logger);
    const std::vector<ToolExecutionResult> results =
        runToolBatch(unapproved,
                     {toolCall("delete_file", Json{{"file_path", (outside + QStringLiteral("/a.txt")).toStdString()}}),
                      toolCall("read_file", Json{{"file_path", (outside + QStringLiteral("/a.txt")).toStdString()}})},
                     everywhere())
            .results;
    EXPECT_EQ(results[0].message, QStringLiteral("Changing files outside this chat's folders needs the user's Allow, "
                                                 "which this app cannot ask for, so nothing was changed."));
    // a.txt was never created, so the read may well fail. It only has to fail differently from the
    // refused write.
    EXPECT_NE(results[1].message, results[0].message);
}

TEST_F(ToolEngine, NoToolChangesTheAppsOwnData)
{
    // Projects and chats both lie below the app's data folder, while the settings have a folder of
    // their own, so the rule has to cover two separate places.
    const QString appData = folder.makeFolder(QStringLiteral("data/Tarnwick"));
    const QString projects = folder.makeFolder(QStringLiteral("data/Tarnwick/UserProjects"));
    const QString chats = folder.makeFolder(QStringLiteral("data/Tarnwick/Chats"));
    const QString settings = folder.makeFolder(QStringLiteral("config/Tarnwick"));
    // Points the settings at a file in the temporary folder, which makes that folder part of the
    // app's own data for this test.
    const testsupport::ScopedEnvironmentVariable settingsFile(UserDefaults::pathVariable,
                                                              (settings + QStringLiteral("/Tarnwick.json")).toUtf8());
    // Declared before the folders are set, so its destructor undoes them however the test is left.
    struct ConfiguredFolders {
        ~ConfiguredFolders() { Vidiv::resetForTesting(); }
    } configured;
    Vidiv::setAppDirectory(appData);
    Vidiv::setUserProjectsDirectory(projects);
    const QString project = folder.makeFolder(QStringLiteral("data/Tarnwick/UserProjects/orbit"));
    // The project and the scratchpad both lie inside the app's data and yet must stay writable.
    // They are the exceptions to the rule under test.
    const AgentScope scope(project, {}, chats + QStringLiteral("/c1/scratchpad"), true);

    // A null refusal means that the call must not be refused as a change to app data; it may still
    // end in some other way.
    struct Case {
        const char* tool;
        Json parameters;
        const char* refusal;
    };
    const std::string chatFile = (chats + QStringLiteral("/c1/state.json")).toStdString();
    // The wording depends on the direction: a path below a protected folder "lies in" the data,
    // while deleting the folder "data" would take data/Tarnwick with it, so that one "holds" it.
    // The move is refused for its destination, although its source is in the project.
    const Case cases[] = {
        {"create_file", Json{{"file_path", chatFile}, {"content", "{}"}}, " lies in the app's own data"},
        {"modify_file", Json{{"file_path", (settings + QStringLiteral("/Tarnwick.json")).toStdString()}},
         " lies in the app's own data"},
        {"delete_file", Json{{"file_path", (folder.path() + QStringLiteral("/data")).toStdString()}},
         " holds the app's own data"},
        {"move_file", Json{{"source_path", "a.txt"}, {"destination_path", chatFile}}, " lies in the app's own data"},
        {"create_file", Json{{"file_path", "inside.txt"}, {"content", "fine"}}, nullptr},
        {"create_file", Json{{"file_path", "/scratchpad/notes.txt"}, {"content", "fine"}}, nullptr},
    };
    for (const Case& entry : cases) {
        // Adds the parameters to a failure message, since the cases share the same assertions.
        SCOPED_TRACE(entry.parameters.dump());
        const std::vector<ToolExecutionResult> results = run({toolCall(entry.tool, entry.parameters)}, scope);
        if (entry.refusal) {
            EXPECT_FALSE(results[0].success);
            EXPECT_TRUE(results[0].message.contains(QString::fromUtf8(entry.refusal))) << results[0].message.toStdString();
            EXPECT_TRUE(results[0].message.endsWith(QStringLiteral(", which no tool changes, so nothing was changed.")));
        } else {
            EXPECT_FALSE(results[0].message.contains(QStringLiteral("app's own data")));
        }
    }
    // The scope allows outside paths and an approval is present, so an empty list shows that the
    // app-data check comes before the question.
    EXPECT_TRUE(approval->askedFolders().isEmpty()) << "what is refused anyway is not put to the user";

    // The same rule for a folder that an approval of outside writes is asked about.
    const QString chatFolder = chats + QStringLiteral("/c1");
    // The path goes in with a trailing slash and is quoted without one, so it is cleaned up before
    // the message is built.
    EXPECT_EQ(VidivToolManager::appStateFolderRefusal(chatFolder + QStringLiteral("/"), scope),
              QLatin1Char('\'') + chatFolder
                  + QStringLiteral("' lies in the app's own data, which no tool changes, so nothing was changed."));
    EXPECT_TRUE(VidivToolManager::appStateFolderRefusal(settings, scope));
    EXPECT_TRUE(VidivToolManager::appStateFolderRefusal(appData, scope));
    // Folders below the project and the scratchpad stay exempt here as well, although their
    // parents are protected.
    EXPECT_FALSE(VidivToolManager::appStateFolderRefusal(project + QStringLiteral("/sub"), scope));
    EXPECT_FALSE(VidivToolManager::appStateFolderRefusal(chatFolder + QStringLiteral("/scratchpad"), scope));
    // Here a parent folder is not refused, unlike in the delete case above: approving writes in a
    // folder does not remove what lies below it.
    EXPECT_FALSE(VidivToolManager::appStateFolderRefusal(folder.path() + QStringLiteral("/data"), scope))
        << "a folder around the app's data is not its state";
}

TEST_F(ToolEngine, ACancelWhileTheBatchRunsStopsItsLaterCancellableCallsOnly)
{
    const QString key = ProjectFileCoordinator::projectKey(root);
    // Holds the batch at its first call, so the cancel below arrives at a known moment and not by
    // luck of timing.
    auto tree = std::make_unique<ProjectFileCoordinator::HeldClaim>(
        ProjectFileCoordinator::shared().acquireBlocking(ProjectFileCoordinator::Claim::tree(), key));
    const AgentTool read = toolCall("read_file", Json{{"file_path", "notes.txt"}});
    const AgentTool fetch = toolCall("git_fetch", Json::object());
    const AgentTool list = toolCall("list_files", Json{{"pattern", "*"}});

    // Empty until the completion runs, which lets one variable serve as both the flag and the
    // answer.
    std::optional<std::vector<ToolExecutionResult>> results;
    ToolManagerProtocol::BatchCompletion completion = [&](ToolBatchOutcome outcome) {
        results = std::get<std::vector<ToolExecutionResult>>(std::move(outcome));
    };
    engine.executeTools({read, fetch, list}, project(), completion);
    // The first call waits for the claim; the pause comes meanwhile.
    ASSERT_TRUE(aCallWaitsForTheClaim(key));
    // Must come before the claim is released. Afterwards git_fetch could already have started, and
    // the outcome would depend on timing.
    engine.cancel({read, fetch, list});
    tree.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return results.has_value(); }));
    ASSERT_EQ(results->size(), 3u);
    // The read was already under way and is not cancellable, git_fetch is stopped before it
    // starts, and list_files runs although the cancel named it too.
    EXPECT_NE((*results)[0].message, QStringLiteral("Stopped."));
    EXPECT_EQ((*results)[1].message, QStringLiteral("Stopped."));
    EXPECT_NE((*results)[2].message, QStringLiteral("Stopped.")) << "the batch runs on after a stopped call";
}

namespace {

class BrokenApproval final : public OutsideWriteApproval {
public:
    QCoro::Task<std::optional<QString>> approve(QString, AgentTool, AgentScope) override
    {
        // The co_return after the throw is never reached, but it makes this function a coroutine.
        // The exception is therefore kept in the task and appears when that is awaited, not at the
        // call of approve.
        throw std::runtime_error("the approval service is gone");
        co_return std::nullopt;
    }
};

} // namespace

TEST_F(ToolEngine, WhatEscapesACallBecomesItsAnswerAndTheBatchRunsOn)
{
    // The first call writes outside the project and so runs into the failing approval; ask_user
    // writes nothing and shows that the batch goes on.
    VidivToolManager broken(logger, std::make_shared<BrokenApproval>());
    const std::vector<ToolExecutionResult> results =
        runToolBatch(broken,
                     {toolCall("create_file", Json{{"file_path", (outside + QStringLiteral("/a.txt")).toStdString()},
                                                   {"content", "x"}}),
                      toolCall("ask_user", Json{{"questions", Json::array({Json{{"question", "Q?"}}})}})},
                     everywhere())
            .results;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].success);
    // The answer joins the tool's name with the text of the exception, so the text thrown above
    // must match the end of this one.
    EXPECT_EQ(results[0].message, QStringLiteral("create_file stopped on an unexpected error: the approval service is gone"));
    EXPECT_TRUE(results[1].success);
    // The approval failed before anything was written, so an error at that point must not leave a
    // file behind.
    EXPECT_FALSE(QFile::exists(outside + QStringLiteral("/a.txt")));
}
