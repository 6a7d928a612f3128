/*
 * Checks how a workspace divides its room between the chat, the panes that take the chat's place
 * and a column at its side, and what it remembers when it is hidden, narrowed or rebuilt. The
 * tests lean on their order: the first opens the pruning chat that the next ones expect on screen,
 * the room test leaves the changes column asked for, and the divider test leaves the width of 500
 * that later tests count on. A test that changes the pane or the window's size for itself
 * therefore mostly puts it back. Geometry is compared through showsSideColumn, and drawing through
 * screenshots.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"
#include "Screens/FullScreen/FullScreenSidebarButton.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Sidebar/SidebarSplitLayout.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspaceColumnMotion.h"
#include "Support/ManualAnimationClock.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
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
            // Here the project folder itself is the repository, which is why the runtime test can
            // name it as ".".
            const QString folder = QDir(session.makeProjectFolder(QStringLiteral("Orchard"))).absolutePath();
            QDir(folder).mkpath(QStringLiteral("src"));
            // Git tracks files and not empty folders, so the folder needs a file for the commit to
            // have content.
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
        // Without a window this takes the sidebar that find comes upon, so with two windows open
        // the caller has to say which one is meant.
        auto* sidebar = window ? window->findChild<ProjectRowsNavigationView*>() : find<ProjectRowsNavigationView>();
        ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
        return view && view->isVisible() ? view->workspace() : nullptr;
    }

    // The workspace of the chat, once the window shows it beside its list.
    static ProjectWorkspaceView* shownWorkspace(const QString& chatID, const QWidget* window = nullptr)
    {
        // Looked up anew on each pass, because the workspace can be replaced while the wait runs;
        // the pointer returned is the one that passed the check.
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
        // Empty both when the setting was never written and when it holds something other than a
        // number.
        const QJsonValue value = app().storedSettings().value(WorkspaceState::runtimeColumnWidthKey);
        return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
    }

    // Resizes the window until its sidebar offers the chat exactly the room
    // (the row less the list's least width).
    static bool offerChatRoom(SceneWindow* window, double room)
    {
        auto* sidebar = window->findChild<ProjectRowsNavigationView*>();
        // The window's minimum would otherwise stop the resize short of the small rooms. It is not
        // put back here, so the caller has to save and restore it.
        window->setMinimumSize(0, 0);
        // What the window has beyond its sidebar is added back to the new width. With a window of
        // 1200 and a sidebar of 1180, for example, 20 are added to the row's width.
        const int besideSidebar = window->width() - sidebar->width();
        window->resize(int(room + SidebarSplitLayout::minimumColumnWidth + SidebarSplitLayout::dividerWidth)
                + besideSidebar,
            window->height());
        // Fetched after the resize, which may have changed what is shown. With no workspace beside
        // the list the wait runs out and the result is false.
        ProjectWorkspaceView* workspace = workspaceBesideTheList(window);
        // Exact equality works for these doubles because the tests ask for whole numbers.
        return waitUntil([&] { return workspace && workspace->state().chatSideRoom() == room; });
    }

    // The side column stands on the trailing edge at its width, the divider
    // on its edge and the chat in the rest of the row.
    static bool showsSideColumn(ProjectWorkspaceView* workspace, int columnWidth)
    {
        const QWidget* column = workspace->sideColumnContent();
        // The row is the chat, one pixel of line, then the column. A workspace 1000 wide with a
        // column of 340 leaves the chat 659, puts the line at 659 and starts the column at 660.
        const int chatWidth = workspace->width() - columnWidth - 1;
        // The divider's widget is grabWidth wide, more than the line it stands for, so its middle
        // is compared with the chat's edge and not its left side.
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
    // The chat opened here stays on screen, and the tests below start from it without opening a
    // row.
    ASSERT_TRUE(openChatRow(pruningID));
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(workspace);

    // Asserted first, because the next line reads through the project.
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

    // The link is handed to the chat's link handler directly, with its path percent-encoded as a
    // query value needs.
    workspace->chatScreen()->fileLinks()->open(
        QUrl(QStringLiteral("tarnwick://file?path=") + QString::fromLatin1(QUrl::toPercentEncoding("src"))));

    EXPECT_TRUE(waitUntil([&] {
        return workspace->state().pane() == WorkspacePane::files && workspace->chatColumn()->filesPane()
            && workspace->navigationStack()->depth() == 1;
    })) << "Files comes up in place of the chat, the folder pushed over it";
    EXPECT_FALSE(workspace->chatScreen()->isVisible()) << "the transcript and its composer go under Files";

    // The folder's page is popped and the chat brought back, so that the next test starts from a
    // bare stack.
    workspace->navigationStack()->popToRoot();
    workspace->state().setPane(WorkspacePane::chat);
    EXPECT_TRUE(waitUntil([&] { return workspace->chatScreen()->isVisible() && !workspace->chatColumn()->filesPane(); }))
        << "back on the chat, the transcript shows again";
}

TEST_F(WorkspaceScreenTest, AFileAddedInFilesIsMadeInTheProjectAndFilesIsBuiltAnewToShowIt)
{
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(workspace);
    WorkspaceState& state = workspace->state();
    state.setPane(WorkspacePane::files);
    ASSERT_TRUE(waitUntil([&] { return workspace->chatColumn()->filesPane() != nullptr; }));
    // A QPointer turns null when its object is destroyed. It can therefore prove that the old pane
    // is gone, where comparing plain addresses could be misled by a new pane built in the same
    // place.
    const QPointer<ProjectFilesBrowserView> before = workspace->chatColumn()->filesPane();
    // Kept to show that one added file raises the revision by exactly one.
    const int revision = state.filesRevision();

    // Setting the addition in the state is enough to bring up the prompt, so no menu is opened
    // here.
    state.setFolderAddition(FolderAddition::file);
    FolderItemNamePrompt* prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (FolderItemNamePrompt* shown : workspace->chatColumn()->findChildren<FolderItemNamePrompt*>())
            if (shown->isVisible())
                prompt = shown;
        return prompt != nullptr;
    })) << "the addition asks for the file's name";
    type(prompt->findChild<QLineEdit*>(QStringLiteral("name")), "notes.txt");
    press(prompt->findChild<QLineEdit*>(QStringLiteral("name")), Qt::Key_Return);

    EXPECT_TRUE(waitUntil([&] { return state.filesRevision() == revision + 1; }));
    // Read without waiting: once the revision has gone up, the file must already be on disk, or
    // the rebuilt pane could list the folder without it.
    EXPECT_TRUE(QFileInfo(state.inputs().project->path() + QStringLiteral("/notes.txt")).isFile());
    // Both halves matter: the old pane has to be destroyed, not just hidden, and a visible one has
    // to stand in its place.
    EXPECT_TRUE(waitUntil([&] {
        ProjectFilesBrowserView* after = workspace->chatColumn()->filesPane();
        return !before && after && after->isVisible();
    })) << "a new Files pane in place of the old";
    EXPECT_EQ(state.folderAddition(), std::nullopt);
    state.setPane(WorkspacePane::chat);
}

TEST_F(WorkspaceScreenTest, AChatChosenAmongTheArtifactsOpensInThisWindowAndThisChatsOwnBringsItBack)
{
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(workspace);
    workspace->state().setPane(WorkspacePane::artifacts);
    ASSERT_TRUE(waitUntil([&] { return workspace->chatColumn()->artifactsPane() != nullptr; }));

    // The workspace's own chat needs no navigation; asking for it only turns the pane from the
    // artifacts back to the chat.
    workspace->chatColumn()->openChat(pruningID);
    EXPECT_TRUE(waitUntil([&] { return workspace->state().pane() == WorkspacePane::chat; }));
    EXPECT_TRUE(waitUntil([&] { return !workspace->chatColumn()->artifactsPane(); }));

    // A different chat cannot be shown by this workspace, so the request has to travel up to the
    // window, which changes the chat beside its list.
    workspace->chatColumn()->openChat(harvestID);
    EXPECT_TRUE(waitUntil([&] { return chatBesideTheList() == harvestID; })) << "the window's own scene takes it";
    // Goes back to the pruning chat, which the following tests expect to find.
    ASSERT_TRUE(openChatRow(pruningID));
    ASSERT_TRUE(shownWorkspace(pruningID));
}

TEST_F(WorkspaceScreenTest, ASideColumnShowsOnlyWhenTheChatHasRoomOf761)
{
    auto* window = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(window && workspace);
    const QSize wide = window->size();
    const QSize minimum = window->minimumSize();
    // The column is asked for throughout, so the room alone decides whether it shows.
    workspace->state().setChangesColumnPresented(true);

    struct Case {
        double room;
        bool showsColumn;
    };
    // The limit is crossed both ways: 760 is one short, 761 is enough, and the second 760 shows
    // that a column already on screen goes away again.
    for (const Case& c : {Case{760, false}, Case{761, true}, Case{760, false}}) {
        // Names the room in the message of a failed check, as the same lines run for three cases.
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(offerChatRoom(window, c.room));
        EXPECT_TRUE(waitUntil([&] {
            const bool shows = workspace->sideColumnContent() && workspace->sideColumnContent()->isVisible();
            return shows == c.showsColumn && workspace->divider()->isVisible() == c.showsColumn;
        }));
        // The 341 is the column's 340 and one pixel for the divider. Out of a room of 761 that
        // leaves the chat 420; at 760 the column is dropped and the sidebar is told 0.
        EXPECT_EQ(workspace->runtimeColumnRoom(), c.showsColumn ? 341 : 0) << "what the sidebar is told";
        if (c.showsColumn) {
            EXPECT_TRUE(waitUntil([&] { return showsSideColumn(workspace, 340); })) << "no room beyond the least";
        }
    }

    // The window's size and minimum come back, but the changes column stays asked for, and the
    // divider test below relies on that.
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
    // The default width of 440 is in use but not stored; only a drag writes the setting.
    EXPECT_EQ(storedColumnWidth(), std::nullopt);

    // The column lies to the right of the divider, so dragging left widens it. The offsets count
    // from where the drag began: it ends 60 to the left, and 440 + 60 gives the 500 expected
    // below. Added up as steps they would give 530.
    dragHorizontally(workspace->divider(), {-30, -60});

    EXPECT_TRUE(waitUntil([&] { return storedColumnWidth() == 500; })) << storedColumnWidth().value_or(-1);
    EXPECT_EQ(workspace->state().threadColumnWidth(), 500);
    EXPECT_TRUE(waitUntil([&] { return showsSideColumn(workspace, 500); }));

    // The column's edge as drawn: the divider's line between the chat and
    // the column's own background.
    const int edge = workspace->width() - 500 - 1;
    // Taken only after the layout has settled at 500, since the sampled places are worked out from
    // that width.
    const Screenshot shot = Screenshot::of(workspace);
    const QColor column = workspace->sideColumnContent()->palette().color(QPalette::Window);
    // A square of 40 by 40 has 1600 pixels, so all of them must have the column's colour. It
    // starts 4 pixels past the edge to stay clear of the line.
    EXPECT_EQ(shot.countNear(workspace, QRect(edge + 4, 200, 40, 40), column), 1600) << "the column starts at its edge";
    const QColor line = shot.pixel(workspace, {edge, 220});
    const QColor beyond = shot.pixel(workspace, {edge + 4, 220});
    // Lightness runs from 0 to 255; the line has to be darker than the column by more than 10 to
    // count as drawn.
    EXPECT_LT(line.lightness(), beyond.lightness() - 10) << "the divider's line is drawn on the edge";
}

TEST_F(WorkspaceScreenTest, AWorkspaceHiddenAndShownAgainLaysItsSideColumnOutAgain)
{
    auto* window = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(window && workspace);
    window->resize(1400, window->height());
    ASSERT_TRUE(waitUntil([&] {
        const QWidget* column = workspace->sideColumnContent();
        return column && showsSideColumn(workspace, column->width());
    }));
    // The width is read from the column instead of being written out, so the test holds at
    // whatever width the column has by now.
    const int columnWidth = workspace->sideColumnContent()->width();

    // Resized while hidden, it is laid out when it shows again.
    workspace->hide();
    // Qt holds back the resize event of a hidden widget until it is shown. The column must then
    // keep its width and move 20 to the left, with the chat giving up the difference.
    workspace->resize(workspace->width() - 20, workspace->height());
    workspace->show();

    EXPECT_TRUE(waitUntil([&] { return showsSideColumn(workspace, columnWidth); }));
}

TEST_F(WorkspaceScreenTest, TheChangesColumnSlidesInWithTheChatsEdgeAndSettlesAtItsWidth)
{
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(workspace);
    workspace->state().setChangesColumnPresented(false);
    // The column's departure has to be over before the clock is stopped, or its picture would
    // stand still half way and spoil the measurements of the arrival.
    ASSERT_TRUE(waitUntil([&] {
        return !workspace->sideColumnContent() && !workspace->columnMotion().departingPicture()
            && workspace->mainContent()->width() == workspace->width();
    }));

    // The animations' clock stands still but for the test's steps.
    testing::ManualAnimationClock clock;
    workspace->state().setChangesColumnPresented(true);
    clock.advance(std::chrono::milliseconds(0));
    // These 96 ms fall within the slide, so the chat's edge is caught between the workspace's far
    // side and its resting place.
    clock.advance(std::chrono::milliseconds(96));
    QWidget* column = workspace->sideColumnContent();
    ASSERT_TRUE(column);
    // Where the edge comes to rest: the workspace's width less the 500 dragged earlier and one
    // pixel of line.
    const int settledEdge = workspace->width() - 500 - 1;
    const int edge = workspace->mainContent()->width();
    EXPECT_GT(edge, settledEdge) << "part of the way in";
    // At least 40 pixels of the column must be in view, because the sample below reaches 34 past
    // the edge: 4 to clear the line and 30 of background.
    EXPECT_LT(edge, workspace->width() - 40);
    // The column starts one pixel after the chat's edge in mid-slide too, so chat, line and column
    // move as one.
    EXPECT_EQ(column->x(), edge + 1);
    const QColor background = column->palette().color(QPalette::Window);
    const Screenshot moving = Screenshot::of(workspace);
    // The sample is 30 by 40, hence 1200 pixels, narrower than the settled one because less of the
    // column is in view yet.
    EXPECT_EQ(moving.countNear(workspace, QRect(edge + 4, 200, 30, 40), background), 1200)
        << "the column is drawn from the chat's edge on";
    EXPECT_LT(moving.pixel(workspace, {edge, 220}).lightness(), moving.pixel(workspace, {edge + 4, 220}).lightness() - 10)
        << "the divider's line moves with the edge";

    // Far longer than the slide takes. The layout is then checked without waiting, since time
    // moves only by the test's own steps.
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_TRUE(showsSideColumn(workspace, 500));
    const Screenshot settled = Screenshot::of(workspace);
    EXPECT_EQ(settled.countNear(workspace, QRect(settledEdge + 4, 200, 40, 40), background), 1600);
}

TEST_F(WorkspaceScreenTest, AFullScreenRuntimeCoversTheWorkspaceOffersTheSidebarAndEscapeLeavesIt)
{
    auto* window = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(window && workspace);
    WorkspaceState& state = workspace->state();
    const QString folder = state.inputs().project->path();
    // The changes column is still asked for from before, so this also shows that the runtime takes
    // the side column ahead of it.
    state.setShowSimulator(true);
    // The repository is given as "." because the project's folder is the repository's root too.
    state.setSimulatorTarget(SimulatorSessionStore::SimulatorRunTarget{duzudevi::AgentScope(folder),
        ScopedRepository{QStringLiteral("."), folder, folder, QStringLiteral(".")}});
    ASSERT_TRUE(waitUntil([&] { return state.sideColumn() == WorkspaceLayout::SideColumn::runtime; }));

    state.setSimulatorFullScreenPresented(true);
    // The column's content grows to the workspace's whole rectangle, and a divider would have
    // nothing left to divide.
    EXPECT_TRUE(waitUntil([&] {
        return workspace->sideColumnContent()->geometry() == workspace->rect() && !workspace->divider()->isVisible();
    })) << "the runtime covers the whole workspace";
    EXPECT_TRUE(workspace->isRuntimeFullScreen());
    EXPECT_FALSE(workspace->navigationStack()->bar()->isVisible());
    EXPECT_FALSE(workspace->fullScreenSidebarButton()->isVisible()) << "the list still shows";

    // With the list hidden, the button over the runtime becomes the way to bring it back, so it
    // appears only now.
    ASSERT_TRUE(chooseMenuCommand(window, QStringLiteral("View"), QStringLiteral("Hide Sidebar")));
    ASSERT_TRUE(waitUntil([&] { return workspace->fullScreenSidebarButton()->isVisible(); }));
    EXPECT_EQ(workspace->fullScreenSidebarButton()->pos(), QPoint(16, 16));
    click(workspace->fullScreenSidebarButton());
    EXPECT_TRUE(waitUntil([&] { return !workspace->fullScreenSidebarButton()->isVisible(); }))
        << "the button brings the list back";

    // Escape is sent to the window and not to the runtime, so leaving does not depend on which
    // widget is aimed at.
    press(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !state.isSimulatorFullScreenPresented(); }));
    EXPECT_TRUE(waitUntil([&] { return workspace->divider()->isVisible() && workspace->navigationStack()->bar()->isVisible(); }));
    EXPECT_FALSE(workspace->isRuntimeFullScreen());

    // The runtime goes away entirely, not just out of full screen. The request for the changes
    // column was never withdrawn, so that column takes the place again.
    state.setShowSimulator(false);
    state.setSimulatorTarget(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return state.sideColumn() == WorkspaceLayout::SideColumn::changes; }))
        << "the changes column asked for earlier comes back";
}

TEST_F(WorkspaceScreenTest, ARuntimeOverANarrowChatHidesItsWayBackAndBringsTheChatToTheFront)
{
    auto* window = waitFor<SceneWindow>();
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ProjectWorkspaceView* wide = shownWorkspace(pruningID);
    ASSERT_TRUE(window && sidebar && wide);
    // Artifacts is chosen while the window is wide so that the narrow layout has a pane to
    // remember and yet not show.
    wide->state().setPane(WorkspacePane::artifacts);
    ASSERT_TRUE(waitUntil([&] { return wide->chatColumn()->artifactsPane() != nullptr; }));
    const QSize size = window->size();
    const QSize minimum = window->minimumSize();

    // Lifted so that the window can go down to 600; the old minimum is set again at the end.
    window->setMinimumSize(0, 0);
    window->resize(600, size.height());
    NavigationStack* stack = sidebar->threadsColumn()->threadsStack();
    ProjectWorkspaceView* narrow = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // A narrow window shows the chat as a page on the list's stack and not in the detail
        // column. The cast gives null while the list or another page is on top, which keeps the
        // wait going.
        auto* page = qobject_cast<ProjectActiveChatView*>(stack->topPage());
        narrow = page && page->isVisible() ? page->workspace() : nullptr;
        return narrow && narrow->state().chatID() == pruningID;
    })) << "the chat is pushed over the list";
    // The state keeps the pane that was chosen while the layout shows the chat, so the choice is
    // not lost by narrowing the window.
    EXPECT_EQ(narrow->state().pane(), WorkspacePane::artifacts) << "from the chat's screen memory";
    EXPECT_EQ(narrow->chatColumn()->artifactsPane(), nullptr) << "no Artifacts without regular width";
    EXPECT_TRUE(narrow->chatScreen()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return stack->backButton()->isVisible(); }));

    narrow->state().setBrowserOverlayPresented(true);
    EXPECT_TRUE(waitUntil([&] { return !stack->backButton()->isVisible(); })) << "the runtime covers the chat";
    // Covering the chat changes the remembered pane itself, so the chat, and not the artifacts, is
    // what lies under the runtime.
    EXPECT_TRUE(waitUntil([&] { return narrow->state().pane() == WorkspacePane::chat; }));
    EXPECT_TRUE(narrow->chatScreen()->chatView()->isScrollLocked()) << "the transcript under it does not scroll";
    // Taking the overlay away has to undo both effects: the back button returns and the transcript
    // scrolls again.
    narrow->state().setBrowserOverlayPresented(false);
    EXPECT_TRUE(waitUntil([&] { return stack->backButton()->isVisible(); }));
    EXPECT_FALSE(narrow->chatScreen()->chatView()->isScrollLocked());

    window->resize(size);
    window->setMinimumSize(minimum);
    // The size is tested first because shownWorkspace does its own waiting and reports a failure
    // when that runs out; asked too early, it could fail the test while the window is still
    // resizing.
    ASSERT_TRUE(waitUntil([&] { return window->size() == size && shownWorkspace(pruningID); }));
}

TEST_F(WorkspaceScreenTest, TheChatsPanesAndColumnsReturnInItsNextWorkspaceInAnotherWindow)
{
    auto* first = waitFor<SceneWindow>();
    ProjectWorkspaceView* workspace = shownWorkspace(pruningID);
    ASSERT_TRUE(first && workspace);
    // Neither value is the starting one, so finding them again in the new workspace means that
    // they were remembered.
    workspace->state().setPane(WorkspacePane::files);
    workspace->state().setChangesColumnPresented(true);
    ASSERT_TRUE(waitUntil([&] { return workspace->chatColumn()->filesPane() != nullptr; }));

    // Another chat in this window: the first chat's workspace goes.
    ASSERT_TRUE(openChatRow(harvestID));
    // With the harvest chat in this window, the second window cannot simply take over a workspace
    // that already shows the pruning chat.
    ASSERT_TRUE(shownWorkspace(harvestID));
    ChatListRow* row = chatRow(pruningID);
    ASSERT_TRUE(row);
    // The row's signal is emitted directly, in place of going through a menu.
    emit row->openInNewWindowRequested();

    SceneWindow* second = nullptr;
    // The new window is known only by being visible and not the first, so this relies on no other
    // window being open.
    ASSERT_TRUE(waitUntil([&] {
        for (SceneWindow* window : findAll<SceneWindow>())
            if (window != first && window->isVisible())
                second = window;
        return second != nullptr;
    }));
    // The window is passed on because two sidebars exist now, and a search without it could come
    // upon the first one.
    ProjectWorkspaceView* again = shownWorkspace(pruningID, second);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state().pane(), WorkspacePane::files);
    EXPECT_TRUE(again->state().isChangesColumnPresented());
    EXPECT_EQ(again->state().threadColumnWidth(), 500) << "the chat's own width, dragged before";
    EXPECT_TRUE(waitUntil([&] { return again->chatColumn()->filesPane() && again->chatColumn()->filesPane()->isVisible(); }));
    // Closed so that the next test, which looks for a sidebar without naming a window, does not
    // come upon this one.
    second->close();
}

TEST_F(WorkspaceScreenTest, OnlyAChatWithoutAProjectStartsEmptyWithIdeasAndTitledNewChat)
{
    ChatScreen* projectChat = startNewChat(QStringLiteral("Orchard"));
    ASSERT_TRUE(projectChat);
    EXPECT_EQ(projectChat->chatView()->ideas(), nullptr) << "a project's chat starts from its project";

    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(sidebar);
    // Started from the sidebar without naming a project, in contrast to the chat above.
    sidebar->startNewChat();
    ProjectActiveChatView* lone = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        lone = sidebar->detailColumn()->chatView();
        // The chat started before may still be in the detail column, so the wait goes on until the
        // one shown has no project.
        return lone && lone->isVisible() && !lone->workspace()->state().inputs().project;
    }));
    // The ideas may be built after the chat shows and are waited for, while the title is read once
    // the new chat is in place.
    EXPECT_TRUE(waitUntil([&] { return lone->chatScreen()->chatView()->ideas() != nullptr; }));
    EXPECT_EQ(NavigationItem::of(lone->workspace()->ownNavigationPage())->title(), QStringLiteral("New Chat"));
}

} // namespace vosk::screens
