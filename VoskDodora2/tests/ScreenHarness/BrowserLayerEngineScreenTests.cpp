// The chat's page in the sliding layer of a narrow window, on the real web
// engine and the real frame driver: a Run brings the page in, drags with the
// mouse past and short of their thresholds send it away or back, the layer's
// bottom trades its address bar for the chat's composer, the chat button
// beside it shows the pictures waiting and, in orange, the agent at work, and
// the window closes over the live page. One test: the window stays narrow
// from one step to the next.

#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "AppShell/SceneWindow.h"
#include "Screens/Browser/BrowserAddressBar.h"
#include "Screens/Browser/BrowserPullTab.h"
#include "Screens/Roadmap/RoadmapSpinnerRing.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/BrowserBottomBar.h"
#include "Screens/WorkspaceRuntime/BrowserLayer.h"
#include "Screens/WorkspaceRuntime/BrowserSwipeBackEdge.h"
#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/StandardColor.h"

#include <QDir>
#include <QMenu>
#include <QPointer>

namespace vosk::screens {
namespace {

// A narrow window over the project "Brook", whose one web repository is a
// static site the app serves itself on loopback.
class BrowserLayerEngineScreenTest : public ScreenTest<BrowserLayerEngineScreenTest> {
public:
    static inline const QString brookID = QStringLiteral("5EED0000-0000-4000-8000-0000000000E2");
    static inline const QString chatID = QStringLiteral("brook-stones");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Brook"), brookID, {{chatID, QStringLiteral("Stones"), 300}});
            const QString site = QDir(session.makeProjectFolder(QStringLiteral("Brook"))).absoluteFilePath("site");
            QDir().mkpath(site);
            writeFile(site + QStringLiteral("/index.html"),
                      "<!doctype html><title>Brook stones</title><h1>Stepping stones</h1>\n");
            git(site, {"init", "-q", "-b", "main"});
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }

    // The plain glass under orange at the busy tint's opacity.
    static QColor underOrange(QColor glass, QColor orange)
    {
        const double alpha = RuntimeRowCircleButton::tintOpacity;
        return QColor::fromRgbF(glass.redF() * (1 - alpha) + orange.redF() * alpha, glass.greenF() * (1 - alpha) + orange.greenF() * alpha,
                                glass.blueF() * (1 - alpha) + orange.blueF() * alpha);
    }

    // The chat pushed over the list of a window too narrow for columns side by side.
    static ProjectWorkspaceView* narrowWorkspace()
    {
        const QString folder = QDir(app().makeProjectFolder(QStringLiteral("Brook"))).absolutePath();
        RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("site"), folder);
        auto* window = waitFor<SceneWindow>();
        auto* sidebar = waitFor<ProjectRowsNavigationView>();
        if (!window || !sidebar)
            return nullptr;
        window->setMinimumSize(0, 0);
        window->resize(600, window->height());
        NavigationStack* stack = sidebar->threadsColumn()->threadsStack();
        ProjectWorkspaceView* workspace = nullptr;
        const bool shown = waitUntil([&] {
            auto* page = qobject_cast<ProjectActiveChatView*>(stack->topPage());
            workspace = page && page->isVisible() ? page->workspace() : nullptr;
            return workspace && workspace->state().chatID() == chatID && !workspace->state().isSideBySide()
                && workspace->state().runnableRepositories().size() == 1;
        });
        if (!shown)
            ADD_FAILURE() << "no narrow workspace of the chat with its site shows";
        return shown ? workspace : nullptr;
    }

    // The bar's Run button, as the person presses it.
    static bool runFromTheBar(ProjectWorkspaceView* workspace)
    {
        VoskToolbarIconButton* run = nullptr;
        const bool offered = waitUntil([&] {
            for (auto* button : workspace->window()->findChildren<VoskToolbarIconButton*>())
                if (button->isVisible() && button->fields().title == u"Run" && !button->fields().isDisabled)
                    run = button;
            return run != nullptr;
        });
        if (!offered)
            return false;
        if (run->menu()) {
            for (QAction* action : run->menu()->actions())
                if (action->text().contains(QStringLiteral("site")))
                    action->trigger();
        } else {
            run->click();
        }
        return true;
    }

    // Drags the widget with the mouse by each horizontal step from a point
    // inside it, as a person drags; the widget may move under the pointer.
    static void dragBy(QWidget* widget, QPoint from, int distance)
    {
        const QPoint start = widget->mapToGlobal(from);
        const auto at = [&](int moved) { return widget->mapFromGlobal(start + QPoint(moved, 0)); };
        QTest::mousePress(widget, Qt::LeftButton, {}, at(0));
        const int step = distance > 0 ? 10 : -10;
        for (int moved = step; std::abs(moved) <= std::abs(distance); moved += step)
            QTest::mouseMove(widget, at(moved), 40);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at(distance), 40);
    }

    static int shownSceneWindowCount()
    {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<SceneWindow*>(window) && window->isVisible();
        return count;
    }

    // Whether the layer comes to rest presented (or dismissed) in its place.
    static bool restsAt(ProjectWorkspaceView* workspace, bool presented)
    {
        BrowserLayer* layer = BrowserLayer::of(*workspace);
        return waitUntil([&] {
            const WorkspaceState& state = workspace->state();
            return !state.isBrowserMoving() && state.isBrowserOverlayPresented() == presented
                && layer->layerView()->x() == (presented ? 0 : int(layer->restingOffset()));
        });
    }
};

TEST_F(BrowserLayerEngineScreenTest, TheRunsPageSlidesInGoesOrStaysByTheMouseAndTradesItsBottomForTheComposer)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = narrowWorkspace();
    ASSERT_TRUE(workspace);
    BrowserLayer* layer = BrowserLayer::of(*workspace);
    ASSERT_NE(layer, nullptr);

    ASSERT_TRUE(runFromTheBar(workspace));
    ASSERT_TRUE(waitUntil([&] {
        WebPageSession* page = BrowserSessions::shared().session(chatID);
        return page && page->title() == u"Brook stones";
    })) << "the run's page did not load";
    ASSERT_TRUE(restsAt(workspace, true)) << "the page slides in over the chat";
    EXPECT_EQ(workspace->sideColumnContent(), nullptr) << "no side column in a narrow window";

    BrowserSwipeBackEdge* edge = layer->swipeEdge();
    ASSERT_TRUE(edge && edge->isVisible());
    dragBy(edge, QPoint(12, 300), 60);
    EXPECT_TRUE(restsAt(workspace, true)) << "60 points is short of a third of the travel";

    dragBy(edge, QPoint(12, 300), 200);
    EXPECT_TRUE(restsAt(workspace, false)) << "200 points is past a third of the travel";
    EXPECT_NE(BrowserSessions::shared().session(chatID), nullptr) << "the loaded page waits beside its tab";

    BrowserPullTab* tab = layer->pullTab();
    ASSERT_TRUE(tab && waitUntil([&] { return tab->isShown(); }));
    dragBy(tab, tab->columnRect().center().toPoint(), -200);
    EXPECT_TRUE(restsAt(workspace, true)) << "pulled past its threshold the page comes back";

    // The layer's bottom trades its address bar for the chat's composer.
    BrowserBottomBar* bottom = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        bottom = layer->bottomBar();
        return bottom && bottom->chatButton()->isVisible();
    }));
    EXPECT_TRUE(bottom->addressBar()->isVisible());

    // The chat button as the window shows it: its symbol on the glass, and a
    // red count at its top right once pictures wait to be sent.
    RuntimeRowCircleButton* chatButton = bottom->chatButton();
    const QColor red = standardColor(StandardColor::red, chatButton->palette());
    const QRect badgeStart(41, 8, 4, 7);
    const QRect face(21, 21, 19, 19);
    const QColor text = chatButton->palette().color(QPalette::WindowText);
    EXPECT_GE(Screenshot::of(chatButton).countNear(chatButton, face, text, 60), 5) << "the chat button's symbol is not drawn";
    EXPECT_EQ(Screenshot::of(chatButton).countNear(chatButton, badgeStart, red), 0) << "a badge with nothing attached";
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    workspace->chatScreen()->viewModel().addImages({picture, picture});
    ASSERT_TRUE(waitUntil([&] { return chatButton->badge() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return Screenshot::of(chatButton).countNear(chatButton, badgeStart, red) >= 20; }))
        << "no red count at the chat button's top right";
    EXPECT_EQ(chatButton->accessibleDescription(), QStringLiteral("2 attached"));

    // The plain glass beside where the ring turns.
    const QPoint glassSpot(8, 30);
    const QColor plainGlass = Screenshot::of(chatButton).pixel(chatButton, glassSpot);

    QTest::mouseClick(bottom->chatButton(), Qt::LeftButton, {}, bottom->chatButton()->rect().center());
    EXPECT_TRUE(waitUntil([&] { return workspace->state().isBrowserComposerRevealed(); }));
    EXPECT_TRUE(waitUntil([&] { return bottom->addressButton()->isVisible() && !bottom->addressBar()->isVisible(); }));
    ChatInputBar* composer = workspace->chatScreen()->inputBar();
    ASSERT_TRUE(composer && composer->isVisible());
    // The composer stands above the page: a press on it reaches it.
    QWidget* pressed = QApplication::widgetAt(composer->mapToGlobal(composer->cardGeometry().center()));
    EXPECT_TRUE(pressed == composer || composer->isAncestorOf(pressed)) << "the page covers the composer";

    // Sent from there, the prompt takes the pictures along and sends the
    // page away to show the chat; pulled back while the agent answers, the
    // page has the chat button orange around its turning ring.
    const std::shared_ptr<HeldModelAnswer> stream = agentAnswers().pushHeld();
    type(composer->textView(), QStringLiteral("Make the stones round."));
    press(composer->textView(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return stream->isHeld(); })) << "the prompt never reached the model";
    ASSERT_TRUE(restsAt(workspace, false));
    ASSERT_TRUE(waitUntil([&] { return tab->isShown(); }));
    dragBy(tab, tab->columnRect().center().toPoint(), -200);
    ASSERT_TRUE(restsAt(workspace, true));
    ASSERT_TRUE(waitUntil([&] {
        bottom = layer->bottomBar();
        return bottom != nullptr;
    }));
    chatButton = bottom->chatButton();

    QTest::mouseClick(bottom->addressButton(), Qt::LeftButton, {}, bottom->addressButton()->rect().center());
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().isBrowserComposerRevealed(); }));
    EXPECT_TRUE(waitUntil([&] { return bottom->addressBar()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return chatButton->isVisible() && chatButton->isBusy(); }));
    const QColor orange = standardColor(StandardColor::orange, chatButton->palette());
    EXPECT_TRUE(waitUntil([&] {
        return Screenshot::isNear(Screenshot::of(chatButton).pixel(chatButton, glassSpot), underOrange(plainGlass, orange), 4);
    })) << "the busy chat button's glass is not tinted orange";
    EXPECT_TRUE(chatButton->ring()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return Screenshot::of(chatButton).countNear(chatButton, badgeStart, red) == 0; }))
        << "the sent pictures still count";
    stream->finish(testsupport::FakeModelServer::textAnswerEvents(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Done."))));
    EXPECT_TRUE(waitUntil([&] {
        return !chatButton->isBusy() && Screenshot::isNear(Screenshot::of(chatButton).pixel(chatButton, glassSpot), plainGlass, 4);
    })) << "the glass stays orange after the answer";
    EXPECT_FALSE(chatButton->ring()->isVisible());

    // The window that shows the live page closes while another stays open,
    // and goes.
    QPointer<SceneWindow> shown = qobject_cast<SceneWindow*>(workspace->window());
    ASSERT_TRUE(shown && activate(shown));
    QTest::keyClick(shown->windowHandle(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return shownSceneWindowCount() == 2; })) << "Ctrl+Alt+N opened no window";
    shown->close();
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); })) << "the closed window stays";
    EXPECT_NE(BrowserSessions::shared().session(chatID), nullptr) << "the chat's page outlives its window";

    // The page ends while the application still runs, as the app's quit ends it.
    BrowserSessions::shared().endSession(chatID);
}

} // namespace
} // namespace vosk::screens
