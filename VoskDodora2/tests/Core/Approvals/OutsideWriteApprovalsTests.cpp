/*
 * Runs file tool calls through a real tool engine whose approvals are handled by
 * OutsideWriteApprovals, with a scripted queue standing in for the person. A call is registered
 * under its invocation ID together with its chat, the engine runs it, and a write outside the
 * project folder becomes a question about a folder unless a stored grant covers it. The tests then
 * compare three things: the tool's result, the questions asked, and the grant files left on disk.
 * Grants live at three levels: one chat, one project, or the chats outside projects. The last two
 * tests skip the engine and call approve directly.
 */
#include "Core/Approvals/MacApprovals.h"
#include "Core/Approvals/OutsideWriteApprovals.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Json/JsonText.h"
#include "Settings/UserDefaults.h"
#include "ToolEngine/VidivToolManager.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "Support/ScopedChatProjects.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "ToolBatchRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

using namespace vosk;
using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::Json;
using FolderWriteAnswerKind = FolderWriteAnswer::Kind;

namespace {

// Answers each question from a script, as the person would, and remembers
// what was asked and whether it was asked on the main thread.
class ScriptedAsker final : public FolderWriteAsker {
public:
    // Takes the next answer from the front of the queue. With the queue empty it refuses, so a
    // question that a test did not expect ends as a failed write instead of a wait.
    QCoro::Task<FolderWriteAnswer> ask(FolderWriteQuestion question) override
    {
        std::scoped_lock lock(mutex);
        // Once false this stays false, so one question asked off the main thread is enough to fail
        // the check, however many follow on it.
        askedOnMainThread = askedOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        questions.push_back(question);
        FolderWriteAnswer answer{FolderWriteAnswerKind::refused, QStringLiteral("No answer was scripted.")};
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // Only refusals carry a sentence with the SUBJECT placeholder. Filling it from the
        // question lets a test check the folder wording along with the sentence.
        if (answer.kind == FolderWriteAnswerKind::refused)
            answer.sentenceForAgent.replace(QStringLiteral("SUBJECT"), question.subject);
        co_return answer;
    }

    std::mutex mutex;
    std::deque<FolderWriteAnswer> answers;
    std::vector<FolderWriteQuestion> questions;
    bool askedOnMainThread = true;
};

const QString declinedSentence = QStringLiteral(
    "The user did not allow SUBJECT. That stands until they write again: do not ask again before, and carry on "
    "without it or tell them what it was for.");

// Gives each test its own home folder, settings path, chats and engine. chat-a and chat-b share
// one project, while any other chat ID a test uses counts as a chat outside projects.
class OutsideWriteApprovalsTest : public ::testing::Test {
protected:
    OutsideWriteApprovalsTest()
    {
        outside = environment.temp.makeFolder("home/outside");
        environment.temp.makeFolder("home/elsewhere");
        // A second route to the same folder, used to show that questions and grants go by the
        // folder a link leads to.
        QFile::link(outside, home("LinkToOutside"));
        chats.place("chat-a", project);
        chats.place("chat-b", project);
    }

    QString home(const QString& relative) const { return environment.temp.filePath("home/" + relative); }
    QString read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The three places a grant can be stored: this one for a project, the next for chats outside
    // projects, and the last for a single chat. Tests check the files that must be absent as well
    // as the one that was written.
    QString projectGrantsFile() const { return environment.stateFolder("My App") + "/always-allowed.json"; }
    QString outsideGrantsFile() const { return environment.temp.filePath("app/ZRMeta/always-allowed.json"); }
    QString approvalsFile(const QString& chat) const
    {
        return environment.temp.filePath("app/ZRChats/" + chat + "/integration-approvals.json");
    }

    // One call of the chat, run through the tool engine with the chat's folders.
    duzudevi::ToolExecutionResult run(const QString& chat, const char* tool, Json parameters)
    {
        AgentTool call;
        call.name = QString::fromUtf8(tool);
        call.parameters = std::move(parameters);
        // Counts up within the fixture, giving call-1, call-2 and so on, so no two calls of a test
        // share a registration.
        call.invocationID = QStringLiteral("call-%1").arg(++calls);
        // Must come before the engine runs: approval finds the chat through the invocation ID, and
        // a call without a registration is refused without a question.
        ToolCallThreads::registerCalls({call.invocationID}, ToolCallContext{std::nullopt, chat, chat});
        const std::vector<duzudevi::ToolExecutionResult> results =
            testsupport::runToolBatch(engine, {call}, scope()).results;
        ToolCallThreads::remove({call.invocationID});
        return results.at(0);
    }
    duzudevi::ToolExecutionResult create(const QString& chat, const QString& path)
    {
        return run(chat, "create_file", Json{{"file_path", path.toStdString()}, {"content", "written"}});
    }
    // Only the project folder is passed as a folder here, so writes to the home folder's outside
    // and elsewhere need approval.
    AgentScope scope() const { return AgentScope(project, {}, std::nullopt, true); }
    // Replaces answers left over from an earlier script but leaves the recorded questions alone,
    // so question counts and paths add up over a whole test.
    void script(std::initializer_list<FolderWriteAnswer> answers) { asker->answers.assign(answers); }
    QStringList askedPaths() const
    {
        QStringList paths;
        for (const FolderWriteQuestion& question : asker->questions)
            paths.append(question.path);
        return paths;
    }

    // Has to stay the first member: the initializers below take paths or the logger from it, and
    // members are built in the order they are declared.
    tests::ScopedProjectsEnvironment environment;
    // Points HOME into the temporary folder, which is why a question can show the outside folder
    // as ~/outside.
    testsupport::ScopedEnvironmentVariable homeFolder{"HOME", QFile::encodeName(environment.temp.filePath("home"))};
    testsupport::ScopedEnvironmentVariable settings{
        duzudevi::UserDefaults::pathVariable, QFile::encodeName(environment.temp.filePath("settings/Tarnwick.json"))};
    tests::ScopedChatProjects chats;
    QString project = environment.projectFolder("My App");
    QString outside;
    // Shared with the engine's approvals, so the test can script answers and read questions while
    // the engine holds the same object. It must be declared before the engine, which copies the
    // pointer.
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    duzudevi::VidivToolManager engine{environment.logger, std::make_shared<OutsideWriteApprovals>(asker)};
    int calls = 0;
};

} // namespace

TEST_F(OutsideWriteApprovalsTest, AllowLetsTheWriteThroughAndHoldsForThatChatOnly)
{
    script({{FolderWriteAnswerKind::allowed, {}}});
    const duzudevi::ToolExecutionResult first = create("chat-a", home("outside/a.txt"));
    EXPECT_TRUE(first.success) << first.message.toStdString();
    EXPECT_EQ(read(home("outside/a.txt")), "written");
    ASSERT_EQ(asker->questions.size(), 1u);
    EXPECT_EQ(asker->questions[0].chatID, "chat-a");
    // The question is about the folder that holds the file, not about a.txt itself.
    EXPECT_EQ(asker->questions[0].path, outside);
    EXPECT_EQ(asker->questions[0].displayPath, "~/outside");
    EXPECT_EQ(asker->questions[0].subject, "changing files in ~/outside");
    EXPECT_TRUE(asker->askedOnMainThread);
    // The grant is stored as the word folder, a colon and the full path. The whole file is
    // compared, so an extra entry would fail too.
    EXPECT_EQ(read(approvalsFile("chat-a")),
              duzudevi::JsonText::pretty(Json{{"allowed", {("folder:" + outside).toStdString()}}}));
    EXPECT_FALSE(QFile::exists(projectGrantsFile()));

    // Inside the folder, and through a link to it, the chat is not asked again.
    QDir().mkpath(home("outside/deeper"));
    EXPECT_TRUE(create("chat-a", home("outside/deeper/b.txt")).success);
    // The link resolves to the outside folder, which the chat's grant already covers. The script
    // is empty by now, so a further question would have been refused.
    EXPECT_TRUE(create("chat-a", home("LinkToOutside/c.txt")).success);
    EXPECT_EQ(asker->questions.size(), 1u);

    // Another chat of the same project is asked.
    script({{FolderWriteAnswerKind::refused, declinedSentence}});
    const duzudevi::ToolExecutionResult other = create("chat-b", home("outside/d.txt"));
    EXPECT_FALSE(other.success);
    // One question for each chat: chat-a's grant did not carry over to chat-b, although both
    // belong to the same project.
    EXPECT_EQ(asker->questions.size(), 2u);
    EXPECT_FALSE(QFile::exists(home("outside/d.txt")));
}

// Two answers are scripted for four writes. The first serves both project chats and the second
// both loose ones.
TEST_F(OutsideWriteApprovalsTest, AlwaysAllowHoldsForEveryChatOfTheProjectOrEveryChatOutsideProjects)
{
    script({{FolderWriteAnswerKind::allowedAlways, {}}, {FolderWriteAnswerKind::allowedAlways, {}}});
    EXPECT_TRUE(create("chat-a", home("outside/a.txt")).success);
    EXPECT_EQ(read(home("outside/a.txt")), "written");
    EXPECT_EQ(MacApprovals::load(project), QList<MacApprovals::Grant>{MacApprovals::Grant::folder(outside)});
    // An Always Allow goes to the project's file only; nothing is kept for the single chat.
    EXPECT_FALSE(QFile::exists(approvalsFile("chat-a")));
    EXPECT_TRUE(create("chat-b", home("outside/b.txt")).success);
    EXPECT_EQ(asker->questions.size(), 1u);

    // A chat outside projects is asked; its Always Allow holds for all such chats.
    EXPECT_TRUE(create("loose-1", home("outside/c.txt")).success);
    EXPECT_EQ(asker->questions.size(), 2u);
    // Without a project, the lookup reads the grants of chats outside projects, which are kept
    // apart from the project's own.
    EXPECT_EQ(MacApprovals::load(std::nullopt), QList<MacApprovals::Grant>{MacApprovals::Grant::folder(outside)});
    EXPECT_TRUE(create("loose-2", home("outside/d.txt")).success);
    EXPECT_EQ(asker->questions.size(), 2u);
    EXPECT_TRUE(QFile::exists(outsideGrantsFile()));
}

TEST_F(OutsideWriteApprovalsTest, EveryOtherAnswerWritesNothingAndIsTheToolsResult)
{
    const QString sentences[] = {
        declinedSentence,
        "The user did not answer within ten minutes, so nothing was done about SUBJECT. Ask again only if the user "
        "wants it.",
        "Stopped.",
        "This chat is already waiting for the user to answer another request. Wait for that answer before asking for "
        "anything else.",
        "The user already turned down SUBJECT in this chat, and that stands until they write again. Do not ask again; "
        "carry on without it.",
    };
    for (const QString& sentence : sentences) {
        SCOPED_TRACE(sentence.toStdString());
        script({{FolderWriteAnswerKind::refused, sentence}});
        // The same chat asks about the same folder in every round, so each refusal must leave
        // nothing behind that would answer the next question.
        const duzudevi::ToolExecutionResult result = create("chat-a", home("LinkToOutside/a.txt"));
        EXPECT_FALSE(result.success);
        // The question names the folder the file would land in, not the link on the way.
        EXPECT_EQ(result.message, QString(sentence).replace("SUBJECT", "changing files in ~/outside"));
    }
    EXPECT_EQ(asker->questions.size(), 5u);
    // Five rounds give five questions, all naming the resolved folder although each write went
    // through the link.
    EXPECT_EQ(askedPaths(), QStringList(5, outside));
    EXPECT_FALSE(QFile::exists(home("outside/a.txt")));
    EXPECT_FALSE(QFile::exists(approvalsFile("chat-a")));
    EXPECT_FALSE(QFile::exists(projectGrantsFile()));
    EXPECT_FALSE(QFile::exists(outsideGrantsFile()));
}

// A move changes two folders, the one the file leaves and the one it enters, and each needs its
// own approval. They are asked in that order, and the first refusal ends the call.
TEST_F(OutsideWriteApprovalsTest, AfterARefusalTheSecondFolderIsNeverAsked)
{
    const QString source = environment.temp.writeFile("home/outside/move-me.txt", "moving");
    const Json move{{"source_path", source.toStdString()},
                    {"destination_path", home("elsewhere/moved.txt").toStdString()}};

    script({{FolderWriteAnswerKind::refused, declinedSentence}});
    const duzudevi::ToolExecutionResult refused = run("chat-a", "move_file", move);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, QString(declinedSentence).replace("SUBJECT", "changing files in ~/outside"));
    // The list of paths is the real proof here: a second question would also have been refused, so
    // the failed result alone could not show that it was never asked.
    EXPECT_EQ(askedPaths(), QStringList{outside});

    // Allowed for the first folder, refused for the second: still nothing moves.
    script({{FolderWriteAnswerKind::allowed, {}}, {FolderWriteAnswerKind::refused, declinedSentence}});
    EXPECT_FALSE(run("chat-a", "move_file", move).success);
    // The first entry comes from the refused attempt above; the other two are this attempt's
    // source and destination folders.
    EXPECT_EQ(askedPaths(), (QStringList{outside, outside, home("elsewhere")}));
    EXPECT_EQ(read(source), "moving");
    EXPECT_FALSE(QFile::exists(home("elsewhere/moved.txt")));
}

TEST_F(OutsideWriteApprovalsTest, AnUnknownCallIsRefusedWithoutAsking)
{
    AgentTool call;
    call.name = "create_file";
    call.invocationID = "never-recorded";
    const std::optional<QString> refusal = testsupport::runTask(
        OutsideWriteApprovals(asker).approve(outside, call, scope()));
    // approve returns the refusal text, or no value when the write may go ahead. This call was
    // never registered, so no chat can be found to ask in.
    EXPECT_EQ(refusal, OutsideWriteApprovals::unknownChatRefusal);
    EXPECT_TRUE(asker->questions.empty());
}

TEST_F(OutsideWriteApprovalsTest, TheAppsOwnStateIsRefusedBeforeAnyGrantAndWithoutAsking)
{
    // Even a standing grant over the whole data folder does not open it.
    MacApprovals::allowAlways(MacApprovals::Grant::folder(environment.temp.filePath("app")), "chat-a");
    AgentTool call;
    call.name = "create_file";
    call.invocationID = "app-state";
    ToolCallThreads::registerCalls({call.invocationID}, ToolCallContext{std::nullopt, "chat-a", "chat-a"});
    // The data folder itself, a project's state, a chat's folder and the settings folder. The
    // grant above covers the first three, so their refusal shows that this check comes before
    // grants are looked at.
    const QString folders[] = {environment.temp.filePath("app"), environment.temp.filePath("app/ZRMeta/My App"),
                               environment.temp.filePath("app/ZRChats/chat-a"), environment.temp.filePath("settings")};
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const std::optional<QString> refusal = testsupport::runTask(
            OutsideWriteApprovals(asker).approve(folder, call, scope()));
        EXPECT_EQ(refusal,
                  "'" + folder + "' lies in the app's own data, which no tool changes, so nothing was changed.");
    }
    EXPECT_TRUE(asker->questions.empty());

    // The projects in the data folder are not its state: there the grant holds.
    const QString projects = environment.temp.makeFolder("app/UserProjects/Other");
    // No value means the write may proceed. The grant on the app folder reaches down to
    // app/UserProjects/Other, so no question is needed either.
    EXPECT_EQ(testsupport::runTask(OutsideWriteApprovals(asker).approve(projects, call, scope())), std::nullopt);
    EXPECT_TRUE(asker->questions.empty());
    ToolCallThreads::remove({call.invocationID});
}
