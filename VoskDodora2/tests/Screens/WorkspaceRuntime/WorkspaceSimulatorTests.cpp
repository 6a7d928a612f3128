/*
 * Drives a real workspace view on a project's chat, with fake simulator sessions in place of
 * devices, from the starting placeholder through pictures and annotation to erasing. The tests act
 * through the workspace's run start, captures and erase confirmation, or by pressing its controls,
 * then read the result from the workspace state, the pane and the chat's pending attachments.
 * Sessions and run bars live in shared stores keyed by chat id, so the fixture clears up what it
 * leaves there. Much of the work finishes later, which is why results are mostly polled with
 * waitUntil rather than read at once.
 */
#include "Screens/WorkspaceRuntime/WorkspaceSimulator.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorCaptures.h"
#include "Core/WorkspaceRuntime/SimulatorRunStart.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Browser/SimulatorAnnotationOverlay.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStartingColumn.h"
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"
#include "Screens/WorkspaceRuntime/SimulatorCover.h"
#include "Screens/WorkspaceRuntime/SimulatorEraseConfirmation.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"
#include "Core/Xcode/XcodeFakeTools.h"
#include "Support/ChatsAndProjects.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Support/FakeLocalSimulatorSession.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_simulator_tests {
namespace {

using testsupport::waitUntil;

// The picture is half as wide as it is high, a proportion the drawing surface test relies on, and
// one flat colour, so that any drawn stroke stands out.
QImage screenOf(const QColor& color)
{
    QImage image(120, 240, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A project's chat in a workspace with the application's runtime pieces,
// and the simulator its run would use.
class WorkspaceSimulatorTest : public ::testing::Test {
protected:
    WorkspaceSimulatorTest()
    {
        // The chat store is used only after this call has opened the chats and the project, and
        // the chat needs the project's id.
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        // The pieces have to be installed before the workspace is built, since it is handed them
        // in its constructor.
        WorkspaceRuntime::install(pieces);
        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{}, pieces);
        workspace->resize(1200, 800);
        workspace->show();
        QCoreApplication::processEvents();
    }
    ~WorkspaceSimulatorTest() override
    {
        // Run state is kept by chat id outside the workspace, so it is cleared while the chat is
        // still at hand.
        LocalRuns::shared().setBar(chat->id(), std::nullopt);
        LocalIOSRuns::forgetChat(chat->id());
        // The view goes first, then the pool's running work is waited for, and processEvents()
        // delivers what that work queued. Only then are the projects closed, so late results do
        // not arrive after the stores are gone.
        workspace.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    // The same target is used to open the column, start the run and form the key of the stored
    // pick, so a pick stored by a test is the one its run looks up.
    SimulatorSessionStore::SimulatorRunTarget target() const
    {
        return {{}, {QStringLiteral("."), project->path(), project->path(), QStringLiteral(".")}};
    }

    // The pane is looked up again on each poll because it may not exist yet. After a timeout the
    // last lookup is returned, which can be null or a pane that is still hidden.
    SimulatorPane* shownPane()
    {
        SimulatorPane* pane = nullptr;
        waitUntil([&] {
            pane = workspace->findChild<SimulatorPane*>();
            return pane && pane->isVisible();
        });
        return pane;
    }

    // Null while there is no chat screen, no input bar, or another kind of control in the leading
    // place. Callers ask again after a change of mode rather than keep an old pointer.
    ComposerLeadingControl* leadingControl() const
    {
        ChatInputBar* bar = workspace->chatScreen() ? workspace->chatScreen()->inputBar() : nullptr;
        return bar ? qobject_cast<ComposerLeadingControl*>(bar->leadingControl()) : nullptr;
    }

    // The store and the caller share the session, so a test can still read its erase count after
    // the store has let it go.
    std::shared_ptr<tests::FakeLocalSimulatorSession> attachSimulator(std::optional<QImage> screen)
    {
        auto session = std::make_shared<tests::FakeLocalSimulatorSession>(
            SimulatorPick{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone}, std::move(screen));
        LocalSimulatorSessions::shared().attach(chat->id(), session);
        return session;
    }

    // At 600 points wide the workspace stops placing columns side by side, and the simulator opens
    // over the chat. ASSERT_TRUE leaves only this helper, not the test that called it.
    void showSimulatorOverTheChat()
    {
        workspace->resize(600, 800);
        ASSERT_TRUE(waitUntil([&] { return !workspace->state().isSideBySide(); }));
        WorkspaceSimulator::of(*workspace).runStart().showColumn(target());
    }

    // The Home buttons on the workspace's bars, and whether each would act.
    std::vector<bool> homeButtonsEnabled() const
    {
        // One element for each visible Home button, so comparing with {true} checks both that
        // exactly one bar shows Home and that it can be pressed; an empty list means none is
        // shown.
        std::vector<bool> enabled;
        for (auto* button : workspace->findChildren<VoskToolbarIconButton*>())
            if (button->fields().title == u"Home" && button->isVisible())
                enabled.push_back(!button->fields().isDisabled);
        return enabled;
    }

    // Attachments of other kinds are skipped and the order is kept, so back() is the last picture
    // in the list.
    std::vector<QImage> pendingImages() const
    {
        std::vector<QImage> images;
        for (const ChatAttachment& attachment : workspace->chatViewModel()->pendingAttachments())
            if (const auto* image = std::get_if<ChatAttachment::Image>(&attachment.value))
                images.push_back(image->image);
        return images;
    }

    // Members are destroyed in reverse order, so the defaults and the environment outlast the
    // projects and the workspace that use them. The workspace holds on to *projects and has to
    // stay below it.
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    WorkspacePieces pieces;
    std::unique_ptr<ProjectWorkspaceView> workspace;
};

// On a computer that could run Xcode, which has none installed. (Where
// Xcode cannot run at all, the answer is known before any column opens.)
TEST_F(WorkspaceSimulatorTest, ARunOpensThePickedDevicesPlaceholderBesideTheChatUntilItIsAnsweredOnTheRunBar)
{
    // Both fakes have to be in place before the run starts, and they last until the end of the
    // test.
    tests::XcodeFakeTools noXcodeInstalled;
    vosk::testing::ScopedRecordingAnalytics analytics;
    // An iPad is picked because an iPhone is what the placeholder shows with no pick stored; an
    // iPhone here would not prove that the pick was read.
    LocalSimulatorSessions::shared().setPick(LocalRuns::runKey(target().repository),
                                             SimulatorPick{"iPad-Air", "iOS-18-0", "iPad Air", SimulatorFamily::iPad});
    workspace->startSimulatorRun(target());
    EXPECT_TRUE(workspace->state().showSimulator());
    SimulatorPane* pane = shownPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(qobject_cast<RuntimeColumn*>(workspace->sideColumnContent()));
    ASSERT_NE(pane->startingColumn(), nullptr);
    EXPECT_EQ(pane->startingColumn()->family(), SimulatorFamily::iPad);
    // 0.75 is a 3:4 portrait outline; a device frame 300 wide would have to be about 400 high.
    const QRectF device = pane->startingColumn()->deviceFrame();
    EXPECT_NEAR(device.width() / device.height(), 0.75, 0.01) << "an iPad's outline";

    ASSERT_TRUE(waitUntil([&] { return LocalRuns::shared().bar(chat->id()).has_value(); }));
    // The bar is copied into a local because setup below points into it; a pointer into a
    // temporary would dangle.
    const std::optional<RunBar> bar = LocalRuns::shared().bar(chat->id());
    const auto* setup = std::get_if<RunBar::Setup>(&bar->phase);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->problem, XcodeProblem::noXcode());
    EXPECT_FALSE(LocalSimulatorSessions::shared().isStarting(chat->id()));

    // The run did not come up: its column closes, and the answer stays on
    // the chat's Run bar.
    ASSERT_TRUE(waitUntil([&] { return !workspace->state().showSimulator(); }));
    // Exactly one event is expected, so closing the column twice would fail here, as would a
    // reason other than the run's own end.
    const QList<vosk::testing::RecordingAnalyticsClient::Event> closings = analytics.client().events("runtime_closed");
    ASSERT_EQ(closings.size(), 1);
    EXPECT_EQ(closings.front().properties.value("reason"), "run_ended");
    // The bar's widget in the chat column is the screen test's to read.
    const std::optional<RunBar> kept = LocalRuns::shared().bar(chat->id());
    ASSERT_TRUE(kept && std::holds_alternative<RunBar::Setup>(kept->phase)) << "the answer outlives the column";
}

TEST_F(WorkspaceSimulatorTest, AnAttachedSimulatorReplacesThePlaceholderAndItsScreenIsPictured)
{
    // The column opens before a simulator is attached, so the placeholder comes first and the same
    // pane then has to swap it for the live column.
    WorkspaceSimulator::of(*workspace).runStart().showColumn(target());
    SimulatorPane* pane = shownPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->startingColumn(), nullptr);
    EXPECT_EQ(pane->startingColumn()->family(), SimulatorFamily::iPhone) << "no pick stored: an iPhone";

    attachSimulator(screenOf(Qt::darkMagenta));
    EXPECT_TRUE(waitUntil([&] { return pane->column() != nullptr; }));
    EXPECT_EQ(pane->startingColumn(), nullptr);
    WorkspaceSimulator::of(*workspace).captures().startScreenshot();
    ASSERT_TRUE(waitUntil([&] { return pendingImages().size() == 1; }));
    // The images are compared whole, so a scaled or cropped picture would fail as well as a wrong
    // colour.
    EXPECT_EQ(pendingImages().front(), screenOf(Qt::darkMagenta));
    EXPECT_TRUE(waitUntil([&] {
        const QImage drawn = pane->column()->grab().toImage();
        return drawn.pixelColor(pane->column()->screenFrame().center()) == QColor(Qt::darkMagenta);
    })) << "the pane does not show the pictured screen";
}

TEST_F(WorkspaceSimulatorTest, TheDrawingSurfaceTakesTheProportionsOfTheScreenItIsDrawnOver)
{
    attachSimulator(screenOf(Qt::darkGreen));
    WorkspaceSimulator::of(*workspace).runStart().showColumn(target());
    SimulatorPane* pane = shownPane();
    ASSERT_NE(pane, nullptr);
    WorkspaceSimulator::of(*workspace).captures().toggleAnnotation();
    ASSERT_TRUE(waitUntil([&] { return pane->annotationOverlay() && pane->annotationOverlay()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] {
        // The screen is 120 by 240, a ratio of 0.5. A surface 300 high has to be between 144 and
        // 156 wide; the height check keeps a surface not yet laid out from dividing by zero.
        const QSize surface = pane->annotationOverlay()->size();
        return surface.height() > 0 && std::abs(double(surface.width()) / surface.height() - 0.5) < 0.02;
    })) << "strokes drawn on the surface would land elsewhere on the picture";
    // Turning annotation on must not attach a picture by itself.
    EXPECT_TRUE(pendingImages().empty());
}

TEST_F(WorkspaceSimulatorTest, OverTheChatTheComposersCameraAndAnnotateActOnTheSimulator)
{
    attachSimulator(screenOf(Qt::darkBlue));
    showSimulatorOverTheChat();
    ComposerLeadingControl* control = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        control = leadingControl();
        return control && control->kind() == ComposerLeadingControl::Kind::simulatorControls;
    })) << "the composer shows no simulator controls";
    ASSERT_TRUE(waitUntil([&] { return control->cameraButton()->isVisible(); }));
    // The simulator over the chat leaves its composer to be pressed.
    QWidget* chatColumn = workspace->chatColumn();
    QWidget* camera = control->cameraButton();
    // childAt() returns the topmost visible child at the camera's centre. It may be a part inside
    // the button, hence the ancestor check; a pane covering the camera would be returned instead.
    QWidget* pressed = chatColumn->childAt(camera->mapTo(chatColumn, camera->rect().center()));
    EXPECT_TRUE(pressed == camera || camera->isAncestorOf(pressed)) << "the camera is under the simulator";

    QTest::mouseClick(control->cameraButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pendingImages().size() == 1; }));

    QTest::mouseClick(control->annotateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isSimulatorAnnotationMode(); }));
    SimulatorPane* pane = shownPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(waitUntil([&] { return pane->annotationOverlay() && pane->annotationOverlay()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return leadingControl()->annotateButton()->accessibleName() == "Done annotating"; }));

    SimulatorAnnotationOverlay* overlay = pane->annotationOverlay();
    // The stroke runs level through the centre. On a 200 by 400 overlay it goes from (50, 200) to
    // (150, 200), which is (30, 120) to (90, 120) in the 120 by 240 picture.
    const QPoint from(overlay->width() / 4, overlay->height() / 2);
    const QPoint to(overlay->width() * 3 / 4, overlay->height() / 2);
    QTest::mousePress(overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay, QPoint(overlay->width() / 2, overlay->height() / 2));
    QTest::mouseMove(overlay, to);
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, to);
    ASSERT_FALSE(workspace->state().simulatorAnnotationStrokes().isEmpty());

    // The same button now ends the annotation: it attaches the second picture and leaves
    // annotation mode. The control is fetched again in case the composer has replaced it.
    QTest::mouseClick(leadingControl()->annotateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pendingImages().size() == 2; }));
    EXPECT_FALSE(workspace->state().isSimulatorAnnotationMode());
    const QImage annotated = pendingImages().back();
    ASSERT_EQ(annotated.size(), QSize(120, 240));
    // Dark blue has no red, so a red value above 200 at (60, 120) has to come from the stroke. The
    // point (60, 10) lies 110 pixels above it and has to keep the screen's colour.
    const QColor middle = annotated.pixelColor(annotated.width() / 2, annotated.height() / 2);
    EXPECT_GT(middle.red(), 200) << "the stroke is not in the attached picture";
    EXPECT_EQ(annotated.pixelColor(annotated.width() / 2, 10), QColor(Qt::darkBlue)) << "away from the stroke";
}

TEST_F(WorkspaceSimulatorTest, ASimulatorAttachingLaterWakesTheControlsOnEitherBar)
{
    // The wide layout has to come first, because the second pass narrows the window and nothing
    // widens it again.
    for (const bool sideBySide : {true, false}) {
        SCOPED_TRACE(sideBySide ? "in the side column" : "over the chat");
        if (sideBySide)
            WorkspaceSimulator::of(*workspace).runStart().showColumn(target());
        else
            showSimulatorOverTheChat();
        ASSERT_TRUE(waitUntil([&] { return homeButtonsEnabled() == std::vector<bool>{false}; }))
            << "no simulator to press Home on yet";

        attachSimulator(screenOf(Qt::gray));
        EXPECT_TRUE(waitUntil([&] { return homeButtonsEnabled() == std::vector<bool>{true}; }));
        // Releasing the simulator has to turn Home off again, and it also leaves the next pass
        // starting without one.
        LocalSimulatorSessions::shared().release(chat->id());
        EXPECT_TRUE(waitUntil([&] { return homeButtonsEnabled() == std::vector<bool>{false}; }));
    }
}

TEST_F(WorkspaceSimulatorTest, EraseAsksNamingTheSimulatorAndErasesOnlyOnErase)
{
    auto session = attachSimulator(screenOf(Qt::gray));
    WorkspaceSimulator::of(*workspace).runStart().showColumn(target());
    SimulatorEraseConfirmation& erase = WorkspaceSimulator::of(*workspace).eraseConfirmation();

    // Cancel comes first because it keeps the session for the second pass; Erase then removes it,
    // which sets up the last check below.
    for (const bool confirms : {false, true}) {
        // The question is raised through the workspace's state, not by opening the box directly,
        // and the same flag falls back to false once it is answered.
        workspace->state().setConfirmingSimulatorErase(true);
        ASSERT_TRUE(waitUntil([&] { return erase.box() && erase.box()->isVisible(); }));
        QMessageBox* box = erase.box();
        EXPECT_EQ(box->text(), "Erase This Simulator?");
        // The name comes from the pick given in attachSimulator, so the text shows which simulator
        // would be erased.
        EXPECT_EQ(box->informativeText(),
                  "Everything on iPhone 16 goes, your app and its data included. The next Run starts it afresh.");
        QPushButton* answer = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == (confirms ? QStringLiteral("Erase") : QStringLiteral("Cancel")))
                answer = qobject_cast<QPushButton*>(button);
        ASSERT_NE(answer, nullptr);
        answer->click();
        ASSERT_TRUE(waitUntil([&] { return !workspace->state().isConfirmingSimulatorErase(); }));
        EXPECT_TRUE(waitUntil([&] { return session->erases() == (confirms ? 1 : 0); })) << confirms;
        EXPECT_EQ(LocalSimulatorSessions::shared().session(chat->id()) == nullptr, confirms)
            << "Cancel leaves the simulator running";
    }

    // The session went with the confirmed erase, so the request has to be withdrawn without an
    // answer and leave no box behind.
    workspace->state().setConfirmingSimulatorErase(true);
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().isConfirmingSimulatorErase(); }))
        << "with nothing to erase the question is not asked";
    EXPECT_EQ(erase.box(), nullptr);
}

} // namespace
} // namespace vosk::workspace_simulator_tests
