/*
 * Drives the app's window through a chat's simulator: a Run refused for want of Xcode, a run
 * target that opens a column with a placeholder, and a simulator screen that is attached, drawn on
 * and erased. The tests share one workspace, held in a static pointer, so whatever one of them
 * leaves behind, such as counted events or an open column, is there for the next. Targets and
 * sessions are set by chat ID, and the workspace and its pane follow in their own time, which is
 * why most results are polled for with waitUntil instead of being read at once.
 */
#include "ScreenHarness/PhoneRunDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Screens/Workspace/WorkspaceBarStack.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStartingColumn.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Screens/Browser/SimulatorAnnotationOverlay.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"
#include "Support/FakeLocalSimulatorSession.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Symbols/StandardColor.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPushButton>

#include <algorithm>

namespace vosk::screens {
namespace {

// A chat of the project "Lighthouse", whose own folder is a git repository
// recorded as an iOS app: its Run builds for a simulator, which this
// computer has not.
class WorkspaceSimulatorScreenTest : public ScreenTest<WorkspaceSimulatorScreenTest> {
public:
    static inline const QString lighthouse = QStringLiteral("Lighthouse");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = QDir(session.makeProjectFolder(lighthouse)).absolutePath();
            // git refuses a commit with nothing staged, so the folder gets a file first.
            writeFile(folder + QStringLiteral("/README.md"), "Lighthouse\n");
            // The branch is named outright, so the repository does not depend on the default
            // branch in the machine's git configuration.
            git(folder, {"init", "-q", "-b", "main"});
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "Light the lamp"});
        }};
    }

protected:
    // The chat's workspace, its project's folder recorded as an iOS app.
    static ProjectWorkspaceView* iOSAppWorkspace()
    {
        // Outlives the single test, so the later tests get the same workspace and chat back. A
        // QPointer turns null when its widget is destroyed, and then the next call starts a new
        // chat instead of returning a dead pointer.
        static QPointer<ProjectWorkspaceView> shown;
        if (shown)
            return shown;
        ChatScreen* screen = startNewChat(lighthouse);
        ProjectWorkspaceView* workspace = screen ? workspaceOf(screen) : nullptr;
        if (!workspace) {
            ADD_FAILURE() << "the new chat shows in no workspace";
            return nullptr;
        }
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."),
                                           QDir(app().makeProjectFolder(lighthouse)).absolutePath());
        // The recorded type reaches the workspace's state some time later. The tests call front()
        // on this list to build their run target, which needs it not to be empty, so the wait
        // belongs here.
        if (!waitUntil([&] { return workspace->state().runnableRepositories().size() == 1; })) {
            ADD_FAILURE() << "the workspace does not find the recorded iOS app";
            return nullptr;
        }
        // Remembered last, once the app is found: after a failure above, the next call begins
        // again instead of handing out a half-prepared workspace.
        shown = workspace;
        return workspace;
    }

    // The shown button of the title on the workspace's navigation bar.
    static VoskToolbarIconButton* barButton(ProjectWorkspaceView* workspace, const QString& title)
    {
        // Titles are compared through the button's fields, and hidden buttons are passed over.
        // Without a navigation stack the list is empty and the answer is null, which lets callers
        // poll this while the window is still being built.
        QWidget* bar = workspace->navigationStack() ? workspace->navigationStack()->bar() : nullptr;
        for (auto* button : bar ? bar->findChildren<VoskToolbarIconButton*>() : QList<VoskToolbarIconButton*>()) {
            if (button->isVisible() && button->fields().title == title)
                return button;
        }
        return nullptr;
    }

    static bool pressRun(ProjectWorkspaceView* workspace)
    {
        VoskToolbarIconButton* run = nullptr;
        // The predicate stores the button it finds, so run holds the one from the last poll. A Run
        // button that carries a menu does not count, since a click on it would be for the menu and
        // not a plain start.
        if (!waitUntil([&] { return (run = barButton(workspace, QStringLiteral("Run"))) != nullptr && !run->menu(); })) {
            ADD_FAILURE() << "the workspace shows no Run button";
            return false;
        }
        click(run);
        return true;
    }

    static SimulatorPane* shownPane(ProjectWorkspaceView* workspace)
    {
        SimulatorPane* pane = nullptr;
        waitUntil([&] {
            // Cleared on each poll, so that a pane seen earlier but hidden since is not returned.
            // If the wait runs out the result is null, and callers have to check it.
            pane = nullptr;
            for (SimulatorPane* found : workspace->findChildren<SimulatorPane*>())
                if (found->isVisible())
                    pane = found;
            return pane != nullptr;
        });
        return pane;
    }

    static QRect inWindow(const QWidget* widget) { return {widget->mapTo(widget->window(), QPoint()), widget->size()}; }
};

} // namespace

// Where Xcode cannot run, the answer is known before any column opens.
TEST_F(WorkspaceSimulatorScreenTest, AnIOSRunThatCannotStartHereOpensNoColumnAndIsAnsweredPlainlyOnTheRunBar)
{
    ProjectWorkspaceView* workspace = iOSAppWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isSideBySide(); })) << "the window is too narrow for a column";
    // The app and its analytics are shared with the other tests, so the counts are compared with
    // what stood before the press, not with zero.
    const qsizetype openingsBefore = app().analytics().events(QStringLiteral("simulator_opened")).size();
    const qsizetype closingsBefore = app().analytics().events(QStringLiteral("runtime_closed")).size();
    // Set up before Run is pressed, so that a pane which shows for a moment, or a width that
    // changes and changes back, is noted even if it is over by the time of the checks.
    PaneAndWidthWatch watch(workspace->chatColumn());
    ASSERT_TRUE(pressRun(workspace));

    auto* bars = workspace->findChild<WorkspaceBarStack*>();
    ASSERT_TRUE(bars);
    LocalRunBar* run = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The slot is asked for its bar on each poll, as the bar may come or be replaced while
        // waiting. Full opacity is part of the condition, so the checks below meet a bar that has
        // finished fading in.
        run = qobject_cast<LocalRunBar*>(bars->runSlot()->bar());
        return run && run->isVisible() && bars->runSlot()->barOpacity() == 1.0;
    })) << "the Run bar does not answer the run";
    EXPECT_EQ(run->titleLabel()->text(), "Lighthouse didn't start");
    EXPECT_EQ(run->detailLabel()->text(), "Xcode is not available on this computer.");
    EXPECT_FALSE(run->askAgentButton()->isVisible()) << "the agent cannot bring Xcode here";
    EXPECT_FALSE(run->setupButton()->isVisible()) << "nothing here sets Xcode up";
    EXPECT_TRUE(run->dismissButton()->isVisible());
    EXPECT_EQ(run->dismissButton()->text(), "Not Now");
    EXPECT_TRUE(run->runRemotelyButton()->isVisible()) << "a signed-in person with the backend may run it remotely";

    // No column opened over the run, so none closes; the answer is in the
    // chat's own bar, and the chat column kept its width.
    EXPECT_EQ(app().analytics().events(QStringLiteral("simulator_opened")).size(), openingsBefore);
    EXPECT_EQ(app().analytics().events(QStringLiteral("runtime_closed")).size(), closingsBefore);
    EXPECT_FALSE(workspace->state().showSimulator());
    EXPECT_EQ(watch.panesShown, 0) << "the simulator pane showed";
    EXPECT_TRUE(watch.widths.isEmpty()) << "the chat column changed its width";
    // The same bar object must still be in the slot, with its text unchanged: the answer was
    // neither replaced nor taken away.
    EXPECT_EQ(qobject_cast<LocalRunBar*>(bars->runSlot()->bar()), run);
    EXPECT_TRUE(run->isVisible()) << "the failure went with the column";
    EXPECT_EQ(run->detailLabel()->text(), "Xcode is not available on this computer.");
    EXPECT_TRUE(workspace->chatColumn()->isAncestorOf(run)) << "the Run bar is not the chat's";
}

TEST_F(WorkspaceSimulatorScreenTest, ARunTargetSetForTheChatShowsTheStartingPlaceholderBesideTheChatUntilItGoes)
{
    ProjectWorkspaceView* workspace = iOSAppWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isSideBySide(); })) << "the window is too narrow for a column";
    const QString chatID = workspace->state().chatID();
    // Setting a target opens the column without starting a run, which is why the placeholder is
    // expected to show no spinner.
    LocalIOSRuns::setColumnTarget(chatID, {duzudevi::AgentScope{}, workspace->state().runnableRepositories().front()});

    SimulatorPane* pane = shownPane(workspace);
    ASSERT_TRUE(pane) << "no simulator pane shows";
    LocalSimulatorStartingColumn* placeholder = pane->startingColumn();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->family(), SimulatorFamily::iPhone);
    EXPECT_EQ(workspace->sideColumnContent()->isAncestorOf(pane), true) << "the pane is not in the side column";
    EXPECT_FALSE(placeholder->showsSpinner()) << "nothing starts";

    // The device's outline is drawn where the placeholder says, once the
    // column has opened on its spring.
    const QColor outline = placeholder->palette().color(QPalette::Mid);
    // A strip 4 wide and 80 high across the device's left edge: with the edge at x = 100 it covers
    // 99 to 102, leaving a little room for rounding and line width.
    const auto leftEdgeOf = [](const QRect& device) { return QRect(device.left() - 1, device.center().y() - 40, 4, 80); };
    EXPECT_TRUE(waitUntil([&] {
        // The frame and the screenshot are taken again on each poll, because the placeholder still
        // moves while the column opens. A line one pixel wide would give 80 matches down the
        // strip, so 60 leaves room for some blended pixels.
        const QRect device = placeholder->deviceFrame().toRect();
        return Screenshot::of(placeholder).countNear(placeholder, leftEdgeOf(device), outline, 40) >= 60;
    })) << "the device's outline is not drawn";
    const QRect device = placeholder->deviceFrame().toRect();
    // With the edge at x = 100 this strip covers 84 to 89, well clear of the outline. It shows
    // that the matches above come from a line at the edge and not from a background of a similar
    // colour.
    const QRect outside(device.left() - 16, device.center().y() - 40, 6, 80);
    EXPECT_EQ(Screenshot::of(placeholder).countNear(placeholder, outside, outline, 10), 0) << "the outline stands elsewhere";

    // Dropping the target must close the column. It also leaves the shared workspace without one
    // for the test that follows.
    LocalIOSRuns::dropColumnTarget(chatID);
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().showSimulator(); })) << "the column outlives its target";
}

TEST_F(WorkspaceSimulatorScreenTest, TheComposersScreenMenuAttachesTheSimulatorsScreenDrawnOnAndEraseAsksFirst)
{
    ProjectWorkspaceView* workspace = iOSAppWorkspace();
    ASSERT_TRUE(workspace);
    const QString chatID = workspace->state().chatID();
    const QColor screenColour(230, 120, 20);
    // The fake shows one flat picture, 200 by 400, so any pixel that differs later was drawn on
    // it. The test keeps its own share of the session to count the erases at the end.
    auto session = std::make_shared<tests::FakeLocalSimulatorSession>(
        SimulatorPick{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone}, [&] {
            QImage screen(200, 400, QImage::Format_ARGB32);
            screen.fill(screenColour);
            return screen;
        }());
    // Attached before the column is asked for, so that the pane finds a simulator for this chat
    // and shows its screen in place of the starting placeholder.
    LocalSimulatorSessions::shared().attach(chatID, session);
    // The column of a run that came up (no Run brings one up on this computer).
    if (!workspace->state().showSimulator())
        LocalIOSRuns::setColumnTarget(chatID, {duzudevi::AgentScope{}, workspace->state().runnableRepositories().front()});
    ASSERT_TRUE(workspace->state().isSideBySide());
    SimulatorPane* pane = shownPane(workspace);
    ASSERT_TRUE(waitUntil([&] { return pane && pane->column(); })) << "the attached simulator's screen does not show";

    ComposerLeadingControl* control = nullptr;
    // Looks the control up afresh and stores it in the outer variable, since the composer may put
    // another leading control in place when its mode changes. Code that uses control relies on a
    // successful wait just before it.
    const auto composerControl = [&] {
        ChatInputBar* bar = workspace->chatScreen() ? workspace->chatScreen()->inputBar() : nullptr;
        control = bar ? qobject_cast<ComposerLeadingControl*>(bar->leadingControl()) : nullptr;
        return control;
    };
    const auto chooseFromAttachmentMenu = [&](const QString& title) {
        if (!waitUntil([&] { return composerControl() && control->menuButton()->isVisible(); })) {
            ADD_FAILURE() << "the composer shows no attachment menu";
            return false;
        }
        bool picked = false;
        QMenu* menu = control->attachmentMenu();
        // Queued before the click, because a menu can hold the click in an event loop of its own
        // until it closes. The timer fires inside that loop and picks the entry there; queued
        // afterwards, it might not run until the menu was gone.
        QTimer::singleShot(0, [&] {
            waitUntil([&] { return menu->isVisible(); });
            picked = pickFromOpenMenu(menu, title);
        });
        click(control->menuButton());
        // The timer's lambda writes to locals of this function by reference, so the function waits
        // for the pick before it returns.
        return waitUntil([&] { return picked; });
    };

    ASSERT_TRUE(chooseFromAttachmentMenu(QStringLiteral("Screenshot Simulator")));
    ASSERT_TRUE(waitUntil([&] { return workspace->chatViewModel()->pendingAttachments().size() == 1; }))
        << "the screenshot attached no picture";
    // The flash comes and goes over the screen, which then shows as pictured.
    const QRect middle(pane->column()->screenFrame().center() - QPoint(10, 10), QSize(20, 20));
    // The square in the middle holds 20 × 20 = 400 pixels, and 380 of them must match, so a flash
    // still fading over the screen keeps the wait going.
    EXPECT_TRUE(waitUntil([&] {
        return Screenshot::of(pane->column()).countNear(pane->column(), middle, screenColour) >= 380;
    })) << "the pane does not show the simulator's screen";

    ASSERT_TRUE(chooseFromAttachmentMenu(QStringLiteral("Annotate")));
    ASSERT_TRUE(waitUntil([&] { return pane->annotationOverlay() && pane->annotationOverlay()->isVisible(); }))
        << "no drawing surface over the screen";
    SimulatorAnnotationOverlay* overlay = pane->annotationOverlay();
    // A level stroke at half height, from a quarter to three quarters of the width: on an overlay
    // 200 wide it runs from x = 50 to 150 and so crosses the centre.
    const QPoint from(overlay->width() / 4, overlay->height() / 2);
    const QPoint to(overlay->width() * 3 / 4, overlay->height() / 2);
    // QTest sends mouse events straight to the widget it is given, even one that lies under
    // another. This asks the window what is really on top at that point.
    ASSERT_EQ(overlay->window()->childAt(overlay->mapTo(overlay->window(), from)), overlay) << "the surface is covered";
    QTest::mousePress(overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay, QPoint(overlay->width() / 2, overlay->height() / 2));
    QTest::mouseMove(overlay, to);
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, to);
    // The sample is 8 by 3 pixels around the middle of the stroke, 24 in all, and half of them
    // must be near the red of the overlay's own palette.
    EXPECT_TRUE(waitUntil([&] {
        return Screenshot::of(overlay).countNear(overlay, QRect(overlay->width() / 2 - 4, overlay->height() / 2 - 1, 8, 3),
                                                standardColor(StandardColor::red, overlay->palette()), 40) >= 12;
    })) << "the stroke is not drawn over the screen";

    // Done, in the composer, attaches the screen with the stroke on it.
    ASSERT_TRUE(waitUntil([&] { return composerControl() && control->doneButton()->isVisible(); }));
    const QPoint done = control->doneButton()->mapTo(control->window(), control->doneButton()->rect().center());
    // The same check as for the overlay: the button has to be the topmost widget at its centre for
    // a person to reach it.
    ASSERT_EQ(control->window()->childAt(done), control->doneButton()) << "the done button is covered";
    click(control->doneButton());
    // Two, because the plain screenshot from before is still pending; the drawn one is the last in
    // the list.
    ASSERT_TRUE(waitUntil([&] { return workspace->chatViewModel()->pendingAttachments().size() == 2; }))
        << "the drawn screen was not attached";
    EXPECT_FALSE(workspace->state().isSimulatorAnnotationMode());
    // get_if gives null when the attachment holds something other than an image, which the next
    // check catches before the pixels are read.
    const auto* drawn = std::get_if<ChatAttachment::Image>(&workspace->chatViewModel()->pendingAttachments().back().value);
    ASSERT_TRUE(drawn);
    // The point (100, 200) is the centre of the 200 by 400 picture, where the stroke passes. The
    // bare screen is (230, 120, 20) and would pass the test for red, so it is green, 120 against a
    // limit of 100, that tells the stroke from the screen.
    EXPECT_GT(drawn->image.pixelColor(100, 200).red(), 200);
    EXPECT_LT(drawn->image.pixelColor(100, 200).green(), 100) << "the stroke is not in the attached picture";
    // Near the top, far from the stroke, the colour must be exactly the fake's own: drawing
    // changes the picture only where the stroke went.
    EXPECT_EQ(drawn->image.pixelColor(100, 20), screenColour);

    // The runtime column's More menu asks first.
    VoskToolbarIconButton* more = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        more = nullptr;
        for (auto* button : workspace->sideColumnContent()->findChildren<VoskToolbarIconButton*>())
            if (button->isVisible() && button->isEnabled() && button->fields().title == QStringLiteral("More"))
                more = button;
        return more && more->menu();
    })) << "the simulator's toolbar offers no More menu";
    bool picked = false;
    // Queued before the click for the same reason as in the attachment menu: the pick has to
    // happen while the menu is open.
    QTimer::singleShot(0, [&] {
        waitUntil([&] { return more->menu()->isVisible(); });
        picked = pickFromOpenMenu(more->menu(), QStringLiteral("Erase This Simulator…"));
    });
    click(more);
    ASSERT_TRUE(waitUntil([&] { return picked; }));
    QMessageBox* question = waitForQuestion(QStringLiteral("Erase This Simulator?"));
    ASSERT_TRUE(question);
    // The device's name in this text comes from the pick the fake session was made with.
    EXPECT_EQ(question->informativeText(),
              "Everything on iPhone 16 goes, your app and its data included. The next Run starts it afresh.");
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Erase")));
    // Exactly one erase, and not before the question is answered with Erase.
    EXPECT_TRUE(waitUntil([&] { return session->erases() == 1; })) << "Erase erased nothing";
    EXPECT_FALSE(workspace->state().isConfirmingSimulatorErase());
    // With its simulator erased, the pane stays but goes back from the screen to the starting
    // placeholder.
    EXPECT_TRUE(waitUntil([&] { return pane->startingColumn() != nullptr; }))
        << "the erased simulator's screen still shows";
}

} // namespace vosk::screens
