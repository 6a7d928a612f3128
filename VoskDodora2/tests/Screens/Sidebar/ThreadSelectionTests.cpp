#include "Screens/Sidebar/ThreadSelection.h"

#include "Core/RunningChats/RunningChats.h"
#include "SidebarStoresFixture.h"

namespace vosk::testing {
namespace {

class ThreadSelectionTest : public SidebarStoresFixture {
protected:
    static QStringList projectIDs(const duzudevi::ProjectsManager::ProjectList& projects)
    {
        QStringList ids;
        for (const auto& project : projects)
            ids.append(project->id());
        return ids;
    }
    static QStringList chatIDs(const std::vector<duzudevi::ChatThread>& chats)
    {
        QStringList ids;
        for (const auto& chat : chats)
            ids.append(chat.id);
        return ids;
    }

    QStringList selectedProjectIDs() const { return projectIDs(ThreadSelection::selectedProjects(state, listing())); }
    QStringList selectedChatIDs() const { return chatIDs(ThreadSelection::selectedChats(state, listing())); }
    bool mayRemove() const
    {
        const SidebarListing items = listing();
        return ThreadSelection::canRemove(
            ThreadSelection::selectedProjects(state, items), ThreadSelection::selectedChats(state, items));
    }
};

TEST_F(ThreadSelectionTest, TogglesTickAndUntickAndEveryModeChangeStartsEmpty)
{
    ThreadSelection::setSelecting(state, true);
    ThreadSelection::toggleProject(state, "p1");
    ThreadSelection::toggleChat(state, "c1");
    ThreadSelection::toggleChat(state, "c2");
    ThreadSelection::toggleChat(state, "c1");
    EXPECT_EQ(state.selectedProjectIDs(), QSet<QString>{"p1"});
    EXPECT_EQ(state.selectedChatIDs(), QSet<QString>{"c2"});

    ThreadSelection::setSelecting(state, false);
    EXPECT_FALSE(state.isSelecting());
    EXPECT_TRUE(state.selectedProjectIDs().isEmpty());
    ThreadSelection::toggleChat(state, "c3");
    ThreadSelection::setSelecting(state, true);
    EXPECT_TRUE(state.isSelecting());
    EXPECT_TRUE(state.selectedChatIDs().isEmpty()) << "reopening starts with nothing ticked";
}

TEST_F(ThreadSelectionTest, TheTickedListsFollowTheListAndLeaveOutChatsOfTickedProjects)
{
    const auto shop = addProject("Shop");
    const auto blog = addProject("Blog");
    const QString shopChat = addChat(shop->id(), "Shop chat", 300);
    const QString blogChat = addChat(blog->id(), "Blog chat", 200);
    const QString loose = addChat(std::nullopt, "Loose", 400);
    const QString blank = sessions.chats().createThread(std::nullopt, "Blank")->id();

    ThreadSelection::setSelecting(state, true);
    for (const QString& id : {blogChat, shopChat, loose, blank, QStringLiteral("gone")})
        ThreadSelection::toggleChat(state, id);
    ThreadSelection::toggleProject(state, shop->id());
    ThreadSelection::toggleProject(state, "gone-project");

    EXPECT_EQ(selectedProjectIDs(), QStringList{shop->id()});
    // Newest first, as listed; the Shop chat goes with its project, the
    // blank chat is not listed, and ids of vanished items count for nothing.
    EXPECT_EQ(selectedChatIDs(), (QStringList{loose, blogChat}));
}

TEST_F(ThreadSelectionTest, NothingTickedOrARunningChatInTheWayRefusesRemoval)
{
    const auto outer = addProject("Outer");
    const auto inner = addProject("Outer/Inner");
    const auto other = addProject("Other");
    const QString outerChat = addChat(outer->id(), "Outer chat", 100);
    const QString innerChat = addChat(inner->id(), "Inner chat", 200);
    const QString otherChat = addChat(other->id(), "Other chat", 300);

    struct Case {
        const char* what;
        QStringList projects;
        QStringList chats;
        QString running;
        bool mayRemove;
    };
    const Case cases[] = {
        {"nothing ticked", {}, {}, {}, false},
        {"an idle chat", {}, {otherChat}, {}, true},
        {"a running chat", {}, {otherChat}, otherChat, false},
        {"a project whose chat runs", {other->id()}, {}, otherChat, false},
        {"a project a running chat of another project does not reach", {other->id()}, {}, innerChat, true},
        {"the parent of a running chat's root", {outer->id()}, {}, innerChat, true},
        {"a project inside a running chat's root", {inner->id()}, {}, outerChat, false},
        {"a running chat of a ticked project goes with it", {other->id()}, {otherChat}, otherChat, false},
    };
    for (const Case& c : cases) {
        ThreadSelection::setSelecting(state, true);
        for (const QString& id : c.projects)
            ThreadSelection::toggleProject(state, id);
        for (const QString& id : c.chats)
            ThreadSelection::toggleChat(state, id);
        if (!c.running.isEmpty())
            RunningChats::shared().setRunning(c.running, true);
        EXPECT_EQ(mayRemove(), c.mayRemove) << c.what;
        if (!c.running.isEmpty())
            RunningChats::shared().setRunning(c.running, false);
    }
}

TEST_F(ThreadSelectionTest, RemovingTakesProjectsOffTheListAndDeletesChatsThenLeavesTheMode)
{
    const auto shop = addProject("Shop");
    const auto blog = addProject("Blog");
    const QString shopChat = addChat(shop->id(), "Shop chat", 100);
    const QString shopOther = addChat(shop->id(), "Shop other", 150);
    const QString blogChat = addChat(blog->id(), "Blog chat", 200);
    const QString loose = addChat(std::nullopt, "Loose", 300);
    ThreadSelection::setSelecting(state, true);
    ThreadSelection::toggleProject(state, shop->id());
    for (const QString& id : {shopChat, blogChat, loose})
        ThreadSelection::toggleChat(state, id);

    ThreadSelection::removeSelection(state, listing(), manager.get());

    EXPECT_EQ(manager->project(shop->id()), nullptr);
    EXPECT_TRUE(exists(shop->path() + "/index.html")) << "the project's files stay";
    EXPECT_TRUE(exists(chatFolder(shopChat))) << "the chats of a removed project stay";
    EXPECT_TRUE(sessions.chats().thread(shopOther).has_value());
    EXPECT_FALSE(exists(chatFolder(blogChat)));
    EXPECT_FALSE(exists(chatFolder(loose)));
    EXPECT_FALSE(sessions.chats().thread(loose).has_value());
    EXPECT_TRUE(exists(blog->path() + "/index.html")) << "deleting a chat leaves its project's files";
    EXPECT_FALSE(state.isSelecting());
    EXPECT_TRUE(state.selectedProjectIDs().isEmpty() && state.selectedChatIDs().isEmpty());

    const auto removed = events("project_deleted");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].properties.value("entry_point"), "select");
    EXPECT_EQ(removed[0].properties.value("chat_count").toInt(), 2);
    EXPECT_EQ(removed[0].properties.value("project_id"), shop->id());
    const auto deleted = events("chat_deleted");
    ASSERT_EQ(deleted.size(), 2);
    EXPECT_EQ(deleted[0].properties.value("chat_id"), loose);
    EXPECT_FALSE(deleted[0].properties.contains("project_id"));
    EXPECT_EQ(deleted[1].properties.value("chat_id"), blogChat);
    EXPECT_EQ(deleted[1].properties.value("project_id"), blog->id());
    EXPECT_EQ(deleted[1].properties.value("entry_point"), "select");

    // The folder added again brings the project back with its chats.
    const auto again = manager->addProject(shop->path());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id(), shop->id());
    EXPECT_EQ(sessions.chats().threadsWithContent(again->id()).size(), 2u);
}

TEST_F(ThreadSelectionTest, RemovalIsRefusedWhileAChatReachingAProjectRunsAndAllowedAfter)
{
    const auto shop = addProject("Shop");
    const QString shopChat = addChat(shop->id(), "Shop chat", 100);
    const QString loose = addChat(std::nullopt, "Loose", 200);
    ThreadSelection::setSelecting(state, true);
    ThreadSelection::toggleProject(state, shop->id());
    ThreadSelection::toggleChat(state, loose);
    RunningChats::shared().setRunning(shopChat, true);

    ThreadSelection::removeSelection(state, listing(), manager.get());
    EXPECT_NE(manager->project(shop->id()), nullptr);
    EXPECT_TRUE(exists(chatFolder(loose)));
    EXPECT_TRUE(state.isSelecting()) << "the mode and the ticks stay";
    EXPECT_EQ(state.selectedChatIDs(), QSet<QString>{loose});
    EXPECT_TRUE(analytics.client().events().isEmpty());

    RunningChats::shared().setRunning(shopChat, false);
    ThreadSelection::removeSelection(state, listing(), manager.get());
    EXPECT_EQ(manager->project(shop->id()), nullptr);
    EXPECT_FALSE(exists(chatFolder(loose)));
    EXPECT_FALSE(state.isSelecting());
}

} // namespace
} // namespace vosk::testing
