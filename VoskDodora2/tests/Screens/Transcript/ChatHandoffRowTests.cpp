/*
 * Checks the row that stands for a chat the work was handed to: its wording, its mark, its project
 * line and where a click leads. The rules are first tested as plain functions of title, running
 * state and outcome. The fixture then opens real chat and project stores in a scoped environment,
 * and the tests change those stores and expect an existing row to follow. Clicks are read back
 * from the router's pending link and the recorded analytics, and the stores are closed after
 * background work has drained.
 */
#include "Screens/Transcript/ChatHandoffRow.h"

#include "Core/Application/AppState.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Storage/ChatModel.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"
#include "Screens/Transcript/ThreadCardButton.h"

#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/TestHostWindow.h"

#include <QLabel>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using Mark = ChatHandoffRow::Mark;

// A missing title wins over the running state. The exact title "Chat" is treated as not yet named,
// giving "Starting..." or "A new chat"; "chat" in lower case is shown as it is, so the comparison
// is case-sensitive.
TEST(ChatHandoffRowRules, TheStatusLineNamesTheChatOrWhatBecameOfIt)
{
    const struct {
        std::optional<QString> title;
        bool running;
        const char* status;
    } cases[] = {
        {std::nullopt, false, "That chat was deleted"},
        {std::nullopt, true, "That chat was deleted"},
        {QStringLiteral("Chat"), true, "Starting..."},
        {QStringLiteral("Chat"), false, "A new chat"},
        {QStringLiteral("Chats about chat"), true, "Chats about chat"},
        {QStringLiteral("chat"), false, "chat"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(ChatHandoffRow::statusLine(example.title, example.running), QString::fromUtf8(example.status))
            << example.title.value_or(QStringLiteral("(deleted)")).toStdString() << " running " << example.running;
}

// The outcome is dropped from the mark while the chat runs and carried in it once the chat is
// idle. Idle with no outcome gives the default mark.
TEST(ChatHandoffRowRules, ARunningChatShowsTheRunningMarkOverAnUnreadOutcome)
{
    EXPECT_EQ(ChatHandoffRow::markFor(true, TurnOutcome::failed), (Mark {Mark::Kind::running, std::nullopt}));
    EXPECT_EQ(ChatHandoffRow::markFor(true, std::nullopt), (Mark {Mark::Kind::running, std::nullopt}));
    EXPECT_EQ(ChatHandoffRow::markFor(false, TurnOutcome::paused), (Mark {Mark::Kind::unread, TurnOutcome::paused}));
    EXPECT_EQ(ChatHandoffRow::markFor(false, std::nullopt), Mark {});
}

// The chat "Chat" in the project "Garden" that the work went to, in a
// window of its own scene, with stores of the test's own.
class ChatHandoffRowTest : public ::testing::Test {
protected:
    ChatHandoffRowTest()
    {
        // The stores have to be open before the project is looked up, and the thread needs that
        // project's id, so these steps depend on their order.
        projects = tests::openChatsAndGardenProject(environment, locations);
        gardenID = projects->projectNamed(QStringLiteral("Garden"))->id();
        targetID = duzudevi::ChatStore::shared().createThread(gardenID, QStringLiteral("Chat"))->id();
        // The first query says whether a scene is still connected and the second names the front
        // one. The list is read at call time, so a test can connect or drop scenes later.
        router.setSceneQueries({[this](const QString& id) { return connectedScenes.contains(id); },
            [] { return std::optional(QStringLiteral("front")); }});
        window.resize(800, 600);
    }
    ~ChatHandoffRowTest() override
    {
        // Finishes pool work first, then delivers the events it may have posted, and closes the
        // stores last so that neither finds them gone.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        tests::closeChatsAndProjects(projects);
    }

    ChatHandoffRow::Services services()
    {
        // Points the row at the fixture's own objects. The factory records each requested mark and
        // returns a label that tells the two kinds apart by text.
        return {&sessions, &unread, &router, &icons, [this](const Mark& mark) -> QWidget* {
                    madeMarks.append(mark);
                    return new QLabel(
                        mark.kind == Mark::Kind::running ? QStringLiteral("running") : QStringLiteral("unread"));
                }};
    }
    // The window is the row's parent while the caller owns it. The pointer is local to the test,
    // so the row is destroyed first and leaves the window's children by itself.
    std::unique_ptr<ChatHandoffRow> makeRow(const QString& projectID, const QString& projectName)
    {
        auto row = std::make_unique<ChatHandoffRow>(
            duzudevi::ChatHandoffReference {targetID, projectID, projectName}, services(), &window);
        window.show();
        return row;
    }
    QString markText(const ChatHandoffRow& row) const
    {
        // Without a mark the cast gives null and the result is an empty string.
        const auto* label = qobject_cast<QLabel*>(row.card()->mark());
        return label ? label->text() : QString();
    }

    PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    ScopedRecordingAnalytics analytics;
    AppState appState {true};
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    CompletionNotificationController notifications {appState, desktop};
    RunningChats sessions;
    // Takes the addresses of the notifications and the sessions, so both are declared before it
    // and outlive it.
    UnreadChatsStore unread {UnreadChatsStore::Services {&notifications, &duzudevi::ChatStore::shared(), &sessions}};
    ProjectIconStore icons;
    DeepLinkRouter router;
    QStringList connectedScenes {QStringLiteral("front")};
    QList<Mark> madeMarks;
    QString gardenID;
    QString targetID;
    TestHostWindow window{QStringLiteral("garden-window")};
};

// Follows one row through a chat's life without rebuilding it, so what changes on the card comes
// from the stores.
TEST_F(ChatHandoffRowTest, TheRowFollowsTheChatThroughRunningTitleMarksAndDeletion)
{
    auto row = makeRow(gardenID, QStringLiteral("Garden"));
    EXPECT_EQ(row->card()->titleLabel()->text(), QStringLiteral("Continued in Garden"));
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("A new chat"));
    EXPECT_EQ(row->card()->mark(), nullptr);
    EXPECT_EQ(row->card()->accessibleName(), QStringLiteral("Continued in Garden, A new chat"));
    EXPECT_EQ(row->card()->accessibleDescription(), QStringLiteral("Opens that chat"));

    sessions.setRunning(targetID, true);
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("Starting..."));
    EXPECT_EQ(markText(*row), QStringLiteral("running"));

    // Running wins over an unread outcome.
    unread.record(TurnOutcome::paused, targetID);
    EXPECT_EQ(markText(*row), QStringLiteral("running"));
    // The outcome recorded during the run was kept, and it appears as soon as the chat stops.
    sessions.setRunning(targetID, false);
    EXPECT_EQ(row->mark(), (Mark {Mark::Kind::unread, TurnOutcome::paused}));
    EXPECT_EQ(markText(*row), QStringLiteral("unread"));
    unread.markRead(targetID);
    EXPECT_EQ(row->card()->mark(), nullptr);

    duzudevi::ChatStore::shared().renameThread(targetID, QStringLiteral("Plant the <b>roses</b>"));
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("Plant the <b>roses</b>"));
    // Plain text keeps a title with tags literal; as rich text the tags would vanish and "roses"
    // would turn bold.
    EXPECT_EQ(row->card()->statusLabel()->textFormat(), Qt::PlainText);

    duzudevi::ChatStore::shared().deleteThread(targetID);
    EXPECT_EQ(row->card()->statusLabel()->text(), QStringLiteral("That chat was deleted"));
    EXPECT_EQ(row->card()->titleLabel()->text(), QStringLiteral("Continued in Garden"));
    EXPECT_FALSE(row->card()->isEnabled());
    EXPECT_EQ(row->card()->accessibleDescription(), QString());
    // Clicking a disabled button has no effect in Qt, so neither an event nor a link may appear.
    row->card()->click();
    EXPECT_TRUE(analytics.client().events(QStringLiteral("chat_handoff_opened")).isEmpty());
    EXPECT_FALSE(router.pendingProjectLink().has_value());
}

TEST_F(ChatHandoffRowTest, TheProjectLineShowsTheCurrentNameOrTheStoredOneWithAFolderTile)
{
    // The stored name is out of date on purpose: as long as the project exists, its current name
    // is shown.
    auto renamed = makeRow(gardenID, QStringLiteral("Old garden"));
    EXPECT_EQ(renamed->shownProjectName(), QStringLiteral("Garden"));
    EXPECT_TRUE(renamed->showsProjectIcon());
    EXPECT_EQ(renamed->card()->leading()->size(), QSize(32, 32));

    auto gone = makeRow(QStringLiteral("no-such-project"), QStringLiteral("Orchard"));
    EXPECT_EQ(gone->card()->titleLabel()->text(), QStringLiteral("Continued in Orchard"));
    EXPECT_FALSE(gone->showsProjectIcon());
    // The folder tile has the same size as a project icon, so the text starts at the same place in
    // both rows.
    EXPECT_EQ(gone->card()->leading()->size(), QSize(32, 32));
    // The project id is unknown but the chat still exists, so the row can be clicked. The event is
    // sent without a project_id.
    gone->card()->click();
    const auto events = analytics.client().events(QStringLiteral("chat_handoff_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(events[0].properties.contains(QStringLiteral("project_id")));
}

TEST_F(ChatHandoffRowTest, AClickOpensTheChatInTheRowsOwnWindowOrElseTheFrontOne)
{
    auto row = makeRow(gardenID, QStringLiteral("Garden"));
    const QString scene = window.sceneID();
    // Connects the row's own scene, which makes the router's first query accept it and the link
    // name this window.
    connectedScenes.append(scene);
    sessions.setRunning(targetID, true);
    row->card()->click();
    EXPECT_EQ(router.pendingProjectLink(),
        (ProjectDeepLink {gardenID, ProjectDeepLinkAction::chat, targetID, QStringLiteral("garden-window")}));
    const auto events = analytics.client().events(QStringLiteral("chat_handoff_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("chat_id")), targetID);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("is_running")), true);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("project_id")), gardenID);

    // A window whose scene is gone leaves the chat to the front window.
    router.setPendingProjectLink(std::nullopt);
    // With the scene no longer connected, the same row's click falls back to the front scene. The
    // earlier link was cleared first, so the value read below comes from this click.
    connectedScenes.removeAll(scene);
    row->card()->click();
    EXPECT_EQ(router.pendingProjectLink()->sceneID, QStringLiteral("front"));
}

} // namespace
} // namespace vosk::testing
