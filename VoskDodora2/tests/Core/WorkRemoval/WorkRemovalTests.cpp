/*
 * Drives chat deletion, project removal and the task that erases all work, against a fixture with
 * two project folders, Shop and Lib. Much of the state checked here sits in process-wide stores
 * for unread marks, model picks, running chats, screen layouts and browser pages, so a test first
 * seeds them under a chat's id and then looks that id up again after the removal. The erasing task
 * is a coroutine, so it is run to its end before anything is checked. Tests that send folders to
 * the trash redirect the data directory first.
 */
#include "Core/WorkRemoval/WorkRemoval.h"
#include "Core/ChatLookup/ChatLookupFixture.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Publishing/SiteTakedowns.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/ThreadScreens.h"
#include "Storage/ChatModel.h"
#include "Support/FakeBrowser.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using WorkRemovalTest = ChatLookupFixture;

TEST_F(WorkRemovalTest, RemovingAProjectKeepsItsFilesAndDeletingAChatTakesItsRuns)
{
    const QString chat = newChat(named("Shop")->id());
    // The run hangs off the chat only through its parent link. Deleting the chat by its own id has
    // to reach this thread as well.
    const duzudevi::ChatThread run = sessions.chats().createAgentRunThread(
        duzudevi::ChatThread::Parent{chat, QStringLiteral("tool-1"), QStringLiteral("Inspector")}, QStringLiteral("Run"));

    // The project goes first, so the later deleteChat works on a chat whose project the manager no
    // longer lists.
    WorkRemoval::removeProject(named("Shop"));
    EXPECT_EQ(named("Shop"), nullptr);
    EXPECT_TRUE(QFileInfo::exists(shop + "/index.html"));

    ThreadScreens::store(chat, ThreadScreens::Screen{.showsFiles = true});
    UnreadChatsStore::shared().record(TurnOutcome::finished, chat);
    // Without this check the later EXPECT_FALSE would also pass if the mark had never been
    // recorded.
    ASSERT_TRUE(UnreadChatsStore::shared().unseenChats().contains(chat));
    ChatModelPicks::shared().setPick(chat, duzudevi::ModelChoice(duzudevi::AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    WorkRemoval::deleteChat(chat);
    EXPECT_EQ(sessions.chats().thread(chat), std::nullopt);
    EXPECT_EQ(sessions.chats().thread(run.id), std::nullopt);
    EXPECT_EQ(ThreadScreens::screen(chat), std::nullopt) << "the chat's workspace layout goes with it";
    EXPECT_FALSE(UnreadChatsStore::shared().unseenChats().contains(chat)) << "its unread mark goes";
    EXPECT_FALSE(ChatModelPicks::shared().picks().contains(chat)) << "and its model pick";
}

TEST_F(WorkRemovalTest, ErasingAllWorkPausesTurnsTrashesTheProjectsAndDeletesEveryChat)
{
    // The desktop trash lives in Trash under XDG_DATA_HOME. The override must be in place before
    // the erase, so that the folders land in the temporary directory, where the test can read them
    // back.
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", environment.temp.filePath("data").toUtf8()};
    environment.temp.makeFolder("data");
    const QString running = newChat(named("Shop")->id());
    // A chat without a project cannot be found by walking the projects, so the erase has to reach
    // it another way.
    const QString loose = newChat(std::nullopt);
    RunningChats::shared().setRunning(running, true);
    RunningChats::shared().setRunning(loose, true);
    ThreadScreens::store(running, ThreadScreens::Screen{.showsBrowser = true});
    ThreadScreens::store(loose, ThreadScreens::Screen{.columnWidth = 420});

    testsupport::runTask(WorkRemoval::eraseAllWork());

    // Both lists are sorted because the order in which the chats are paused is not part of the
    // rule.
    sessions.paused.sort();
    QStringList expected{running + ": Paused.", loose + ": Paused."};
    expected.sort();
    EXPECT_EQ(sessions.paused, expected);
    EXPECT_TRUE(RunningChats::shared().runningChatIDs().isEmpty());
    EXPECT_TRUE(manager->projects().empty());
    EXPECT_FALSE(QFileInfo::exists(shop));
    EXPECT_FALSE(QFileInfo::exists(lib));
    // Nothing the person made is gone for good.
    EXPECT_EQ(environment.temp.readFile("data/Trash/files/Shop/index.html"), "<h1>Shop</h1>\n");
    EXPECT_TRUE(QFileInfo(environment.temp.filePath("data/Trash/files/Lib")).isDir());
    EXPECT_TRUE(sessions.chats().chatThreads().empty());
    EXPECT_EQ(sessions.chats().thread(loose), std::nullopt);
    EXPECT_EQ(ThreadScreens::screen(running), std::nullopt);
    EXPECT_EQ(ThreadScreens::screen(loose), std::nullopt);
}

TEST_F(WorkRemovalTest, ErasingAllWorkQueuesTheSitesEveryProjectPublished)
{
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", environment.temp.filePath("data").toUtf8()};
    environment.temp.makeFolder("data");
    environment.temp.writeFile("app/ZRMeta/Shop/publish-projects.json",
        R"({"repositories": {".": {"7": "p-shop"}, "web": {"7": "p-web", "8": "p-shop"}}})");
    // Lib repeats the pair 7 and p-shop that Shop already has, so the four entries in the two
    // files make three takedowns. The same p-shop under 8 stays separate, because both fields
    // together identify a takedown.
    environment.temp.writeFile("app/ZRMeta/Lib/publish-projects.json", R"({"repositories": {".": {"7": "p-shop"}}})");
    // The first queue of the process is made here, in this test's metadata root.
    SiteTakedowns& queue = SiteTakedowns::shared();
    // Turned off before the erase so that the takedowns are still pending when they are compared.
    queue.setRunsOnEnqueue(false);

    testsupport::runTask(WorkRemoval::eraseAllWork());

    const QList<SiteTakedown> expected{{"7", "p-shop"}, {"7", "p-web"}, {"8", "p-shop"}};
    EXPECT_EQ(queue.pending(), expected);
    EXPECT_TRUE(manager->projects().empty());
    // The queue outlives this test, so its entries and its setting are put back for whatever runs
    // next in the process.
    for (const SiteTakedown& takedown : expected)
        queue.finish(takedown);
    queue.setRunsOnEnqueue(true);
}

TEST_F(WorkRemovalTest, ErasingWithoutAProjectsManagerStillPausesAndDeletesTheChats)
{
    const QString running = newChat(named("Shop")->id());
    RunningChats::shared().setRunning(running, true);
    // With no manager there is no project list to go through. The chats are still paused and
    // deleted, while the project's files stay where they are.
    ChatLookup::setProjectsManager(nullptr);

    testsupport::runTask(WorkRemoval::eraseAllWork());

    EXPECT_EQ(sessions.paused, QStringList{running + ": Paused."});
    EXPECT_TRUE(sessions.chats().chatThreads().empty());
    EXPECT_TRUE(QFileInfo::exists(shop + "/index.html"));
}

TEST_F(WorkRemovalTest, DeletingAChatEndsItsBrowserPageAndErasingAllWorkEndsEveryPage)
{
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", environment.temp.filePath("data").toUtf8()};
    environment.temp.makeFolder("data");
    tests::ScopedFakeBrowser browser;
    BrowserSessions& pages = BrowserSessions::shared();
    const QString deleted = newChat(named("Shop")->id());
    const QString kept = newChat(std::nullopt);
    // A QPointer turns null when its object is destroyed. It lets the test tell a page that was
    // torn down but still exists from one that is gone.
    const QPointer<WebPageSession> page = pages.openSession(ToolCallContext{std::nullopt, deleted, deleted});
    pages.openSession(ToolCallContext{std::nullopt, kept, kept});
    // A page opened without a context is filed under defaultChatKey. That makes three keys, of
    // which two remain once the first chat is deleted.
    pages.openSession(std::nullopt);

    WorkRemoval::deleteChat(deleted);
    EXPECT_FALSE(pages.session(deleted));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isTornDown());
    EXPECT_EQ(pages.chatKeys().size(), 2);
    EXPECT_TRUE(pages.session(kept));
    EXPECT_TRUE(pages.session(BrowserSessions::defaultChatKey));

    // The default page belongs to no chat, so ending pages chat by chat would leave it open.
    testsupport::runTask(WorkRemoval::eraseAllWork());
    EXPECT_TRUE(pages.chatKeys().isEmpty());
}

} // namespace
} // namespace vosk
