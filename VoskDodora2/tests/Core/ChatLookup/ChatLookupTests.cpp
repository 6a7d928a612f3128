#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatLookup/ToolCallThreads.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"

#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Chats/ChatSessionStore.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Publishing/SiteTakedowns.h"
#include "Conversation/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"
#include "Support/FakeBrowser.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Core/Workspace/ThreadScreens.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(ToolCallThreadsTest, CallsFindTheChatTheyWereRegisteredForUntilRemoved)
{
    const ToolCallContext chatA{QStringLiteral("p1"), QStringLiteral("A"), QStringLiteral("A")};
    const ToolCallContext runOfA{QStringLiteral("p1"), QStringLiteral("A-run"), QStringLiteral("A")};
    const ToolCallContext chatB{std::nullopt, QStringLiteral("B"), QStringLiteral("B")};
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("never")), std::nullopt);

    ToolCallThreads::registerCalls({"a1", "a2"}, chatB);
    ToolCallThreads::registerCalls({"a1", "a2"}, chatA);
    ToolCallThreads::registerCalls({"r1"}, runOfA);
    ToolCallThreads::registerCalls({"b1", "b2"}, chatB);
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("a1")), chatA);
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("r1"))->chatThreadID, "A");

    ToolCallThreads::remove({"b1", "unknown"});
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("b1")), std::nullopt);
    ToolCallThreads::removeThread(QStringLiteral("A"));
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("a2")), std::nullopt);
    // Only the entries the thread's own agent made go.
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("r1")), runOfA);
    EXPECT_EQ(ToolCallThreads::context(QStringLiteral("b2")), chatB);
    ToolCallThreads::removeThread(QStringLiteral("A-run"));
    ToolCallThreads::removeThread(QStringLiteral("B"));
}

class ChatLookupTest : public ::testing::Test {
protected:
    ChatLookupTest()
    {
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        shop = environment.temp.makeFolder("app/UserProjects/Shop");
        lib = environment.temp.makeFolder("app/UserProjects/Lib");
        environment.temp.writeFile("app/UserProjects/Shop/index.html", "<h1>Shop</h1>\n");
        manager = std::make_unique<duzudevi::ProjectsManager>(
            false, duzudevi::StoreContext{locations, sessions.chats()});
        ChatLookup::setProjectsManager(manager.get());
    }

    ~ChatLookupTest() override
    {
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    std::shared_ptr<duzudevi::ProjectModel> named(const QString& name) const { return manager->projectNamed(name); }

    QString newChat(const std::optional<QString>& projectID) const
    {
        return sessions.chats().createThread(projectID, QStringLiteral("Chat"))->thread().id;
    }

    QString chatsFolder() const { return environment.temp.filePath("app/ZRChats"); }

    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    QString shop;
    QString lib;
    std::unique_ptr<duzudevi::ProjectsManager> manager;
};

TEST_F(ChatLookupTest, AChatsScopeIsItsProjectsWithItsOwnScratchpadWhichItsSubAgentRunsShare)
{
    manager->addUsedProject(*named("Lib"), *named("Shop"));
    const QString chat = newChat(named("Shop")->id());
    const duzudevi::ChatThread run = sessions.chats().createAgentRunThread(
        duzudevi::ChatThread::Parent{chat, QStringLiteral("tool-1"), QStringLiteral("Inspector")}, QStringLiteral("Run"));

    const duzudevi::AgentScope scope = ChatLookup::scope(chat);
    EXPECT_EQ(scope.root(), shop);
    EXPECT_EQ(scope.usedFolders(), QStringList{lib});
    EXPECT_EQ(scope.scratchpad(), chatsFolder() + "/" + chat + "/scratchpad");
    EXPECT_EQ(ChatLookup::chatFolder(run.id), chatsFolder() + "/" + chat);
    EXPECT_EQ(ChatLookup::scope(run.id).scratchpad(), scope.scratchpad());
    EXPECT_EQ(ChatLookup::project(chat)->name(), "Shop");

    const QString loose = newChat(std::nullopt);
    EXPECT_EQ(ChatLookup::project(loose), nullptr);
    EXPECT_EQ(ChatLookup::scope(loose).root(), std::nullopt);

    ChatLookup::setProjectsManager(nullptr);
    EXPECT_EQ(ChatLookup::scope(chat).root(), std::nullopt);
    EXPECT_EQ(ChatLookup::scope(chat).scratchpad(), scope.scratchpad());
    EXPECT_EQ(ChatLookup::project(chat), nullptr);
}

TEST_F(ChatLookupTest, ARunningChatReachesFoldersInsideItsProjectFoldersOnly)
{
    manager->addUsedProject(*named("Lib"), *named("Shop"));
    const QString chat = newChat(named("Shop")->id());
    ChatSessionStore::shared().setRunning(chat, true);
    struct Case {
        std::optional<QString> folder;
        std::optional<QString> excluding;
        bool reaches;
    };
    const Case cases[] = {
        {shop, std::nullopt, true},
        {shop + "/src/", std::nullopt, true},
        {lib + "/src", std::nullopt, true},
        {shop + "ping", std::nullopt, false},
        {environment.temp.filePath("app/UserProjects/Sho"), std::nullopt, false},
        {chatsFolder() + "/" + chat + "/scratchpad", std::nullopt, false},
        {shop, chat, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatLookup::runningChatReaches(c.folder, c.excluding), c.reaches) << c.folder.value_or("none").toStdString();
    ChatSessionStore::shared().setRunning(chat, false);
    EXPECT_FALSE(ChatLookup::runningChatReaches(shop, std::nullopt));
}

TEST_F(ChatLookupTest, RemovingAProjectKeepsItsFilesAndDeletingAChatTakesItsRuns)
{
    const QString chat = newChat(named("Shop")->id());
    const duzudevi::ChatThread run = sessions.chats().createAgentRunThread(
        duzudevi::ChatThread::Parent{chat, QStringLiteral("tool-1"), QStringLiteral("Inspector")}, QStringLiteral("Run"));

    ChatLookup::removeProject(named("Shop"));
    EXPECT_EQ(named("Shop"), nullptr);
    EXPECT_TRUE(QFileInfo::exists(shop + "/index.html"));

    ThreadScreens::store(chat, ThreadScreens::Screen{.showsFiles = true});
    UnreadChatsStore::shared().record(TurnOutcome::finished, chat);
    ASSERT_TRUE(UnreadChatsStore::shared().unseenChats().contains(chat));
    ChatModelPicks::shared().setPick(chat, duzudevi::ModelChoice(duzudevi::AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    ChatLookup::deleteChat(chat);
    EXPECT_EQ(sessions.chats().thread(chat), std::nullopt);
    EXPECT_EQ(sessions.chats().thread(run.id), std::nullopt);
    EXPECT_EQ(ThreadScreens::screen(chat), std::nullopt) << "the chat's workspace layout goes with it";
    EXPECT_FALSE(UnreadChatsStore::shared().unseenChats().contains(chat)) << "its unread mark goes";
    EXPECT_FALSE(ChatModelPicks::shared().picks().contains(chat)) << "and its model pick";
}

TEST_F(ChatLookupTest, ErasingAllWorkPausesTurnsTrashesTheProjectsAndDeletesEveryChat)
{
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", environment.temp.filePath("data").toUtf8()};
    environment.temp.makeFolder("data");
    const QString running = newChat(named("Shop")->id());
    const QString loose = newChat(std::nullopt);
    ChatSessionStore::shared().setRunning(running, true);
    ChatSessionStore::shared().setRunning(loose, true);
    ThreadScreens::store(running, ThreadScreens::Screen{.showsBrowser = true});
    ThreadScreens::store(loose, ThreadScreens::Screen{.columnWidth = 420});

    testsupport::runTask(ChatLookup::eraseAllWork());

    sessions.paused.sort();
    QStringList expected{running + ": Paused.", loose + ": Paused."};
    expected.sort();
    EXPECT_EQ(sessions.paused, expected);
    EXPECT_TRUE(ChatSessionStore::shared().runningChatIDs().isEmpty());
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

TEST_F(ChatLookupTest, ErasingAllWorkQueuesTheSitesEveryProjectPublished)
{
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", environment.temp.filePath("data").toUtf8()};
    environment.temp.makeFolder("data");
    environment.temp.writeFile("app/ZRMeta/Shop/publish-projects.json",
        R"({"repositories": {".": {"7": "p-shop"}, "web": {"7": "p-web", "8": "p-shop"}}})");
    environment.temp.writeFile("app/ZRMeta/Lib/publish-projects.json", R"({"repositories": {".": {"7": "p-shop"}}})");
    // The first queue of the process is made here, in this test's metadata root.
    SiteTakedowns& queue = SiteTakedowns::shared();
    queue.setRunsOnEnqueue(false);

    testsupport::runTask(ChatLookup::eraseAllWork());

    const QList<SiteTakedown> expected{{"7", "p-shop"}, {"7", "p-web"}, {"8", "p-shop"}};
    EXPECT_EQ(queue.pending(), expected);
    EXPECT_TRUE(manager->projects().empty());
    for (const SiteTakedown& takedown : expected)
        queue.finish(takedown);
    queue.setRunsOnEnqueue(true);
}

TEST_F(ChatLookupTest, ErasingWithoutAProjectsManagerStillPausesAndDeletesTheChats)
{
    const QString running = newChat(named("Shop")->id());
    ChatSessionStore::shared().setRunning(running, true);
    ChatLookup::setProjectsManager(nullptr);

    testsupport::runTask(ChatLookup::eraseAllWork());

    EXPECT_EQ(sessions.paused, QStringList{running + ": Paused."});
    EXPECT_TRUE(sessions.chats().chatThreads().empty());
    EXPECT_TRUE(QFileInfo::exists(shop + "/index.html"));
}

TEST_F(ChatLookupTest, DeletingAChatEndsItsBrowserPageAndErasingAllWorkEndsEveryPage)
{
    testsupport::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", environment.temp.filePath("data").toUtf8()};
    environment.temp.makeFolder("data");
    tests::ScopedFakeBrowser browser;
    BrowserSessions& pages = BrowserSessions::shared();
    const QString deleted = newChat(named("Shop")->id());
    const QString kept = newChat(std::nullopt);
    const QPointer<WebPageSession> page = pages.openSession(ToolCallContext{std::nullopt, deleted, deleted});
    pages.openSession(ToolCallContext{std::nullopt, kept, kept});
    pages.openSession(std::nullopt);

    ChatLookup::deleteChat(deleted);
    EXPECT_FALSE(pages.session(deleted));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isTornDown());
    EXPECT_EQ(pages.chatKeys().size(), 2);
    EXPECT_TRUE(pages.session(kept));
    EXPECT_TRUE(pages.session(BrowserSessions::defaultChatKey));

    testsupport::runTask(ChatLookup::eraseAllWork());
    EXPECT_TRUE(pages.chatKeys().isEmpty());
}

} // namespace
} // namespace vosk
