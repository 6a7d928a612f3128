#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Sidebar/ColumnDivider.h"
#include "Screens/Sidebar/SidebarSplitLayout.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Views/Controls/NavigationStack.h"

#include <QDir>
#include <QJsonValue>
#include <QUrl>

namespace vosk::screens {
namespace {

// A wide window over one project, a real git repository with a folder of
// sources, and two chats of it on disk. The tests follow each other in one
// launch: the chat, a folder link, the column's room, the divider, then a
// second window.
class WorkspaceScreenTest : public ScreenTest<WorkspaceScreenTest> {
public:
    static inline const QString orchardID = QStringLiteral("5EED0000-0000-4000-8000-0000000000C3");
    static inline const QString pruningID = QStringLiteral("orchard-pruning");
    static inline const QString harvestID = QStringLiteral("orchard-harvest");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Orchard"), orchardID,
                {{pruningID, QStringLiteral("Pruning plan"), 300}, {harvestID, QStringLiteral("Harvest schedule"), 200}});
            const QString folder = QDir(session.makeProjectFolder(QStringLiteral("Orchard"))).absolutePath();
            QDir(folder).mkpath(QStringLiteral("src"));
            writeFile(folder + QStringLiteral("/src/trees.txt"), "apple\npear\n");
            git(folder, {"init", "-q", "-b", "main"});
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "Plant the orchard"});
        }};
    }

protected:
    // The workspace of the chat the window shows beside its list; none
    // while it shows none.
    static ProjectWorkspaceView* workspaceBesideTheList(const QWidget* window = nullptr)
    {
        auto* sidebar = window ? window->findChild<ProjectRowsNavigationView*>() : find<ProjectRowsNavigationView>();
        ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
        return view && view->isVisible() ? view->workspace() : nullptr;
    }

    // The workspace of the chat, once the window shows it beside its list.
    static ProjectWorkspaceView* shownWorkspace(const QString& chatID, const QWidget* window = nullptr)
    {
        ProjectWorkspaceView* workspace = nullptr;
        const bool shown = waitUntil([&] {
            workspace = workspaceBesideTheList(window);
            return workspace && workspace->state().chatID() == chatID;
        });
        if (!shown)
            ADD_FAILURE() << "no workspace of " << chatID.toStdString() << " shows";
        return shown ? workspace : nullptr;
    }

    static std::optional<double> storedColumnWidth()
    {
        const QJsonValue value = app().storedSettings().value(WorkspaceState::runtimeColumnWidthKey);
        return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
    }

    // Resizes the window until its sidebar offers the chat exactly the room
    // (the row less the list's least width).
    static bool offerChatRoom(SceneWindow* window, double room)
    {
        auto* sidebar = window->findChild<ProjectRowsNavigationView*>();
        window->setMinimumSize(0, 0);
        const int besideSidebar = window->width() - sidebar->width();
        window->resize(int(room + SidebarSplitLayout::minimumColumnWidth + SidebarSplitLayout::dividerWidth)
                + besideSidebar,
            window->height());
        ProjectWorkspaceView* workspace = workspaceBesideTheList(window);
        return waitUntil([&] { return workspace && workspace->state().chatSideRoom() == room; });
    }

    // The side column stands on the trailing edge at its width, the divider
    // on its edge and the chat in the rest of the row.
    static bool showsSideColumn(ProjectWorkspaceView* workspace, int columnWidth)
    {
        const QWidget* column = workspace->sideColumnContent();
        const int chatWidth = workspace->width() - columnWidth - 1;
        return column && column->isVisible()
            && column->geometry() == QRect(chatWidth + 1, 0, columnWidth, workspace->height())
            && workspace->divider()->isVisible()
            && workspace->divider()->x() + ColumnDivider::grabWidth / 2 == chatWidth
            && workspace->mainContent()->geometry() == QRect(0, 0, chatWidth, workspace->height());
    }
};

} // namespace

TEST_F(WorkspaceScreenTest, AProjectsChatOpensInItsWorkspaceWithTheProject)
{
    ASSERT_TRUE(openChatRow(pruningID));
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(workspace);

    ASSERT_TRUE(workspace->state().inputs().project);
    EXPECT_EQ(workspace->state().inputs().project->id(), orchardID);
    EXPECT_TRUE(workspace->state().inputs().isPushedOnList);
    EXPECT_TRUE(waitUntil([&] { return workspace->chatScreen()->isVisible(); }));
    EXPECT_TRUE(workspace->isAncestorOf(workspace->chatScreen()));
    EXPECT_EQ(workspace->state().pane(), WorkspacePane::chat);
    EXPECT_EQ(workspace->sideColumnContent(), nullptr) << "nothing asked for a side column";
    EXPECT_FALSE(workspace->divider()->isVisible());
}

TEST_F(WorkspaceScreenTest, AFolderLinkOfTheChatOpensTheProjectsFiles)
{
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(workspace);

    workspace->chatScreen()->fileLinks()->open(
        QUrl(QStringLiteral("tarnwick://file?path=") + QString::fromLatin1(QUrl::toPercentEncoding("src"))));

    EXPECT_TRUE(waitUntil([&] {
        return workspace->state().pane() == WorkspacePane::files && workspace->chatColumn()->filesPane()
            && workspace->navigationStack()->depth() == 1;
    })) << "Files comes up in place of the chat, the folder pushed over it";
    EXPECT_FALSE(workspace->chatScreen()->isVisible()) << "the transcript and its composer go under Files";

    workspace->navigationStack()->popToRoot();
    workspace->state().setPane(WorkspacePane::chat);
    EXPECT_TRUE(waitUntil([&] { return workspace->chatScreen()->isVisible() && !workspace->chatColumn()->filesPane(); }))
        << "back on the chat, the transcript shows again";
}

TEST_F(WorkspaceScreenTest, ASideColumnShowsOnlyWhenTheChatHasRoomOf761)
{
    auto* window = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(window && workspace);
    const QSize wide = window->size();
    const QSize minimum = window->minimumSize();
    workspace->state().setChangesColumnPresented(true);

    struct Case {
        double room;
        bool showsColumn;
    };
    for (const Case& c : {Case{760, false}, Case{761, true}, Case{760, false}}) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(offerChatRoom(window, c.room));
        EXPECT_TRUE(waitUntil([&] {
            const bool shows = workspace->sideColumnContent() && workspace->sideColumnContent()->isVisible();
            return shows == c.showsColumn && workspace->divider()->isVisible() == c.showsColumn;
        }));
        EXPECT_EQ(workspace->runtimeColumnRoom(), c.showsColumn ? 341 : 0) << "what the sidebar is told";
        if (c.showsColumn) {
            EXPECT_TRUE(waitUntil([&] { return showsSideColumn(workspace, 340); })) << "no room beyond the least";
        }
    }

    window->resize(wide);
    window->setMinimumSize(minimum);
    ASSERT_TRUE(waitUntil([&] { return window->size() == wide; }));
}

TEST_F(WorkspaceScreenTest, DraggingTheDividerSetsTheColumnsWidthAndStoresItForEveryWorkspace)
{
    auto* window = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(window && workspace);
    window->resize(1400, window->height());
    ASSERT_TRUE(waitUntil([&] { return showsSideColumn(workspace, 440); }))
        << "the changes column at the default width; the chat is " << workspace->width() << " wide";
    EXPECT_EQ(storedColumnWidth(), std::nullopt);

    dragHorizontally(workspace->divider(), {-30, -60});

    EXPECT_TRUE(waitUntil([&] { return storedColumnWidth() == 500; })) << storedColumnWidth().value_or(-1);
    EXPECT_EQ(workspace->state().threadColumnWidth(), 500);
    EXPECT_TRUE(waitUntil([&] { return showsSideColumn(workspace, 500); }));

    // The column's edge as drawn: the divider's line between the chat and
    // the column's own background.
    const int edge = workspace->width() - 500 - 1;
    const Screenshot shot = Screenshot::of(workspace);
    const QColor column = workspace->sideColumnContent()->palette().color(QPalette::Window);
    EXPECT_EQ(shot.countNear(workspace, QRect(edge + 4, 200, 40, 40), column), 1600) << "the column starts at its edge";
    const QColor line = shot.pixel(workspace, {edge, 220});
    const QColor beyond = shot.pixel(workspace, {edge + 4, 220});
    EXPECT_LT(line.lightness(), beyond.lightness() - 10) << "the divider's line is drawn on the edge";
}

TEST_F(WorkspaceScreenTest, TheChatsPanesAndColumnsReturnInItsNextWorkspaceInAnotherWindow)
{
    auto* first = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(first && workspace);
    workspace->state().setPane(WorkspacePane::files);
    workspace->state().setChangesColumnPresented(true);
    ASSERT_TRUE(waitUntil([&] { return workspace->chatColumn()->filesPane() != nullptr; }));

    // Another chat in this window: the first chat's workspace goes.
    ASSERT_TRUE(openChatRow(harvestID));
    ASSERT_TRUE(shownWorkspace(harvestID));
    ChatListRow* row = chatRow(pruningID);
    ASSERT_TRUE(row);
    emit row->openInNewWindowRequested();

    SceneWindow* second = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (SceneWindow* window : findAll<SceneWindow>())
            if (window != first && window->isVisible())
                second = window;
        return second != nullptr;
    }));
    ProjectWorkspaceView* again = shownWorkspace(pruningID, second);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state().pane(), WorkspacePane::files);
    EXPECT_TRUE(again->state().isChangesColumnPresented());
    EXPECT_EQ(again->state().threadColumnWidth(), 500) << "the chat's own width, dragged before";
    EXPECT_TRUE(waitUntil([&] { return again->chatColumn()->filesPane() && again->chatColumn()->filesPane()->isVisible(); }));
    second->close();
}

} // namespace vosk::screens
