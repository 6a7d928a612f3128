/*
 * Plays the workspace's motions frame by frame on virtual time and checks where the chat, the side
 * column, the divider and the fading pictures stand on the way and at the end. Tests change the
 * state or the window's size, advance the clock by a few frames, measure, and then call settle to
 * reach the resting layout. State changes count at once, while the geometry follows with the
 * clock. With reduced motion on, the new layout has to be there without a moving phase.
 */
#include "Screens/Workspace/WorkspaceColumnMotion.h"

#include "Core/Workspace/WorkspaceState.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Support/ChatsAndProjects.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VirtualTime.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SnapshotFade.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <set>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_motion_tests {
namespace {

using namespace std::chrono_literals;

// A project's chat in a workspace 1200 wide, on virtual time, whose side
// columns are the plain places of columns no piece fills. A 440-wide column
// with its divider leaves the chat 759.
class WorkspaceMotionTest : public ::testing::Test {
public:
    // 1200 less the column's 440 and one pixel for the divider line; the column then starts at
    // 760.
    static constexpr int settledChatWidth = 759;

    WorkspaceMotionTest()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        chat = duzudevi::ChatStore::shared().createThread(projects->projectNamed(QStringLiteral("Garden"))->id(),
            QStringLiteral("Roses"));
        WorkspaceInputs inputs;
        inputs.project = projects->projectNamed(QStringLiteral("Garden"));
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{},
            WorkspacePieces{});
        workspace->resize(1200, 800);
        workspace->show();
        time.advance(0ms);
    }
    // Reduced motion is shared by the process, so it is turned off here even when a test stopped
    // early. The workspace goes before the projects it refers to, and the pool and events are
    // emptied in between.
    ~WorkspaceMotionTest() override
    {
        ReducedMotion::shared().setOn(false);
        workspace.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    WorkspaceState& state() const { return workspace->state(); }
    int chatWidth() const { return workspace->mainContent()->width(); }
    // The chat's widths drawn over the frames of that long.
    std::vector<int> chatWidthsFor(std::chrono::milliseconds length)
    {
        // Each width is read after its frame, so the width before the motion is not in the list. A
        // length that is not a whole number of frames is rounded up: with frames of 16 ms, 160 ms
        // would give ten widths and 161 ms eleven.
        std::vector<int> widths;
        for (std::chrono::milliseconds played{0}; played < length; played += testing::VirtualTime::frame) {
            time.advance(testing::VirtualTime::frame);
            widths.push_back(chatWidth());
        }
        return widths;
    }
    // Until every motion has ended and what went has been deleted.
    void settle()
    {
        // Deferred deletions are sent explicitly, because ordinary event processing outside a
        // running event loop can leave them waiting.
        time.advance(2s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Starts a test from an open, resting column. The ASSERT leaves only this helper when it
    // fails; the calling test goes on with the failure recorded.
    void openChanges()
    {
        state().setChangesColumnPresented(true);
        settle();
        ASSERT_EQ(chatWidth(), settledChatWidth);
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ChatModel> chat;
    // Declared before the workspace, so the virtual clock is running when the workspace is built
    // and outlives it.
    testing::VirtualTime time;
    std::unique_ptr<ProjectWorkspaceView> workspace;
};

TEST_F(WorkspaceMotionTest, AColumnComesOnTheSpringWithTheChatsEdgeAndTheDividerWhileTheStateIsThereAtOnce)
{
    state().setChangesColumnPresented(true);
    EXPECT_EQ(state().sideColumn(), WorkspaceLayout::SideColumn::changes) << "the state does not wait for the motion";

    const std::vector<int> widths = chatWidthsFor(160ms);
    // A set drops repeated widths, so its size counts the different positions seen.
    const std::set<int> partWay(widths.begin(), widths.end());
    EXPECT_GE(partWay.size(), 5U) << "a new width on most frames";
    // Sorted from the back means that no width is larger than the one before it: 1100, 900, 900,
    // 800 passes, but a step from 800 up to 810 fails.
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend())) << "the chat only narrows on the way";
    const int width = chatWidth();
    EXPECT_GT(width, settledChatWidth);
    EXPECT_LT(width, 1200);
    QWidget* column = workspace->sideColumnContent();
    ASSERT_NE(column, nullptr);
    // The column keeps its full 440 while it moves and is not squeezed. With the chat at 900 it
    // starts at 901 and reaches past the window's right edge at 1200.
    EXPECT_EQ(column->geometry(), QRect(width + 1, 0, 440, 800)) << "the column follows the chat's edge";
    // The divider's widget is wider than its line so that it can be grabbed; half of grabWidth
    // leads from its left side to the line.
    EXPECT_EQ(workspace->divider()->x() + ColumnDivider::grabWidth / 2, width) << "and the divider with it";
    EXPECT_TRUE(workspace->columnMotion().isMoving());

    settle();
    EXPECT_EQ(chatWidth(), settledChatWidth);
    EXPECT_EQ(column->geometry(), QRect(760, 0, 440, 800));
    EXPECT_FALSE(workspace->columnMotion().isMoving());
}

TEST_F(WorkspaceMotionTest, AColumnThatGoesLeavesAPictureThatSlidesOutWhileTheChatWidens)
{
    openChanges();
    // Only the picture is left to move after this: the content widget is gone while the picture
    // slides at the chat's edge, and the divider stays visible until the motion ends.
    state().setChangesColumnPresented(false);

    const std::vector<int> widths = chatWidthsFor(160ms);
    EXPECT_EQ(workspace->sideColumnContent(), nullptr) << "the column's content goes at once";
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << "the chat only widens on the way";
    const int width = chatWidth();
    EXPECT_GT(width, settledChatWidth);
    EXPECT_LT(width, 1200);
    SnapshotFade* picture = workspace->columnMotion().departingPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(width + 1, 0, 440, 800)) << "at the chat's edge";
    EXPECT_GT(picture->opacity(), 0);
    EXPECT_LT(picture->opacity(), 1);
    EXPECT_TRUE(workspace->divider()->isVisible());

    settle();
    EXPECT_EQ(chatWidth(), 1200);
    EXPECT_EQ(workspace->columnMotion().departingPicture(), nullptr);
    EXPECT_FALSE(workspace->divider()->isVisible());
}

TEST_F(WorkspaceMotionTest, AnotherColumnInTheSamePlaceShowsThroughThePictureOfTheOneBeforeAsItFades)
{
    openChanges();
    // The changes column is deleted when it goes, and the roadmap may be made where it lay.
    const QPointer<QWidget> changes = workspace->sideColumnContent();
    // Both changes come before the next frame, so the motion sees one column replaced by another
    // and not a closing followed by an opening.
    state().setChangesColumnPresented(false);
    state().setRoadmapColumnPresented(true);

    const std::vector<int> widths = chatWidthsFor(160ms);
    // A set with the single value 759 means that the chat's width did not change on any frame.
    EXPECT_EQ(std::set<int>(widths.begin(), widths.end()), std::set<int>{settledChatWidth}) << "the chat stays";
    QWidget* roadmap = workspace->sideColumnContent();
    ASSERT_NE(roadmap, nullptr);
    EXPECT_NE(roadmap, changes);
    EXPECT_EQ(roadmap->geometry(), QRect(760, 0, 440, 800));
    SnapshotFade* picture = workspace->columnMotion().departingPicture();
    ASSERT_NE(picture, nullptr);
    // The picture lies exactly over the new column, which becomes visible as the opacity falls.
    EXPECT_EQ(picture->geometry(), roadmap->geometry());
    EXPECT_GT(picture->opacity(), 0);
    EXPECT_LT(picture->opacity(), 1);

    settle();
    EXPECT_EQ(workspace->columnMotion().departingPicture(), nullptr);
}

TEST_F(WorkspaceMotionTest, ReducedMotionAndTheWindowsWidthMoveTheColumnAtOnce)
{
    struct Case {
        const char* what;
        bool reducedMotion;
        std::function<void(WorkspaceMotionTest&)> change;
        int chatWidth;
    };
    // The rows build on each other and must stay in this order: the first opens the column, the
    // next two only resize the window, and the last closes it. The state still wants the column at
    // 760 wide, which is why widening the window brings it back.
    const Case cases[] = {
        {"reduced motion opens it in place", true,
            [](WorkspaceMotionTest& test) { test.state().setChangesColumnPresented(true); }, settledChatWidth},
        {"a window too narrow for it takes it away", false,
            [](WorkspaceMotionTest& test) { test.workspace->resize(760, 800); }, 760},
        {"a wide one brings it back", false, [](WorkspaceMotionTest& test) { test.workspace->resize(1200, 800); },
            settledChatWidth},
        {"reduced motion closes it", true,
            [](WorkspaceMotionTest& test) { test.state().setChangesColumnPresented(false); }, 1200},
    };
    for (const Case& c : cases) {
        ReducedMotion::shared().setOn(c.reducedMotion);
        c.change(*this);
        // Two frames are too few for the spring, which is still under way after 160 ms in the
        // tests above, so resting here means that no motion was played.
        time.advance(2 * testing::VirtualTime::frame);
        EXPECT_EQ(chatWidth(), c.chatWidth) << c.what;
        EXPECT_FALSE(workspace->columnMotion().isMoving()) << c.what;
        EXPECT_EQ(workspace->columnMotion().departingPicture(), nullptr) << c.what;
    }
}

TEST_F(WorkspaceMotionTest, EveryChangeOfThePaneShownCrossFadesFromAPictureOfTheOneBefore)
{
    WorkspaceChatColumn* column = workspace->chatColumn();
    // Each pane differs from the one before, so each step is a real change. The last returns to
    // the chat, where neither the files nor the artifacts pane may remain.
    for (const WorkspacePane pane : {WorkspacePane::files, WorkspacePane::artifacts, WorkspacePane::chat}) {
        state().setPane(pane);
        time.advance(testing::VirtualTime::frame);
        EXPECT_EQ(column->filesPane() != nullptr, pane == WorkspacePane::files) << "the pane comes at once";
        EXPECT_EQ(column->artifactsPane() != nullptr, pane == WorkspacePane::artifacts);
        std::vector<double> opacities;
        for (int frame = 0; frame < 8; ++frame) {
            // The picture is checked on each frame before its opacity is read, as it would be null
            // once the fade is over.
            ASSERT_NE(column->paneFade(), nullptr) << int(pane);
            // Read before the clock moves on: the first value is one frame after the change and
            // the eighth is eight frames after it.
            opacities.push_back(column->paneFade()->opacity());
            time.advance(testing::VirtualTime::frame);
        }
        EXPECT_EQ(column->paneFade()->geometry(), column->rect()) << "over the whole chat side";
        EXPECT_LT(opacities.back(), opacities.front()) << "the picture fades";
        EXPECT_GT(opacities.back(), 0) << "on the pane's spring, not yet gone after eight frames";
        // Ends this fade before the next pane is set, so that the next picture cannot be mistaken
        // for an old one.
        settle();
        EXPECT_EQ(column->paneFade(), nullptr) << int(pane);
    }

    // The loop ended on the chat, so choosing the files pane is a change again and would fade if
    // reduced motion were off.
    ReducedMotion::shared().setOn(true);
    state().setPane(WorkspacePane::files);
    time.advance(testing::VirtualTime::frame);
    EXPECT_NE(column->filesPane(), nullptr);
    EXPECT_EQ(column->paneFade(), nullptr) << "reduced motion shows the pane at once";
}

} // namespace
} // namespace vosk::workspace_motion_tests
