// The browser layer over a narrow workspace's chat, offscreen, with a page
// on a fake engine and the slide's frames handed by the test: pulls and
// swipes past and short of their thresholds, and the ends of the page.

#include "Screens/WorkspaceRuntime/BrowserLayer.h"

#include "Core/Browser/BrowserDismissDrag.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Workspace/ThreadScreens.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserLayerMotion.h"
#include "Screens/Browser/BrowserPullTab.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/BrowserPagePanel.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ComposerDraft.h"
#include "Screens/Browser/BrowserAddressBar.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/WorkspaceRuntime/BrowserBottomBar.h"
#include "Screens/WorkspaceRuntime/EdgeScaleFade.h"
#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"
#include "Views/Animation/ReducedMotion.h"
#include "Support/ManualAnimationClock.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Screens/WorkspaceRuntime/BrowserSwipeBackEdge.h"
#include "Screens/WorkspaceRuntime/RuntimeToolbar.h"
#include "Core/WorkspaceRuntime/RuntimeToolbarActions.h"
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"
#include "Support/ChatsAndProjects.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ManualFrameDriver.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <vector>

namespace vosk::browser_layer_tests {
namespace {

using testsupport::waitUntil;

// 400 points of chat: the layer travels 384 points.
constexpr int workspaceWidth = 400;
// The cases below are measured against this: a third of it is 128, and a pull of 200 leaves the
// layer at x = 184.
constexpr double layerTravel = 384;

// Runs a real workspace view with its browser layer, but with a fake page engine and with slide
// frames that move only when a test steps them. Tests open a workspace with openWithPage, pull or
// swipe the layer, call settle to finish the slide, and then read the state and the layer's
// position.
class BrowserLayerTest : public ::testing::Test {
protected:
    BrowserLayerTest()
    {
        // The maker is set on a process-wide object and captures this fixture, so the destructor
        // has to take it back. The engine's address is read before the move, because the session
        // owns the engine afterwards.
        BrowserSessions::shared().setSessionMaker([this](WebPageViewport viewport, bool landscape) {
            auto fake = std::make_unique<testing::FakeWebPageEngine>();
            engine = fake.get();
            return std::make_unique<WebPageSession>(std::move(fake), viewport, landscape);
        });
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        WorkspaceRuntime::install(pieces);
        // Assigned after install, so this maker is the one that stays in the pieces and the layer
        // gets hand-stepped drivers.
        pieces.runtimeLayers = [this](ProjectWorkspaceView& shown) {
            auto slideFrames = std::make_unique<testing::ManualFrameDriver>();
            // Kept as a plain pointer because the layer takes ownership. It is replaced each time
            // a workspace builds its layers, so after reopening it points to the new layer's
            // driver.
            frames = slideFrames.get();
            BrowserLayer::attach(shown, {std::move(slideFrames), std::make_unique<testing::ManualFrameDriver>()});
        };
    }
    ~BrowserLayerTest() override
    {
        // The workspace goes first, while the chat, session and projects it was built on still
        // exist. Background work is then waited for, and its queued results delivered, before the
        // projects are closed.
        workspace.reset();
        BrowserSessions::shared().endSession(chat->id());
        BrowserSessions::shared().setSessionMaker(nullptr);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    // The chat's page, loaded, in a compact workspace (or a wide one).
    void openWithPage(int width = workspaceWidth)
    {
        // The page exists before the workspace is built, so the workspace finds it from the start.
        WebPageSession* page = BrowserSessions::shared().openSession(
            ToolCallContext{project->id(), chat->id(), chat->id()});
        ASSERT_NE(page, nullptr);
        page->load(QUrl(QStringLiteral("http://127.0.0.1:8123/")));
        page->syncPageState();
        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{}, pieces);
        workspace->resize(width, 700);
        workspace->show();
        // The width reaches the state through the event loop, so it has to arrive before the
        // layout is judged.
        ASSERT_TRUE(waitUntil([&] { return state().sideBySideWidth() == width; }));
        QCoreApplication::processEvents();
        // Any width other than 400 is expected to be side by side, so a test that passes another
        // width must choose one that is wide enough, such as 1200.
        ASSERT_EQ(state().isSideBySide(), width != workspaceWidth);
    }

    // The next workspace of the chat starts afresh, not from this one's layout.
    void closeWorkspace()
    {
        workspace.reset();
        ThreadScreens::remove(chat->id());
    }

    // These look things up through the current workspace, so they are usable only between
    // openWithPage and closeWorkspace.
    WorkspaceState& state() { return workspace->state(); }
    BrowserLayer& layer() { return *BrowserLayer::of(*workspace); }
    // Looked up on each call, so it turns null once the session has ended; tests use that to
    // detect the end.
    WebPageSession* page() { return BrowserSessions::shared().session(chat->id()); }

    // Frames every 1/120 s until the slide settles.
    void settle()
    {
        // Simulated time, not real time. The loop stops when a frame reports that nothing is left
        // to do; 2000 frames, about 16.7 simulated seconds, is the limit that keeps a slide which
        // never rests from hanging the test.
        double time = 0;
        for (int frame = 0; frame < 2000 && frames->frame(time, time + 1.0 / 120); ++frame)
            time += 1.0 / 120;
        ASSERT_FALSE(frames->isRunning()) << "the slide settles";
        QCoreApplication::processEvents();
    }

    // A pull towards the leading edge is negative. 200 points is past the 128 needed, so the
    // release presents the layer, and the slide is then run to its end.
    void present()
    {
        layer().pullChanged(-200);
        layer().pullEnded(-200, -200, 0);
        settle();
        ASSERT_TRUE(state().isBrowserOverlayPresented());
    }

    // Declared first, so the temporary defaults and project environment are in place before the
    // members below are made and outlast them.
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    WorkspacePieces pieces;
    testing::FakeWebPageEngine* engine = nullptr;
    // Not owned; null until the first workspace has built its layers.
    testing::ManualFrameDriver* frames = nullptr;
    std::unique_ptr<ProjectWorkspaceView> workspace;
};

TEST_F(BrowserLayerTest, TheLayerWaitsOffScreenBesideItsTabAndFollowsAPull)
{
    openWithPage();
    EXPECT_EQ(layer().restingOffset(), layerTravel);
    EXPECT_FALSE(layer().layerView()->isVisible()) << "nothing of the page shows while it waits";
    EXPECT_TRUE(layer().pullTab()->isShown());
    EXPECT_TRUE(waitUntil([&] { return layer().pullTab()->columnRect().right() == workspaceWidth; }))
        << "the tab hangs on the trailing edge";

    // A pull moves the layer one for one: 384 - 100 puts it at 284.
    layer().pullChanged(-100);
    EXPECT_TRUE(state().isBrowserMoving());
    EXPECT_TRUE(state().isBrowserPulled());
    EXPECT_EQ(layer().motion().offset(), layerTravel - 100);
    EXPECT_TRUE(layer().layerView()->isVisible());
    EXPECT_EQ(layer().layerView()->x(), 284);
    ASSERT_NE(layer().layerPage(), nullptr);

    // Unclamped, this would be 384 - 600 = -216.
    layer().pullChanged(-600);
    EXPECT_EQ(layer().layerView()->x(), 0) << "never past its presented place";
}

TEST_F(BrowserLayerTest, DraggingTheTabWithTheMouseFarEnoughPresentsThePage)
{
    openWithPage();
    BrowserPullTab* tab = layer().pullTab();
    ASSERT_TRUE(waitUntil([&] { return tab->columnRect().right() == workspaceWidth; }));
    const QPoint start = tab->columnRect().center().toPoint();
    QTest::mousePress(tab, Qt::LeftButton, {}, start);
    // Twenty moves of 10 points with a delay before each, so that the tab sees a steady drag and
    // not one jump.
    for (int moved = 10; moved <= 200; moved += 10)
        QTest::mouseMove(tab, start - QPoint(moved, 0), 30);
    EXPECT_TRUE(state().isBrowserPulled());
    // Read before the release, while no slide is running: 384 - 200 = 184.
    EXPECT_EQ(layer().layerView()->x(), int(layerTravel) - 200) << "the layer follows the tab";
    QTest::mouseRelease(tab, Qt::LeftButton, {}, start - QPoint(200, 0), 30);
    settle();
    EXPECT_TRUE(state().isBrowserOverlayPresented()) << "200 points is past a third of 384";
    EXPECT_EQ(layer().layerView()->x(), 0);
}

TEST_F(BrowserLayerTest, TheChatKeepsTheTabsRoomAtItsBottomWhileTheTabIsPulledOrItsBubbleDragged)
{
    openWithPage();
    // The chat follows the state's coalesced change.
    const auto room = [&] {
        // Reads the bottom margin of the layout inside the chat's scroll area. It walks there
        // afresh each time, so waiting on it sees the latest layout.
        return workspace->chatColumn()->chatScreen()->chatView()->scrollArea()->widget()->layout()->contentsMargins().bottom();
    };
    EXPECT_TRUE(waitUntil([&] { return room() == 0; })) << "no room while the tab rests";
    BrowserPullTab* tab = layer().pullTab();
    ASSERT_TRUE(waitUntil([&] { return tab->columnRect().right() == workspaceWidth; }));
    const QPoint start = tab->columnRect().center().toPoint();
    QTest::mousePress(tab, Qt::LeftButton, {}, start);
    for (int moved = 10; moved <= 60; moved += 10)
        QTest::mouseMove(tab, start - QPoint(moved, 0), 30);
    // Without this check a drag that the tab ignored would look like missing room in the chat.
    ASSERT_TRUE(state().isBrowserPulled());
    EXPECT_TRUE(waitUntil([&] { return room() == 20; })) << "the pulled tab's room";
    QTest::mouseRelease(tab, Qt::LeftButton, {}, start - QPoint(60, 0), 30);
    settle();
    ASSERT_FALSE(state().isBrowserOverlayPresented()) << "60 points is short of a third of 384";
    EXPECT_TRUE(waitUntil([&] { return room() == 0; })) << "the tab rests again";

    // Here nothing pulls the tab, so the room must come from the bubble's drag alone; cancelling
    // it must give the room back.
    layer().dismissDrag().begin(false, {}, QPointF(390, 300), 300, 40, 0);
    EXPECT_TRUE(waitUntil([&] { return room() == 20; })) << "the bubble is dragged";
    layer().dismissDrag().cancel();
    EXPECT_TRUE(waitUntil([&] { return room() == 0; }));

    present();
    EXPECT_TRUE(waitUntil([&] { return room() == 20; })) << "the layer over a narrow chat keeps the tab's room";
}

TEST_F(BrowserLayerTest, APullPastItsThresholdPresentsThePageAndAShortOneSpringsBack)
{
    struct Case {
        double translation;
        double predicted;
        bool presents;
    };
    // Either the distance or the predicted end can present the page. 129 is just past 128, while
    // exactly 128 is not enough. 120 falls short but is carried by its prediction of 231; a
    // prediction of 200 does not carry 100.
    const std::vector<Case> cases{{-129, -129, true}, {-120, -231, true}, {-100, -200, false}, {-128, -128, false}};
    for (const Case& row : cases) {
        // Each row gets a fresh workspace, so a page presented by one row can't help the next.
        openWithPage();
        layer().pullChanged(row.translation);
        layer().pullEnded(row.translation, row.predicted, 0);
        settle();
        EXPECT_EQ(state().isBrowserOverlayPresented(), row.presents) << row.translation << " " << row.predicted;
        EXPECT_FALSE(state().isBrowserMoving()) << "the layer rests once the slide settles";
        // Only the spring back has to clear the pulled flag; for a presented page its value is
        // left open.
        EXPECT_FALSE(state().isBrowserPulled() && !row.presents);
        EXPECT_EQ(layer().layerView()->x(), row.presents ? 0 : int(layerTravel)) << row.translation;
        EXPECT_EQ(layer().layerView()->isVisible(), row.presents);
        closeWorkspace();
    }
}

TEST_F(BrowserLayerTest, ASwipeOfThePresentedLayerPastItsThresholdDismissesItAndAShortOneSpringsBack)
{
    struct Case {
        double translation;
        double predicted;
        bool dismisses;
    };
    // Swipes count positive, towards the trailing edge. 100 is short of 128 and its prediction of
    // 150 doesn't help; 130 is past it; 50 dismisses through its prediction of 240.
    const std::vector<Case> cases{{100, 150, false}, {130, 130, true}, {50, 240, true}};
    for (const Case& row : cases) {
        openWithPage();
        present();
        layer().swipeChanged(row.translation);
        // The presented layer rests at 0, so its position equals the distance swiped.
        EXPECT_EQ(layer().layerView()->x(), int(row.translation));
        layer().dismissEnded(row.translation, row.predicted, 0);
        settle();
        EXPECT_EQ(state().isBrowserOverlayPresented(), !row.dismisses) << row.translation;
        EXPECT_FALSE(state().isBrowserMoving());
        EXPECT_EQ(layer().layerView()->x(), row.dismisses ? int(layerTravel) : 0) << row.translation;
        closeWorkspace();
    }
}

TEST_F(BrowserLayerTest, TheSwipeEdgeDragsThePresentedLayerWithTheMouse)
{
    openWithPage();
    present();
    BrowserSwipeBackEdge* edge = layer().swipeEdge();
    ASSERT_TRUE(edge->isVisible());
    // The mouse moves over the screen while the strip moves with the layer.
    const QPoint start = edge->mapToGlobal(QPoint(12, 300));
    // Turns a fixed screen point into the strip's coordinates at the moment of the call. With the
    // layer already at 50, a move to 60 is 12 + 60 - 50 = 22 in the strip; a constant local point
    // would count the layer's own movement twice.
    const auto at = [&](int moved) { return edge->mapFromGlobal(start + QPoint(moved, 0)); };
    QTest::mousePress(edge, Qt::LeftButton, {}, at(0));
    for (int moved = 10; moved <= 150; moved += 10)
        QTest::mouseMove(edge, at(moved), 40);
    // Holds before the release, so it shows that the strip drags the layer without help from the
    // slide.
    EXPECT_EQ(layer().layerView()->x(), 150);
    QTest::mouseRelease(edge, Qt::LeftButton, {}, at(150), 40);
    settle();
    EXPECT_FALSE(state().isBrowserOverlayPresented()) << "150 points is past a third of 384";
    EXPECT_EQ(layer().layerView()->x(), int(layerTravel));
}

TEST_F(BrowserLayerTest, APageTheAgentKeepsOrABlankPageOutlivesTheEndingsAndALoadedOneEnds)
{
    openWithPage();
    page()->load(QUrl(QStringLiteral("about:blank")));
    page()->syncPageState();
    // Both endings are tried on the blank page, and neither may end it.
    layer().dropTab();
    layer().endSession(false);
    EXPECT_NE(page(), nullptr) << "a blank page stays";

    page()->load(QUrl(QStringLiteral("http://127.0.0.1:8123/next")));
    page()->syncPageState();
    // The agent's action ties the page to this chat, and clearing busy afterwards leaves the
    // running chat as the reason for keeping it. Without this step the page would have no recorded
    // use by the agent.
    page()->beginAgentAction(ToolCallContext{project->id(), chat->id(), chat->id()});
    page()->setBusy(false);
    RunningChats::shared().setRunning(chat->id(), true);
    layer().dropTab();
    layer().endSession(true);
    EXPECT_NE(page(), nullptr) << "the running chat last used the page";
    RunningChats::shared().setRunning(chat->id(), false);

    // The same call as before, on the same page; only the chat's running flag has changed, so that
    // flag is what kept the page.
    layer().dropTab();
    EXPECT_EQ(page(), nullptr) << "dropping the tab ends a page nobody keeps";
}

TEST_F(BrowserLayerTest, EndingFromTheTabAnimatesOverTheChatAndEndsAtOnceBehindTheFilesPane)
{
    openWithPage();
    // The ending is only begun here. The page stays until the tab's animation is over, which is
    // why its end is waited for.
    layer().endSession(true);
    EXPECT_TRUE(state().isEndingBrowserSession());
    EXPECT_NE(page(), nullptr) << "the tab goes first";
    EXPECT_TRUE(waitUntil([&] { return page() == nullptr; }));
    EXPECT_FALSE(state().isEndingBrowserSession());

    // Makes a new page for the same chat, since the first one is gone.
    BrowserSessions::shared().show(chat->id());
    page()->load(QUrl(QStringLiteral("http://127.0.0.1:8123/")));
    page()->syncPageState();
    state().setPane(WorkspacePane::files);
    // The same argument as over the chat, so the pane alone makes the difference. No waiting is
    // allowed here: the page must be gone when the call returns.
    layer().endSession(true);
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(state().isEndingBrowserSession());
}

TEST_F(BrowserLayerTest, TheToolbarsCloseShrinksThePagePictureAwayAndThenEndsThePage)
{
    openWithPage();
    present();
    BrowserPagePanel* panel = layer().layerPage();
    ASSERT_NE(panel, nullptr);
    // Goes through the toolbar's own action, so its path to the layer is covered as well. The
    // state changes during the call, while the panel learns of it once events have run.
    RuntimeToolbar::actions(*workspace).closeBrowser();
    EXPECT_TRUE(state().isBrowserClosing());
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isClosing());
    // The panel pointer must not be used from here on, since the layer drops its page along with
    // the session.
    EXPECT_TRUE(waitUntil([&] { return page() == nullptr; }));
    EXPECT_EQ(layer().layerPage(), nullptr) << "the layer goes with its page";
}

TEST_F(BrowserLayerTest, SideBySideThePageTakesTheSideColumnFromTheOtherColumnsAndNoLayerShows)
{
    openWithPage(1200);
    // Opened first, so there is a column for the browser to push aside.
    state().setChangesColumnPresented(true);
    QCoreApplication::processEvents();
    workspace->showBrowser();
    QCoreApplication::processEvents();
    EXPECT_TRUE(state().isBrowserOverlayPresented());
    EXPECT_FALSE(state().isChangesColumnPresented()) << "the changes column gives way";
    EXPECT_FALSE(state().isBrowserMoving());
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent()->findChild<BrowserPagePanel*>() != nullptr; }))
        << "the runtime column shows the chat's page";
    // The same presented flag serves both layouts, so it being set must not bring out the layer or
    // its tab when the page has a column.
    EXPECT_FALSE(layer().layerView()->isVisible());
    EXPECT_FALSE(layer().pullTab()->isShown());
}

// The compact browser's bottom, with its switches taking effect at once.
class BrowserBottomTest : public BrowserLayerTest {
protected:
    // The setting is shared by the whole process, so the destructor turns it off again for the
    // tests that follow.
    BrowserBottomTest() { ReducedMotion::shared().setOn(true); }
    ~BrowserBottomTest() override { ReducedMotion::shared().setOn(false); }

    // The bottom bar is asked for only after the page is presented and events have run, and the
    // tests may then use bottom() freely.
    void openInFront()
    {
        openWithPage();
        present();
        QCoreApplication::processEvents();
        ASSERT_NE(layer().bottomBar(), nullptr);
    }
    BrowserBottomBar& bottom() { return *layer().bottomBar(); }
    ChatScreen& chatScreen() { return *workspace->chatColumn()->chatScreen(); }
    ChatInputBar* composer() { return chatScreen().inputBar(); }
    // Picks out the switch events by name, so other events recorded in the same test don't disturb
    // the counts.
    QList<testing::RecordingAnalyticsClient::Event> switches()
    {
        return analytics.client().events(QStringLiteral("browser_composer_switched"));
    }
    // Whether the layer covers a widget's centre.
    bool layerCovers(QWidget* widget)
    {
        // Both the widget's centre and the layer's position are taken in the chat column's
        // coordinates; subtracting the latter gives a point in the layer's own, where its mask is
        // defined.
        const QPoint centre = widget->mapTo(workspace->chatColumn(), widget->rect().center());
        const QRegion mask = layer().layerView()->mask();
        // Qt returns an empty region when a widget has no mask, which means it is drawn whole.
        // Empty therefore counts as covering, and not as a layer with nothing in it.
        return mask.isEmpty() || mask.contains(centre - layer().layerView()->pos());
    }
    static void click(QWidget* button)
    {
        // Events are run afterwards because the state's changes reach the views through the event
        // loop.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }
    // The switch's own facts, without the project's context.
    static QVariantMap switchFacts(const testing::RecordingAnalyticsClient::Event& event)
    {
        QVariantMap facts;
        // A fact missing from the event still gets its key here, with an empty value, so it shows
        // up as a mismatch.
        for (const char* key : {"to", "reason", "has_text", "attachment_count"})
            facts.insert(QString::fromLatin1(key), event.properties.value(QString::fromLatin1(key)));
        return facts;
    }

    testing::ScopedRecordingAnalytics analytics;
};

TEST_F(BrowserBottomTest, TheButtonsTradeTheAddressBarForTheChatsComposerAndBackCountingEachSwitch)
{
    openInFront();
    // Typed before the first switch, so both events must report has_text, including the one that
    // leaves the composer.
    chatScreen().viewModel().draft().setText(QStringLiteral("Make the roses red"));
    ASSERT_NE(composer(), nullptr);
    ASSERT_NE(bottom().addressBar(), nullptr);
    EXPECT_TRUE(bottom().addressBar()->isVisible());
    EXPECT_FALSE(bottom().addressBar()->isCompact());
    EXPECT_TRUE(bottom().chatButton()->isVisible());
    EXPECT_FALSE(bottom().addressButton()->isVisible());
    EXPECT_TRUE(layerCovers(composer())) << "the address bar's bottom hides the chat";

    click(bottom().chatButton());
    EXPECT_TRUE(state().isBrowserComposerRevealed());
    EXPECT_FALSE(bottom().addressBar()->isVisible());
    EXPECT_FALSE(bottom().chatButton()->isVisible());
    EXPECT_TRUE(bottom().addressButton()->isVisible());
    EXPECT_EQ(bottom().addressButton()->systemImage(), QStringLiteral("globe"));
    // The composer belongs to the chat underneath. It shows because the layer's mask leaves an
    // opening there, not because it moves into the layer.
    EXPECT_FALSE(layerCovers(composer())) << "the chat's composer stands in the layer's bottom";
    EXPECT_TRUE(layerCovers(bottom().addressButton())) << "the button beside it stays the layer's";
    // The composer's card must start beyond the bar's padding, the round button and a gap of 8.
    EXPECT_GE(composer()->cardGeometry().left(), BrowserBottomBar::padding + RuntimeRowCircleButton::side + 8)
        << "the composer makes room for the button";

    click(bottom().addressButton());
    EXPECT_FALSE(state().isBrowserComposerRevealed());
    EXPECT_TRUE(bottom().addressBar()->isVisible());
    EXPECT_TRUE(layerCovers(composer()));
    EXPECT_LT(composer()->cardGeometry().left(), BrowserBottomBar::padding + RuntimeRowCircleButton::side)
        << "the composer's own padding comes back";

    // One event per click and none from opening the page; the reason names the button that was
    // used.
    const QList<testing::RecordingAnalyticsClient::Event> sent = switches();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(switchFacts(sent[0]), (QVariantMap{{"to", "chat"}, {"reason", "chat_button"}, {"has_text", true},
                                        {"attachment_count", 0}}));
    EXPECT_EQ(switchFacts(sent[1]), (QVariantMap{{"to", "address"}, {"reason", "address_button"},
                                        {"has_text", true}, {"attachment_count", 0}}));
}

TEST_F(BrowserBottomTest, SwitchingToTheModeShownSendsNothing)
{
    openInFront();
    // The address bar is already showing, so this asks for no change. The second call switches and
    // the third repeats it, which leaves one event.
    bottom().setComposerRevealed(false, QStringLiteral("address_button"));
    bottom().setComposerRevealed(true, QStringLiteral("chat_button"));
    bottom().setComposerRevealed(true, QStringLiteral("chat_button"));
    EXPECT_EQ(switches().size(), 1);
}

TEST_F(BrowserBottomTest, TheChatButtonCountsPendingAttachmentsAndTurnsBusyWhileTheChatWorks)
{
    openInFront();
    QImage picture(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before use.
    picture.fill(Qt::red);
    // The same picture twice must count as two attachments.
    chatScreen().viewModel().addImages({picture, picture});
    QCoreApplication::processEvents();
    EXPECT_EQ(bottom().chatButton()->badge(), 2);
    EXPECT_EQ(bottom().chatButton()->accessibleDescription(), QStringLiteral("2 attached"));
    EXPECT_FALSE(bottom().chatButton()->isBusy());

    bottom().setComposerRevealed(true, QStringLiteral("chat_button"));
    ASSERT_EQ(switches().size(), 1);
    EXPECT_EQ(switches()[0].properties.value("attachment_count"), 2);
    // The draft holds pictures but no text, and attachments must not count as text.
    EXPECT_EQ(switches()[0].properties.value("has_text"), false);
}

TEST_F(BrowserBottomTest, WithTheKeyboardUpTheAddressBarReachesTheTrailingPaddingAndNoChatButtonShows)
{
    struct Case {
        bool keyboard;
        bool chatButton;
        int trailingRoom;
    };
    // Without the keyboard the field leaves room for a gap of 8, the button and the padding; with
    // it, just 16.
    const std::vector<Case> cases{
        {true, false, 16}, {false, true, 8 + RuntimeRowCircleButton::side + BrowserBottomBar::padding}};
    openInFront();
    // Both rows use one workspace, so the second also shows that the button comes back when the
    // keyboard goes.
    for (const Case& row : cases) {
        state().setKeyboardVisible(row.keyboard);
        QCoreApplication::processEvents();
        EXPECT_EQ(bottom().chatButton()->isVisible(), row.chatButton) << row.keyboard;
        const QRect field = bottom().addressBar()->geometry();
        EXPECT_EQ(field.left(), BrowserBottomBar::padding) << row.keyboard;
        // The edge is computed from x and width because QRect::right() lies one less than their
        // sum.
        EXPECT_EQ(bottom().width() - (field.x() + field.width()), row.trailingRoom) << row.keyboard;
    }
}

TEST_F(BrowserBottomTest, WithTheKeyboardUpOrWhileDrawingTheComposerStandsWithoutTheAddressButton)
{
    // Two separate reasons to hide the address button, each tried in its own workspace so that
    // neither can stand in for the other.
    const std::vector<std::function<void(WorkspaceState&)>> covers{
        [](WorkspaceState& shown) { shown.setKeyboardVisible(true); },
        [](WorkspaceState& shown) { shown.setBrowserAnnotationMode(true); }};
    for (const auto& cover : covers) {
        openInFront();
        bottom().setComposerRevealed(true, QStringLiteral("chat_button"));
        QCoreApplication::processEvents();
        // Seen before the cover is applied, so its disappearance below is the cover's doing.
        EXPECT_TRUE(bottom().addressButton()->isVisible());
        cover(state());
        EXPECT_TRUE(waitUntil([&] { return !bottom().addressButton()->isVisible(); }));
        EXPECT_FALSE(layerCovers(composer())) << "the composer still shows";
        EXPECT_TRUE(waitUntil([&] {
            return composer()->cardGeometry().left() < BrowserBottomBar::padding + RuntimeRowCircleButton::side;
        })) << "no room is kept for the button";
        closeWorkspace();
    }
}

TEST_F(BrowserBottomTest, TheSwitchFadesOnOneSpringAndLeavesTheComposerDrawnPlainly)
{
    using namespace std::chrono_literals;
    openInFront();
    // Turned off only now, so the opening stayed immediate and the switch is the part that
    // animates.
    ReducedMotion::shared().setOn(false);
    // Created before the switch, so that the animation it starts runs on this clock.
    vosk::testing::ManualAnimationClock animationClock;
    bottom().setComposerRevealed(true, QStringLiteral("chat_button"));
    animationClock.advance(60ms);
    // Only the bounds are checked, which leaves the spring free to be tuned as long as 60 ms falls
    // inside it.
    const double midway = bottom().revealProgress();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    EXPECT_NE(composer()->graphicsEffect(), nullptr) << "the composer fades in";
    EXPECT_FALSE(layerCovers(composer())) << "open while it fades in";
    auto* leaving = qobject_cast<EdgeScaleFade*>(bottom().chatButton()->graphicsEffect());
    ASSERT_NE(leaving, nullptr);
    // One progress value drives both sides: at 0.3 the button would stand at 0.7.
    EXPECT_DOUBLE_EQ(leaving->share(), 1 - midway) << "the Chat button shrinks away as the composer comes";
    animationClock.advance(2000ms);
    EXPECT_DOUBLE_EQ(bottom().revealProgress(), 1);
    // The effect has to be removed at the end, not left at full strength, for the composer to be
    // drawn directly again.
    EXPECT_EQ(composer()->graphicsEffect(), nullptr);

    bottom().setComposerRevealed(false, QStringLiteral("address_button"));
    animationClock.advance(60ms);
    EXPECT_LT(bottom().revealProgress(), 1);
    // The mask must stay open until the fade is over; closing it at the start would cut the
    // composer off at once.
    EXPECT_FALSE(layerCovers(composer())) << "the composer stays uncovered while it fades out";
    animationClock.advance(2000ms);
    EXPECT_DOUBLE_EQ(bottom().revealProgress(), 0);
    // Once progress is back at 0 the opening closes.
    EXPECT_TRUE(layerCovers(composer()));
}

} // namespace
} // namespace vosk::browser_layer_tests
