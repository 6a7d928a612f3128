/*
 * Drives the whole sidebar in a window and checks how the window's width, the navigation path, the
 * presented sheet and the projects act on one another. A test changes the navigation object, the
 * sidebar state or a widget, lets virtual time run, and then reads the effect elsewhere: in widget
 * geometry, the path, recorded analytics events or signals. Width decides where a chat appears: a
 * wide window shows the selected one beside the column, a narrow one pushes it over the list or
 * covers the sidebar with it. Stores shared by the process are put back by the fixture after each
 * test.
 */
#include "Screens/Sidebar/ProjectRowsNavigationView.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Accounts/AccountsSheet.h"
#include "Core/Application/AppLinks.h"
#include "Screens/Approvals/AlwaysAllowedSheet.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Core/ChatSession/LastOpenChatStore.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Views/Controls/MacTabBar.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/HomeGreeting/DashedArrow.h"
#include "Screens/HomeGreeting/HomeArrow.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/OtherPlatform/OtherPlatformSheet.h"
#include "Views/Controls/QRCodeBadge.h"
#include "Screens/Premium/ManagePremiumSheet.h"
#include "Keychain/KeychainManager.h"
#include "ScopedHangGuard.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Screens/Projects/AddProjectSheet.h"
#include "Screens/Projects/CreateProjectView.h"
#include "Screens/Sidebar/AddedProjectsReveal.h"
#include "Screens/Sidebar/ChatDetailColumn.h"
#include "Screens/Sidebar/ChatNotFoundView.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Sidebar/FadingSnapshot.h"
#include "Screens/Sidebar/IntegrationsTabPage.h"
#include "Screens/Sidebar/NewChatButton.h"
#include "Screens/Sidebar/OpenedProjectView.h"
#include "Screens/Sidebar/SidebarNavigation.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/ThreadListEntry.h"
#include "Screens/Sidebar/ThreadListView.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Screens/WhatsNew/WhatsNewSheet.h"
#include "Screens/Workspace/ProjectActiveChatView.h"

#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/VirtualTime.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// The two widths lie on either side of the point where the layout changes. The first test also
// uses 900, which still counts as wide.
constexpr int wideWindow = 1000;
constexpr int narrowWindow = 600;

// A sidebar in a window of its own over real chats on disk and the project
// "Garden" (folders elsewhere may be added), on virtual time.
class ProjectRowsNavigationViewTest : public ::testing::Test {
protected:
    // Installing the in-memory keychain returns the backend that was there before, and the
    // destructor puts that one back. Both pointers are declared ahead of the projects, so the swap
    // is done by the time the projects are opened.
    ProjectRowsNavigationViewTest()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(m_keychain))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // This release's What's New is behind the person unless a test says otherwise.
        WhatsNew::flags() = {};
        defaults->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
    }

    ~ProjectRowsNavigationViewTest() override
    {
        // The sidebar refers to the projects and the navigation, so it is deleted before either
        // goes away. A test that has already deleted it leaves a null pointer here, which delete
        // accepts.
        delete sidebar;
        // The view model store and the running chats below are shared by the whole process.
        // Without this clearing, one test's chats would still be known to the next.
        for (const duzudevi::ChatThread& thread : duzudevi::ChatStore::shared().threads())
            ChatSessionStore::shared().forgetViewModel(thread.id);
        // The loop walks a copy of the set, because marking a chat as not running can change the
        // original while it is being walked.
        for (const QString& chatID : QSet<QString>(RunningChats::shared().runningChatIDs()))
            RunningChats::shared().setRunning(chatID, false);
        // Pool work may still use the chats and projects, so it has to finish before they are
        // closed.
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(projects);
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
        WhatsNew::flags() = {};
    }

    // Builds the sidebar at the given width. Whatever must be in place when the sidebar first
    // appears, such as stored defaults or existing chats, has to be set up before this call.
    void open(int width)
    {
        ChatView::Environment chatEnvironment;
        chatEnvironment.schedule = time.schedule();
        // Uptime is virtual time in seconds, so after one settle of 50 ms the clock has moved by
        // 0.05. Sharing the clock with the schedule keeps measured times and timers in step.
        chatEnvironment.uptime = [this] { return double(time.now().count()) / 1000.0; };
        window.resize(width, 700);
        sidebar = new ProjectRowsNavigationView(*projects, navigation, QStringLiteral("S1"), &window, chatEnvironment);
        window.layout()->addWidget(sidebar);
        window.show();
        settle();
    }
    void resizeWindow(int width)
    {
        window.resize(width, 700);
        settle();
    }
    // A short step of virtual time for work that is scheduled rather than done at once. It is
    // shorter than the waits under test, such as the reveal's, so settling does not end them by
    // accident.
    void settle() { time.advance(50ms); }

    QString gardenID() const { return projects->projectNamed(QStringLiteral("Garden"))->id(); }
    // Makes a chat on disk and returns its ID; no project means a loose chat. Without the prompt
    // it has no messages, which is what makes it an untouched blank chat for the tests about reuse
    // and dropping.
    QString chat(const std::optional<QString>& projectID, const QString& title, bool withPrompt = true)
    {
        auto model = duzudevi::ChatStore::shared().createThread(projectID, title);
        if (withPrompt)
            model->append(duzudevi::ConversationEntry::userPrompt(QStringLiteral("Hello"), duzudevi::Date::now()));
        return model->id();
    }
    // Just the visible snapshots count, so a finished one that is hidden but not yet deleted does
    // not read as a running fade.
    bool isFading() const
    {
        const QList<FadingSnapshot*> fades = sidebar->findChildren<FadingSnapshot*>();
        return std::any_of(fades.begin(), fades.end(), [](const FadingSnapshot* fade) { return fade->isVisible(); });
    }
    ThreadsColumn& column() const { return *sidebar->threadsColumn(); }
    SidebarState& state() const { return sidebar->state(); }
    QList<RecordingAnalyticsClient::Event> events(const char* name) { return analytics.client().events(name); }

    PinnedFont font;
    VirtualTime time;
    ScopedRecordingAnalytics analytics;
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> m_keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    tests::ScopedProjectsEnvironment environment{true};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects
        = tests::openChatsAndGardenProject(environment, locations, true);
    WindowNavigation navigation;
    QWidget window;
    // Null until a test calls open, since the window's width has to be chosen first.
    ProjectRowsNavigationView* sidebar = nullptr;
};

} // namespace

TEST_F(ProjectRowsNavigationViewTest, TheSplitRowClampsTheStoredWidthWithoutRewritingItAndSlidesTheColumnAway)
{
    open(wideWindow);
    EXPECT_EQ(column().width(), 380) << "nothing stored: 380";
    EXPECT_TRUE(sidebar->divider()->isVisible());
    // The column takes 380 and the divider 1, so the detail column starts at x = 381.
    EXPECT_EQ(sidebar->detailColumn()->geometry().left(), 381);
    // The room for a chat's side panel is measured against the narrowest column, not the present
    // one: 1000 - (320 + 1) = 679, although the column is 380 wide here.
    EXPECT_EQ(sidebar->detailColumn()->chatSideRoom(), 1000 - 321);

    sidebar->settings().setSidebarWidth(1000);
    settle();
    // The same stored 1000 gives 560 in a window of 1000 and 480 in one of 900. The clamp is
    // worked out anew from the stored value on each resize, so a width the person chose is not
    // lost to a small window.
    EXPECT_EQ(column().width(), 560);
    resizeWindow(900);
    EXPECT_EQ(column().width(), 480);
    EXPECT_EQ(sidebar->divider()->column().range, (ColumnWidthRange{320, 480}));
    EXPECT_EQ(sidebar->settings().sidebarWidth(), 1000) << "the limits never write back";

    sidebar->toggleThreadsColumn();
    EXPECT_TRUE(navigation.isThreadsColumnHidden());
    EXPECT_FALSE(sidebar->divider()->isVisible());
    // At 100 ms the slide is still under way: the column is visible with a negative left edge. The
    // 2 s that follow let the spring come to rest, and that is when the column is hidden.
    time.advance(100ms);
    EXPECT_TRUE(column().isVisible()) << "the column slides out on the spring";
    EXPECT_LT(column().geometry().left(), 0);
    time.advance(2s);
    EXPECT_FALSE(column().isVisible());
    EXPECT_EQ(sidebar->detailColumn()->geometry(), QRect(0, 0, 900, 700));
    // With the column hidden nothing is subtracted any more, so the room is the full 900.
    EXPECT_EQ(sidebar->detailColumn()->chatSideRoom(), 900);
    ASSERT_TRUE(sidebar->detailColumn()->threadsColumnToggle());
    EXPECT_TRUE(sidebar->detailColumn()->threadsColumnToggle()->isHidden);

    // The detail column offers the way back while the threads column is away. The column returns
    // at 480, worked out again from the stored width.
    sidebar->detailColumn()->threadsColumnToggle()->toggle();
    time.advance(2s);
    EXPECT_EQ(column().geometry(), QRect(0, 0, 480, 700));
    EXPECT_EQ(sidebar->settings().sidebarWidth(), 1000);

    resizeWindow(narrowWindow);
    EXPECT_FALSE(sidebar->divider()->isVisible()) << "a narrow window has no divider";
    EXPECT_FALSE(sidebar->detailColumn()->isVisible());
    EXPECT_EQ(column().geometry(), QRect(0, 0, narrowWindow, 700));
    // The last wide measurement, 900, has to survive the narrow layout; 600 would be the width of
    // a layout that has no split.
    EXPECT_EQ(sidebar->splitWidth(), 900) << "not measured while narrow";
}

TEST_F(ProjectRowsNavigationViewTest, AWideWindowSelectsAnUnfocusedBlankChatAndNewChatTakesItsPlace)
{
    open(wideWindow);
    ASSERT_EQ(navigation.threadsPath().size(), 1u) << "the split row selects a chat";
    const QString blankID = navigation.threadsPath().front().id;
    // The sidebar chose this chat, not the person, so its ID is remembered and the chat view is
    // told not to take the keyboard focus although it is empty.
    EXPECT_EQ(state().unfocusedDraftID(), blankID);
    ASSERT_NE(sidebar->detailColumn()->chatView(), nullptr);
    EXPECT_FALSE(sidebar->detailColumn()->chatView()->options().autoFocusesWhenEmpty);
    EXPECT_TRUE(sidebar->detailColumn()->chatView()->options().ownsNavigationStack);

    navigation.setSelectedTab(HomeTab::integrations);
    // Index 0 is the threads tab, 1 the integrations and 2 New Chat. The last works as a command:
    // picking it starts a chat and the tab bar moves to a real page, here the threads, because a
    // wide window shows the new chat beside them.
    column().tabs()->setCurrentIndex(2);
    settle();
    EXPECT_EQ(navigation.selectedTab(), HomeTab::threads) << "a new chat shows the threads";
    EXPECT_EQ(column().tabs()->currentIndex(), 0) << "New Chat never stays selected";
    EXPECT_EQ(state().unfocusedDraftID(), std::nullopt) << "the person asked for it: it may take the focus";
    // The ID is the same as before: the blank chat chosen at opening is reused instead of a second
    // empty one being made. What changes is that it may now take the focus.
    ASSERT_EQ(navigation.threadsPath(), (ThreadsPath{{blankID, false}})) << "the window's untouched blank chat";
    EXPECT_TRUE(sidebar->detailColumn()->chatView()->options().autoFocusesWhenEmpty);
    const auto opened = events("new_chat_opened");
    // One event for one request. The chat the sidebar selected by itself at opening was not
    // reported.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].properties.value("entry_point"), QStringLiteral("new_button"));
    EXPECT_EQ(opened[0].properties.value("chat_id"), blankID);

    // One New Chat button: the capsule beside the floating tab bar, the arrow over it.
    QWidget* floatingNewChat = column().floatingBar()->newChatView();
    EXPECT_TRUE(floatingNewChat->isVisible());
    EXPECT_FALSE(sidebar->content()->newChatButton()->isVisible());
    const DashedArrow* arrow = sidebar->content()->arrow();
    // Placed there whether or not it shows: it shows while nothing is listed.
    const QPoint buttonCentre = floatingNewChat->mapTo(sidebar->window(), floatingNewChat->rect().center());
    // Both centres are mapped into the window's coordinates, because the arrow and the button have
    // different parents and their own positions could not be compared.
    const QPoint arrowCentre = arrow->mapTo(sidebar->window(), arrow->rect().center());
    EXPECT_NEAR(arrowCentre.x(), buttonCentre.x() + HomeArrow::offset.x(), 1);
    EXPECT_LT(arrowCentre.y(), buttonCentre.y()) << "it hangs above the button";

    QTest::mouseClick(static_cast<QAbstractButton*>(floatingNewChat), Qt::LeftButton);
    settle();
    EXPECT_EQ(events("new_chat_opened").size(), 2) << "the floating bar's New Chat does the same";
    EXPECT_FALSE(navigation.openedProject());
}

TEST_F(ProjectRowsNavigationViewTest, ANarrowWindowCoversTheScreenWithTheNewChatAndWideningFoldsItBack)
{
    open(narrowWindow);
    EXPECT_TRUE(navigation.threadsPath().empty()) << "a narrow window selects nothing by itself";
    EXPECT_TRUE(column().plainTabBar()->isVisible());
    // Narrow and wide each have their own tab bar, and one shows at a time.
    EXPECT_FALSE(column().floatingBar()->isVisible());

    navigation.setSelectedTab(HomeTab::integrations);
    column().tabs()->setCurrentIndex(2);
    settle();
    // Unlike in a wide window, the tab goes back to the integrations: the new chat covers the
    // sidebar, and closing it must return the person to the page they came from.
    EXPECT_EQ(column().tabs()->currentIndex(), 1) << "New Chat never stays selected";
    ASSERT_TRUE(navigation.openedProject());
    EXPECT_EQ(navigation.openedProject()->openedFrom, HomeTab::integrations);
    // The snapshot of known projects is taken when the cover opens from the threads. Opened from
    // the integrations it stays empty, as the second half of this test shows by contrast.
    EXPECT_FALSE(state().projectIDsBeforeAdding()) << "not opened from the threads: no snapshot";
    // The new chat's bar leads with its Close.
    const QList<QWidget*> leading = NavigationItem::of(sidebar->openedProjectView()->stack()->topPage())->leading();
    ASSERT_FALSE(leading.isEmpty());
    auto* close = qobject_cast<VoskToolbarIconButton*>(leading.first());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->fields().title, "Close");
    close->click();
    EXPECT_FALSE(navigation.openedProject()) << "the new chat's Close closes the cover";
    navigation.setSelectedTab(HomeTab::threads);

    column().select(TabSlot::newChat());
    settle();
    ASSERT_TRUE(navigation.openedProject());
    // A copy, because the navigation's own value is replaced and finally cleared further down
    // while the copied IDs are still compared.
    const OpenedProject opened = *navigation.openedProject();
    ASSERT_EQ(opened.path.size(), 1u);
    const QString chatID = opened.path.front().chatID;
    // The key names what the cover shows. For a new chat it is "chat:" followed by the chat's ID,
    // and the check below shows that the key alone decides whether the screen is rebuilt.
    EXPECT_EQ(opened.key, QStringLiteral("chat:") + chatID);
    EXPECT_EQ(opened.zoomSourceID, QStringLiteral("project-list-new-chat"));
    EXPECT_EQ(opened.openedFrom, HomeTab::threads);
    ASSERT_NE(sidebar->openedProjectView(), nullptr);
    EXPECT_EQ(sidebar->openedProjectView()->geometry(), sidebar->rect());
    EXPECT_NE(qobject_cast<ProjectActiveChatView*>(sidebar->openedProjectView()->stack()->topPage()), nullptr);
    EXPECT_TRUE(isFading()) << "the page fades in";
    // By 400 ms the fade is over and its snapshot is no longer visible.
    time.advance(400ms);
    EXPECT_FALSE(isFading());
    EXPECT_EQ(events("new_chat_opened").size(), 2);
    EXPECT_EQ(state().projectIDsBeforeAdding(), (QSet<QString>{gardenID()})) << "opened from the threads: snapshot";

    OpenedProject same = opened;
    same.zoomSourceID = QStringLiteral("elsewhere");
    OpenedProjectView* cover = sidebar->openedProjectView();
    // Just the zoom source differs, so the same view object has to remain. Rebuilding it would
    // throw away whatever the person was doing on that screen.
    navigation.setOpenedProject(same);
    EXPECT_EQ(sidebar->openedProjectView(), cover) << "the same key keeps the project screen";

    // Widening moves the covered chat into the path: the cover closes at once and the same chat ID
    // becomes the selection beside the column. No unfocused draft is recorded, since the person
    // opened this chat.
    resizeWindow(wideWindow);
    EXPECT_FALSE(navigation.openedProject()) << "the project screen closes";
    EXPECT_EQ(sidebar->openedProjectView(), nullptr);
    EXPECT_FALSE(isFading()) << "without a transition";
    time.advance(1s);
    EXPECT_EQ(navigation.threadsPath(), (ThreadsPath{{chatID, false}}));
    EXPECT_EQ(state().unfocusedDraftID(), std::nullopt);
}

TEST_F(ProjectRowsNavigationViewTest, WideningKeepsOnlyTheLastPushedChatAndNarrowingDropsAnUntouchedBlankChat)
{
    const QString first = chat(std::nullopt, QStringLiteral("First"));
    const QString second = chat(gardenID(), QStringLiteral("Second"));
    open(narrowWindow);
    sidebar->openChat(first, false);
    sidebar->openChat(second, false);
    sidebar->openChat(second, false);
    // Narrow openings stack even for a chat that is already on top: First, Second and Second again
    // make a path of 3.
    EXPECT_EQ(navigation.threadsPath().size(), 3u) << "narrow: each opening pushes";
    EXPECT_EQ(column().threadsStack()->depth(), 3);
    EXPECT_FALSE(column().plainTabBar()->isVisible()) << "no tab bar over a pushed chat";
    resizeWindow(wideWindow);
    // A wide window shows one chat, so the path of 3 shrinks to its last entry, and the stack in
    // the column empties because the detail column takes over.
    EXPECT_EQ(navigation.threadsPath(), (ThreadsPath{{second, false}}));
    EXPECT_EQ(column().threadsStack()->depth(), 0) << "wide: chats show beside the column";
    EXPECT_EQ(sidebar->detailColumn()->chatView()->chatID(), second);
    sidebar->openChat(second, false);
    EXPECT_EQ(navigation.threadsPath().size(), 1u) << "wide: opening the shown chat changes nothing";

    struct Case {
        QString chatID;
        bool dropped;
        const char* what;
    };
    // The first two chats are made without a prompt, so they differ only in having a project.
    // Being blank is not enough to be dropped: the chat must also belong to no project.
    const Case cases[] = {
        {chat(std::nullopt, QStringLiteral("Chat"), false), true, "an untouched blank chat gives way to the list"},
        {chat(gardenID(), QStringLiteral("Chat"), false), false, "a blank chat of a project stays"},
        {first, false, "a chat with messages stays"},
    };
    for (const Case& c : cases) {
        resizeWindow(wideWindow);
        sidebar->openChat(c.chatID, false);
        // Marks the chat as one the sidebar chose by itself, set by hand so that the three cases
        // start alike. Narrowing has to clear the mark whether or not the chat stays, as the focus
        // rule belongs to the wide layout.
        state().setUnfocusedDraftID(c.chatID);
        resizeWindow(narrowWindow);
        EXPECT_EQ(navigation.threadsPath().empty(), c.dropped) << c.what;
        EXPECT_EQ(state().unfocusedDraftID(), std::nullopt) << c.what;
    }
}

TEST_F(ProjectRowsNavigationViewTest, DeletingTheSelectedChatSelectsTheBlankChatWithoutFocus)
{
    const QString chatID = chat(std::nullopt, QStringLiteral("Doomed"));
    open(wideWindow);
    sidebar->openChat(chatID, false);
    ASSERT_EQ(sidebar->detailColumn()->chatView()->chatID(), chatID);

    // The chat goes straight from the store, not through the sidebar, so this checks that the
    // sidebar notices the deletion by itself and replaces the selection.
    duzudevi::ChatStore::shared().deleteThread(chatID);
    settle();
    ASSERT_EQ(navigation.threadsPath().size(), 1u);
    const QString blankID = navigation.threadsPath().front().id;
    EXPECT_NE(blankID, chatID);
    // The replacement follows the same rule as the chat selected at opening: nobody asked for it,
    // so it must not pull the focus.
    EXPECT_EQ(state().unfocusedDraftID(), blankID);
    ASSERT_NE(sidebar->detailColumn()->chatView(), nullptr);
    EXPECT_EQ(sidebar->detailColumn()->chatView()->chatID(), blankID);
    EXPECT_FALSE(sidebar->detailColumn()->chatView()->options().autoFocusesWhenEmpty);
}

TEST_F(ProjectRowsNavigationViewTest, LeavingAProjectsChatForgetsItsLastOpenVisit)
{
    const QString gardenChat = chat(gardenID(), QStringLiteral("Beds"));
    const QString other = chat(std::nullopt, QStringLiteral("Other"));
    LastOpenChatStore& lastOpen = LastOpenChatStore::shared();
    open(narrowWindow);

    // The visit is recorded by hand so that there is something to forget. What follows depends on
    // when the project's chat leaves the path, not on when it is covered.
    lastOpen.recordVisit(gardenID(), gardenChat);
    sidebar->openChat(gardenChat, false);
    sidebar->openChat(other, false);
    EXPECT_EQ(lastOpen.lastChat(gardenID()), gardenChat) << "a chat pushed on top keeps the first in the path";
    column().threadsStack()->pop();
    EXPECT_EQ(navigation.threadsPath(), (ThreadsPath{{gardenChat, false}}));
    EXPECT_EQ(lastOpen.lastChat(gardenID()), gardenChat);
    // The first pop uncovered the project's chat and kept the visit; this one takes that chat
    // itself off the path, so the visit is dropped.
    column().threadsStack()->pop();
    EXPECT_TRUE(navigation.threadsPath().empty());
    EXPECT_EQ(lastOpen.lastChat(gardenID()), std::nullopt) << "going back from the project's chat forgets it";

    resizeWindow(wideWindow);
    lastOpen.recordVisit(gardenID(), gardenChat);
    sidebar->openChat(gardenChat, false);
    // In a wide window opening another chat replaces the path's single entry, so one step does
    // what took two pops in the narrow one.
    sidebar->openChat(other, false);
    EXPECT_EQ(lastOpen.lastChat(gardenID()), std::nullopt) << "replacing the selection leaves the project's chat";
}

TEST_F(ProjectRowsNavigationViewTest, ProjectChatsAndChatRowsReportTheOpenedProject)
{
    const QString gardenChat = chat(gardenID(), QStringLiteral("Beds"));
    const QString loose = chat(std::nullopt, QStringLiteral("Loose"));
    open(wideWindow);

    // The flag tells whether the project opens on its files. Here it does not, so a blank chat of
    // the project is made and reported both as an opened project and as a new chat.
    sidebar->openProjectChat(gardenID(), false);
    ASSERT_EQ(navigation.threadsPath().size(), 1u);
    const QString newChatID = navigation.threadsPath().front().id;
    EXPECT_EQ(duzudevi::ChatStore::shared().thread(newChatID)->projectID, gardenID());
    ASSERT_EQ(events("project_opened").size(), 1);
    EXPECT_EQ(events("project_opened")[0].properties.value("project_id"), gardenID());
    const auto newChats = events("new_chat_opened");
    ASSERT_EQ(newChats.size(), 1);
    EXPECT_EQ(newChats[0].properties.value("entry_point"), QStringLiteral("project_header"));
    EXPECT_EQ(newChats[0].properties.value("chat_id"), newChatID);
    EXPECT_EQ(newChats[0].properties.value("project_id"), gardenID());

    // The blank chat is found again and its path entry now carries true for the files. The project
    // counts as opened a second time, the chat as new only once.
    sidebar->openProjectChat(gardenID(), true);
    EXPECT_EQ(navigation.threadsPath(), (ThreadsPath{{newChatID, true}})) << "the same blank chat, on its files";
    EXPECT_EQ(events("project_opened").size(), 2);
    EXPECT_EQ(events("new_chat_opened").size(), 1) << "opening the files is no new chat";

    sidebar->navigationActions().openChatRow(loose);
    EXPECT_EQ(events("project_opened").size(), 2) << "a chat without a project opens no project";
    // The list has to catch up before it can hand out the row widget that is clicked next.
    settle();
    QWidget* row = sidebar->content()->list()->rowWidget(ThreadListEntry::ID::chat(gardenChat));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(events("project_opened").size(), 3) << "a row of the list opens its chat as a chat row";
    EXPECT_EQ(navigation.threadsPath(), (ThreadsPath{{gardenChat, false}}));
}

TEST_F(ProjectRowsNavigationViewTest, TwoSheetsDismissedQuicklyStartOneRevealOfTheAddedProjects)
{
    open(wideWindow);
    QSignalSpy reveals(sidebar, &ProjectRowsNavigationView::revealNewProjects);
    // The snapshot comes before the add. Taken afterwards it would contain Orchard, and the reveal
    // would find nothing new.
    sidebar->navigationActions().takeSnapshot();
    const QString folder = environment.projectFolder(QStringLiteral("Orchard"));
    const QString orchardID = projects->addProject(folder)->id();

    // Sheets of screens this version lacks close at once: a dismissal each.
    state().setPresentedSheet(ListSheet::plain(ListSheet::Kind::addMCPServer));
    EXPECT_FALSE(state().presentedSheet());
    // Each dismissal restarts the wait. After 200 ms comes the second one; at 400 ms from the
    // first nothing has fired, and at 400 ms from the second the single reveal does. Without the
    // restart there would be a reveal too early, or two.
    time.advance(200ms);
    state().setPresentedSheet(ListSheet::plain(ListSheet::Kind::yourSites));
    time.advance(200ms);
    EXPECT_EQ(reveals.count(), 0) << "the second dismissal cancelled the first wait";
    time.advance(200ms);
    ASSERT_EQ(reveals.count(), 1);
    EXPECT_EQ(reveals.at(0).at(0).value<QSet<QString>>(), QSet<QString>{orchardID});

    // The list took the added project in and let go of the snapshot; a new
    // add takes another.
    EXPECT_FALSE(state().projectIDsBeforeAdding().has_value());
    sidebar->navigationActions().takeSnapshot();
    sidebar->navigationActions().revealAddedProjects();
    ASSERT_TRUE(sidebar->navigationActions().isRevealPending());
    // The exchange leaves null behind, so the fixture's destructor does not delete the sidebar a
    // second time. The spy keeps its count after its sender is gone.
    delete std::exchange(sidebar, nullptr);
    time.advance(1s);
    EXPECT_EQ(reveals.count(), 1) << "the sidebar's end cancels its reveal";
}

TEST_F(ProjectRowsNavigationViewTest, TheAccountsArtifactsAndAlwaysAllowedSheetsOpenInTheWindowAndCloseIntoTheState)
{
    open(wideWindow);
    state().setPresentedSheet(ListSheet::plain(ListSheet::Kind::accounts));
    // The dialog is found through the sidebar and cast to the expected class, so a sheet of the
    // wrong kind gives null. Its parent is the window, which makes the window modality apply to
    // the whole window.
    auto* accounts = qobject_cast<AccountsSheet*>(sidebar->presentedSheetDialog());
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->windowModality(), Qt::WindowModal);
    EXPECT_EQ(accounts->parentWidget(), &window);

    state().setPresentedSheet(ListSheet::plain(ListSheet::Kind::artifacts));
    auto* artifacts = qobject_cast<ArtifactsSheet*>(sidebar->presentedSheetDialog());
    ASSERT_NE(artifacts, nullptr) << "another sheet replaces the first";
    // The first sheet is replaced by setting a new one in the state, with no dismissal by the
    // test. The state holds one sheet at a time, so the earlier dialog has to be off the screen.
    EXPECT_FALSE(accounts->isVisible());

    state().setPresentedSheet(ListSheet::plain(ListSheet::Kind::alwaysAllowed));
    auto* alwaysAllowed = qobject_cast<AlwaysAllowedSheet*>(sidebar->presentedSheetDialog());
    ASSERT_NE(alwaysAllowed, nullptr);
    EXPECT_EQ(alwaysAllowed->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alwaysAllowed->parentWidget(), &window);
    EXPECT_FALSE(artifacts->isVisible());

    // Data flows the other way here: the dialog closes and the state follows. A sheet left in the
    // state would count as still presented.
    alwaysAllowed->reject();
    settle();
    EXPECT_FALSE(state().presentedSheet()) << "closing the sheet clears it";
    EXPECT_EQ(sidebar->presentedSheetDialog(), nullptr);
}

TEST_F(ProjectRowsNavigationViewTest, ThePhoneSheetOpensFromTheStateAndTheChatOffersThePlanSheet)
{
    open(wideWindow);
    state().setPresentedSheet(ListSheet::plain(ListSheet::Kind::otherPlatform));
    auto* phone = qobject_cast<OtherPlatformSheet*>(sidebar->presentedSheetDialog());
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->parentWidget(), &window);
    // Compares two conditions instead of expecting a code, so the test holds for a build with an
    // app store address and for one without.
    EXPECT_EQ(phone->qrCode() != nullptr, !AppLinks::phoneAppStore().isEmpty()) << "a code only of the build's address";
    phone->reject();
    settle();
    EXPECT_FALSE(state().presentedSheet());

    ASSERT_NE(sidebar->detailColumn()->chatView(), nullptr);
    ChatInputBar* bar = sidebar->detailColumn()->chatView()->chatScreen()->inputBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->modelPickerMenu(), nullptr);
    const std::optional<ManagePremiumAction>& managePremium = bar->modelPickerMenu()->managePremium();
    ASSERT_TRUE(managePremium);
    EXPECT_EQ(managePremium->id, QStringLiteral("workspace"));
    // The model picker's menu only carries an action; running it opens the plan sheet over the
    // window, without passing through the presented sheet of the state.
    managePremium->open();
    auto* plan = window.findChild<ManagePremiumSheet*>();
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->isVisible());
    EXPECT_EQ(plan->windowModality(), Qt::WindowModal);
    // Loading does not run on the virtual clock, so it is waited for in real time before the sheet
    // is closed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !plan->isLoading(); }));
    plan->reject();
    // A deferred delete runs only when its event is delivered. Sending those events here makes the
    // removal visible to the search on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<ManagePremiumSheet*>(), nullptr) << "a closed plan sheet goes away";
}

TEST_F(ProjectRowsNavigationViewTest, TheAddProjectSheetOpensAtItsPageAndWhatItMakesIsRevealedOnceItCloses)
{
    open(wideWindow);
    QSignalSpy reveals(sidebar, &ProjectRowsNavigationView::revealNewProjects);
    const QString code = environment.projectFolder(QStringLiteral("Code"));
    // Sets the remembered parent folder for new projects, so that the project created below lands
    // inside the temporary environment.
    NewProjectsFolder::rememberNewProjectsFolder(code);
    state().setPresentedSheet(ListSheet::addProject(QStringLiteral("newFolder")));
    auto* sheet = qobject_cast<AddProjectSheet*>(sidebar->presentedSheetDialog());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(state().projectIDsBeforeAdding()) << "the baseline is taken before anything is added";
    auto* page = qobject_cast<CreateProjectView*>(sheet->stack()->root());
    ASSERT_TRUE(page) << "the sheet opens at the page it was asked for";
    EXPECT_EQ(page->kind(), NewProjectKind::folder());

    page->nameField()->setText(QStringLiteral("Meadow"));
    page->create();
    // Creating the project finishes through the real event loop, hence the real wait with a limit.
    // Virtual time stands still meanwhile, so the reveal cannot have fired by the next check,
    // however long this took.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().presentedSheet(); }, testsupport::hangLimitInMilliseconds))
        << "the sheet closes into the state once the project is made";
    EXPECT_EQ(reveals.count(), 0) << "the reveal waits for the sheet to be gone";
    time.advance(AddedProjectsReveal::delay);
    ASSERT_EQ(reveals.count(), 1);
    const auto meadow = projects->projectNamed(QStringLiteral("Meadow"));
    ASSERT_TRUE(meadow);
    // The revealed set is what exists now minus the baseline: Garden was known before the sheet
    // opened, so Meadow alone remains.
    EXPECT_EQ(reveals.at(0).at(0).value<QSet<QString>>(), QSet<QString>{meadow->id()});
}

TEST_F(ProjectRowsNavigationViewTest, AnAddThatBroughtNothingDropsTheSnapshotAfterTheWait)
{
    open(narrowWindow);
    sidebar->navigationActions().takeSnapshot();
    const QString chatID = chat(std::nullopt, QStringLiteral("Pushed"));
    sidebar->openChat(chatID, false);
    // In a narrow window a pushed chat hides the list, so the request is kept without starting the
    // wait. Popping the chat shows the list and starts it.
    sidebar->navigationActions().revealAddedProjects();
    EXPECT_FALSE(sidebar->navigationActions().isRevealPending()) << "narrow: not while a chat covers the list";
    column().threadsStack()->pop();
    EXPECT_TRUE(sidebar->navigationActions().isRevealPending()) << "the list shows again";
    // At 300 ms the snapshot is still held and at 400 ms it is gone. Nothing was added since it
    // was taken, yet it must be dropped, or later projects would stay held back from the list.
    time.advance(300ms);
    EXPECT_TRUE(state().projectIDsBeforeAdding());
    time.advance(100ms);
    EXPECT_FALSE(state().projectIDsBeforeAdding());
}

TEST_F(ProjectRowsNavigationViewTest, TheThreadsTabCountsRunningChats)
{
    open(wideWindow);
    EXPECT_TRUE(column().threadsBadge()->isHidden()) << "no badge for none";
    // Chats with and without a project count alike. The column's badge and the floating bar's
    // first item have to agree, while the integrations item stays at 0.
    const QStringList running{chat(std::nullopt, "A"), chat(std::nullopt, "B"), chat(gardenID(), "C")};
    for (const QString& chatID : running)
        RunningChats::shared().setRunning(chatID, true);
    EXPECT_EQ(column().threadsBadge()->text(), QStringLiteral("3"));
    EXPECT_EQ(column().floatingBar()->items().at(0).badge, 3);
    EXPECT_EQ(column().floatingBar()->items().at(1).badge, 0);
    for (const QString& chatID : running)
        RunningChats::shared().setRunning(chatID, false);
    EXPECT_TRUE(column().threadsBadge()->isHidden());
    EXPECT_EQ(column().floatingBar()->items().at(0).badge, 0);
}

TEST_F(ProjectRowsNavigationViewTest, AChatsTitleThatLooksLikeMarkupShowsAsTyped)
{
    const QString chatID = chat(std::nullopt, QStringLiteral("<b>Bold</b> plans"));
    open(narrowWindow);
    sidebar->openChat(chatID, false);
    EXPECT_EQ(column().threadsStack()->titleLabel()->text(), QStringLiteral("<b>Bold</b> plans"));
    // A label left to detect the format by itself would treat this title as rich text and show
    // "Bold plans" in part bold, so the plain format is checked as well as the text.
    EXPECT_EQ(column().threadsStack()->titleLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ProjectRowsNavigationViewTest, AQuestionRaisedInTheStateIsAskedOverTheSidebar)
{
    const QString chatID = chat(std::nullopt, QStringLiteral("Plans"));
    open(narrowWindow);
    // Setting the chat's ID in the state is the whole request; the sidebar answers by showing the
    // question. Rejecting it has to clear the ID and leave the chat in the store.
    sidebar->state().setChatToDelete(chatID);
    settle();
    auto* asking = sidebar->findChild<QMessageBox*>();
    ASSERT_TRUE(asking && asking->isVisible());
    EXPECT_EQ(asking->windowModality(), Qt::WindowModal);
    asking->reject();
    settle();
    EXPECT_FALSE(sidebar->state().chatToDelete().has_value());
    EXPECT_TRUE(duzudevi::ChatStore::shared().thread(chatID).has_value()) << "cancelled";
}

TEST_F(ProjectRowsNavigationViewTest, ARouteToADeletedChatShowsChatNotFoundInANarrowWindow)
{
    open(narrowWindow);
    // The path may name a chat the store does not know, for example one deleted since. The route
    // is kept and given its own page, so the person can still go back from it.
    navigation.setThreadsPath({{QStringLiteral("gone"), false}});
    settle();
    auto* page = qobject_cast<ChatNotFoundView*>(column().threadsStack()->topPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Chat not found"));
    EXPECT_FALSE(column().plainTabBar()->isVisible());
    column().threadsStack()->pop();
    settle();
    EXPECT_TRUE(navigation.threadsPath().empty());
    EXPECT_TRUE(column().plainTabBar()->isVisible());

    // The same route has no page in a wide window: the detail column simply has no chat view.
    resizeWindow(wideWindow);
    navigation.setThreadsPath({{QStringLiteral("gone"), false}});
    EXPECT_EQ(sidebar->detailColumn()->chatView(), nullptr) << "wide: the plain background";
}

TEST_F(ProjectRowsNavigationViewTest, APickedFolderBecomesAProjectOrSaysWhyNot)
{
    open(wideWindow);
    // Hands the path over as if the picker had returned it, so no file dialog is needed. The
    // markup in the name must come out as typed, which the plain text format ensures.
    sidebar->folderImported(environment.temp.filePath(QStringLiteral("<b>Gone")));
    QMessageBox* alert = sidebar->openFolderAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Could Not Open Folder"));
    EXPECT_EQ(alert->text(), QStringLiteral("The folder “<b>Gone” could not be found."));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().at(0)->text(), QStringLiteral("OK"));
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    // A copy of the path, compared after the alert closes: a refused folder must not open a chat
    // or change the selection.
    const ThreadsPath before = navigation.threadsPath();
    alert->buttons().at(0)->click();
    settle();
    EXPECT_EQ(navigation.threadsPath(), before) << "nothing else changes";

    const QString folder = environment.projectFolder(QStringLiteral("Orchard"));
    sidebar->folderImported(folder);
    const auto orchard = projects->projectNamed(QStringLiteral("Orchard"));
    ASSERT_NE(orchard, nullptr);
    ASSERT_EQ(navigation.threadsPath().size(), 1u);
    EXPECT_EQ(duzudevi::ChatStore::shared().thread(navigation.threadsPath().front().id)->projectID, orchard->id());
    // The second import finds the existing project: the count stays at 2, Garden and Orchard.
    // Opening its chat is still reported, which brings the events to 2.
    sidebar->folderImported(folder);
    EXPECT_EQ(projects->projects().size(), 2u) << "picking a project's folder again opens its chat";
    EXPECT_EQ(events("new_chat_opened").size(), 2);

    sidebar->presentFolderPicker();
    ASSERT_NE(sidebar->folderPicker(), nullptr);
    EXPECT_EQ(sidebar->folderPicker()->windowModality(), Qt::WindowModal);
    sidebar->folderPicker()->reject();
}

// Open Folder goes through the project intake: folders that would hand the
// agent everything else are refused with its sentence, and a new project is
// announced as every other way of adding one announces it.
TEST_F(ProjectRowsNavigationViewTest, APickedFolderGoesThroughTheProjectIntake)
{
    open(wideWindow);
    const QString refusal = QStringLiteral(" can't be a project: it holds your other folders or the app's own data. "
                                           "Choose a folder of your own.");
    struct Case {
        QString folder;
        QString shownAs;
    };
    const QString appFolder = *duzudevi::Vidiv::appDirectory();
    // The folder has to exist, because a missing one would be refused with the "could not be
    // found" sentence instead of the one under test.
    QDir().mkpath(appFolder);
    // The last two cases have paths that vary from run to run, so they leave the shown name empty
    // and just the end of the sentence is checked.
    const Case cases[] = {
        {QStringLiteral("/"), QStringLiteral("“/”")},
        {QDir::homePath(), QStringLiteral("“~”")},
        {appFolder, {}},
        {environment.temp.path(), {}},
    };
    const qsizetype projectCount = projects->projects().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        sidebar->folderImported(c.folder);
        QMessageBox* alert = sidebar->openFolderAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Could Not Open Folder"));
        EXPECT_TRUE(alert->text().endsWith(refusal)) << alert->text().toStdString();
        if (!c.shownAs.isEmpty()) {
            EXPECT_EQ(alert->text(), c.shownAs + refusal);
        }
        // Closing the alert before the next case makes sure that the next one read belongs to the
        // next folder.
        alert->buttons().at(0)->click();
        settle();
    }
    EXPECT_EQ(projects->projects().size(), projectCount) << "nothing refused was added";
    EXPECT_TRUE(events("project_created").isEmpty());

    // The events were empty after four refusals, so the single one found below can come only from
    // this accepted folder, which becomes a project where it lies.
    sidebar->folderImported(environment.projectFolder(QStringLiteral("Orchard")));
    ASSERT_EQ(projects->projects().size(), projectCount + 1);
    const QList<RecordingAnalyticsClient::Event> created = events("project_created");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].properties.value(QStringLiteral("method")), QStringLiteral("folder"));
    EXPECT_EQ(created[0].properties.value(QStringLiteral("requested_by")), QStringLiteral("user"));
    EXPECT_EQ(created[0].properties.value(QStringLiteral("in_place")), true);
}

TEST_F(ProjectRowsNavigationViewTest, TheMenuCommandsOfferTheColumnToggleOnlyInAWideWindow)
{
    open(wideWindow);
    QSignalSpy changes(sidebar, &ProjectRowsNavigationView::homeCommandsChanged);
    // The commands are a value taken at this moment. After the toggle its hidden flag is out of
    // date, which is why the sidebar is asked for a new one.
    HomeCommandActions commands = sidebar->homeCommands();
    EXPECT_EQ(commands.sceneID, QStringLiteral("S1"));
    ASSERT_TRUE(commands.toggleThreads);
    EXPECT_TRUE(commands.openFolder);
    EXPECT_FALSE(commands.isThreadsHidden);
    commands.toggleThreads();
    EXPECT_TRUE(navigation.isThreadsColumnHidden());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(sidebar->homeCommands().isThreadsHidden);
    ASSERT_NE(column().integrationsPage()->hideSidebarButton(), nullptr);
    EXPECT_EQ(column().integrationsPage()->hideSidebarButton()->fields().title, QStringLiteral("Hide Sidebar"));
    EXPECT_EQ(column().integrationsPage()->hideSidebarButton()->fields().systemImage, QStringLiteral("sidebar.left"));

    resizeWindow(narrowWindow);
    // One change came from the toggle and one from narrowing the window; whoever shows these
    // commands has to fetch them again after each signal.
    EXPECT_EQ(changes.count(), 2);
    commands = sidebar->homeCommands();
    // The toggle is an empty function in a narrow window, so a menu can tell that the command is
    // unavailable. The column counts as shown there although it was hidden above.
    EXPECT_FALSE(commands.toggleThreads) << "a narrow window has no column to hide";
    EXPECT_FALSE(commands.isThreadsHidden) << "and reports the column as shown";
    EXPECT_EQ(column().integrationsPage()->hideSidebarButton(), nullptr);
    commands.newChat();
    EXPECT_TRUE(navigation.openedProject()) << "New Chat of the menu is the sidebar's";
}

TEST_F(ProjectRowsNavigationViewTest, WithoutTheAppsIntegrationsTheTabSaysSoAndOpensOnlyGitHub)
{
    open(narrowWindow);
    column().tabs()->setCurrentIndex(1);
    EXPECT_EQ(navigation.selectedTab(), HomeTab::integrations);
    IntegrationsTabPage* page = column().integrationsPage();
    EXPECT_EQ(page->stack()->title(), QStringLiteral("Integrations"));
    ASSERT_NE(page->notice(), nullptr);
    EXPECT_FALSE(page->notice()->isEnabled());
    EXPECT_EQ(page->tab(), nullptr);
    EXPECT_TRUE(column().plainTabBar()->isVisible()) << "narrow: the plain bar on the integrations pages";
    // A server route is dropped when the path is set, as there is no page to show for it, while
    // the GitHub route on the following lines is kept.
    page->setIntegrationsPath({IntegrationsServerRoute{QStringLiteral("server-1")}});
    EXPECT_TRUE(page->integrationsPath().empty()) << "no server page without the integrations";
    page->setIntegrationsPath({IntegrationsGitHubRoute{}});
    EXPECT_EQ(page->integrationsPath(), std::vector<IntegrationsRoute>{IntegrationsGitHubRoute{}});
    page->setIntegrationsPath({});

    // The selected tab lives in the navigation, so it survives the change from the plain bar to
    // the floating one, and a click there writes back to the same place.
    resizeWindow(wideWindow);
    EXPECT_FALSE(column().plainTabBar()->isVisible());
    EXPECT_TRUE(column().floatingBar()->isVisible());
    EXPECT_EQ(column().floatingBar()->selection(), HomeTab::integrations);
    column().floatingBar()->tabButton(HomeTab::threads)->click();
    EXPECT_EQ(navigation.selectedTab(), HomeTab::threads);
    EXPECT_EQ(column().tabs()->currentIndex(), 0);
}

TEST_F(ProjectRowsNavigationViewTest, WhatsNewOpensOnceWhenAnOlderReleaseWasAcknowledged)
{
    // Overrides the current release stored by the fixture's constructor. It has to happen before
    // open, because showing the sidebar is what decides about the sheet.
    defaults->setValue(WhatsNew::seenReleaseKey, QStringLiteral("0.0.1"));
    EXPECT_TRUE(WhatsNew::shouldShow()) << "due from launch until the home screen decides";
    open(wideWindow);
    auto* sheet = qobject_cast<WhatsNewSheet*>(sidebar->presentedSheetDialog());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(WhatsNew::flags(), (WhatsNew::Flags{true, true, true}));
    EXPECT_TRUE(WhatsNew::shouldShow()) << "due while it is on screen";

    // Hiding and showing stands for the home screen coming back. The pointer comparison proves
    // that the open sheet is the same one and was not built again.
    sidebar->hide();
    sidebar->show();
    EXPECT_EQ(sidebar->presentedSheetDialog(), sheet) << "coming back on screen leaves the pending sheet alone";
    EXPECT_TRUE(WhatsNew::flags().isPending);

    sheet->reject();
    settle();
    EXPECT_EQ(sidebar->presentedSheetDialog(), nullptr);
    EXPECT_FALSE(state().presentedSheet());
    EXPECT_FALSE(WhatsNew::shouldShow());
    // The older release stays stored, so the sheet would be due again in a later run. Within this
    // run the flags keep it away, as the second hide and show confirms.
    EXPECT_EQ(defaults->string(WhatsNew::seenReleaseKey), std::optional(QStringLiteral("0.0.1")))
        << "a dismissal without Continue leaves the older release";

    sidebar->hide();
    sidebar->show();
    EXPECT_EQ(sidebar->presentedSheetDialog(), nullptr) << "not again in the same run";
}

TEST_F(ProjectRowsNavigationViewTest, WhatsNewStaysAwayOnceThisReleaseIsAcknowledged)
{
    open(wideWindow);
    EXPECT_EQ(sidebar->presentedSheetDialog(), nullptr);
    // With the current release already stored, the opening still sets one flag: the decision was
    // made, and it came out as nothing to show.
    EXPECT_EQ(WhatsNew::flags(), (WhatsNew::Flags{false, true, false}));
    EXPECT_FALSE(WhatsNew::shouldShow());
}

} // namespace vosk::testing
