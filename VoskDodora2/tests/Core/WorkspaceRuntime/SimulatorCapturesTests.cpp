/*
 * Runs screenshots and annotations of the simulator from the tap to the chat's pending
 * attachments. A fake session supplies a plain coloured screen, SimulatorCaptures takes it through
 * the given services, and the tests read the result from the state, the manager's last snapshot,
 * the attachments and the log. The capture flag in the state links the steps: it is set as soon as
 * a capture starts and cleared when the picture has been handled or has failed, so most tests
 * start a capture and then wait for the flag to drop.
 */
#include "Core/WorkspaceRuntime/SimulatorCaptures.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/FakeLocalSimulatorSession.h"
#include "Support/ScopedChatSessions.h"

#include "CapturingLogger.h"
#include "Storage/ChatModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::simulator_captures_tests {
namespace {

WorkspaceInputs inputsFor(std::shared_ptr<duzudevi::ChatModel> chat)
{
    WorkspaceInputs inputs;
    inputs.chat = std::move(chat);
    return inputs;
}

// One solid colour makes the pictures easy to compare: equal images mean that the same screen
// arrived unchanged.
QImage screenOf(const QColor& color)
{
    QImage image(40, 80, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

SimulatorAnnotationStroke strokeThrough(QList<QPointF> points)
{
    return {QUuid::createUuid(), std::move(points)};
}

class SimulatorCapturesTest : public ::testing::Test {
protected:
    // Meets what a screenshot needs before each test: the simulator shows, and a session is
    // attached under the chat's id.
    SimulatorCapturesTest()
    {
        state.setShowSimulator(true);
        sessions.attach(state.chatID(), session);
    }

    // Called while the last member is being initialised, so everything it points to must be
    // declared above captures.
    SimulatorCaptures::Services services()
    {
        SimulatorCaptures::Services out;
        out.sessions = &sessions;
        out.manager = &manager;
        // Marks the drawn picture so a test tells it from the plain one.
        out.drawAnnotation = [this](const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes) {
            // Kept so that a test can check that the strokes reached the drawing step unchanged.
            drawnStrokes = strokes;
            // Draws on a copy, so the plain picture that was passed in keeps its first pixel.
            QImage drawn = picture.copy();
            drawn.setPixelColor(0, 0, Qt::red);
            return drawn;
        };
        out.startFlash = [this] { ++flashes; };
        return out;
    }

    // Meaningful only after a capture has started, because the flag is already down before that
    // and the wait would end at once.
    bool captureEnded() { return testsupport::waitUntil([this] { return !state.isSimulatorScreenshotCaptureAnimating(); }); }

    // Skips attachments of any other kind, so its size can be smaller than the number of pending
    // attachments.
    std::vector<QImage> pendingImages() const
    {
        std::vector<QImage> images;
        for (const ChatAttachment& attachment : chat.pendingAttachments())
            if (const auto* image = std::get_if<ChatAttachment::Image>(&attachment.value))
                images.push_back(image->image);
        return images;
    }

    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    tests::ScopedChatSessions chatSessions;
    // Must follow chatSessions, which creates the thread, and come before the view model and the
    // state, which are both built from it.
    std::shared_ptr<duzudevi::ChatModel> chatModel = chatSessions.chats().createThread(std::nullopt, QStringLiteral("Kiln"));
    ChatViewModel chat{chatModel};
    WorkspaceState state{inputsFor(chatModel), WorkspaceStart{}};
    LocalSimulatorSessions sessions;
    SimulatorManager manager;
    std::shared_ptr<tests::FakeLocalSimulatorSession> session = std::make_shared<tests::FakeLocalSimulatorSession>(
        SimulatorPick{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone}, screenOf(Qt::darkCyan));
    QList<SimulatorAnnotationStroke> drawnStrokes;
    int flashes = 0;
    // Last on purpose: it refers to the state, the chat and the services above, and is therefore
    // also destroyed before them.
    SimulatorCaptures captures{state, chat, services()};
};

// The same picture must end up in two places, the attachments and the manager's last snapshot.
TEST_F(SimulatorCapturesTest, AScreenshotFlashesAttachesTheScreenAndKeepsItAsTheLastSnapshot)
{
    captures.startScreenshot();
    ASSERT_TRUE(captureEnded());
    EXPECT_EQ(flashes, 1);
    ASSERT_EQ(pendingImages().size(), 1u);
    EXPECT_EQ(pendingImages().front(), screenOf(Qt::darkCyan));
    ASSERT_TRUE(manager.lastSnapshot());
    EXPECT_EQ(*manager.lastSnapshot(), screenOf(Qt::darkCyan));
}

TEST_F(SimulatorCapturesTest, ASecondTapWhileACaptureRunsTakesNoSecondPicture)
{
    // Holds the fake's answer until release, so the second tap and the toggle surely fall within
    // the first capture.
    session->holdSnapshots();
    captures.startScreenshot();
    EXPECT_TRUE(state.isSimulatorScreenshotCaptureAnimating()) << "the flag holds until the picture is handled";
    captures.startScreenshot();
    captures.toggleAnnotation();
    EXPECT_FALSE(state.isSimulatorAnnotationMode()) << "annotation waits for the capture";
    session->release();
    ASSERT_TRUE(captureEnded());
    // Counted after the first capture has ended, so a second one that was merely queued would have
    // had its chance to show.
    EXPECT_EQ(session->snapshotsTaken(), 1);
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(pendingImages().size(), 1u);
}

TEST_F(SimulatorCapturesTest, AScreenWithoutSurfaceOrAGoneSessionLogsAndAttachesNothing)
{
    // The first pass has a session without a screen, the second has no session at all. Both must
    // end the capture, or the flag would block every later one.
    for (const bool sessionGone : {false, true}) {
        // Clearing the log in each pass makes the expected count one per failure instead of a
        // running total.
        logger->clear();
        session->setScreen(std::nullopt);
        if (sessionGone)
            sessions.release(state.chatID());
        captures.startScreenshot();
        ASSERT_TRUE(captureEnded());
        EXPECT_TRUE(pendingImages().empty());
        const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction("attachSimulatorScreenshot");
        ASSERT_EQ(warnings.size(), 1) << sessionGone;
        EXPECT_EQ(warnings.front().message, "Simulator screenshot capture failed");
        EXPECT_EQ(warnings.front().level, duzudevi::VidivLogLevel::warning);
    }
}

TEST_F(SimulatorCapturesTest, WithFivePendingTheCaptureStillFlashesAndEndsButAttachesNothing)
{
    // Five attachments already fill the list, so a sixth must not be added. The capture itself is
    // not refused, which is why the flash still comes and the flag still drops.
    chat.setPendingAttachments(std::vector<ChatAttachment>(5, ChatAttachment::image(screenOf(Qt::yellow))));
    captures.startScreenshot();
    ASSERT_TRUE(captureEnded());
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(chat.pendingAttachments().size(), 5u);
}

// Tries the two blocking conditions one after the other, undoing the first before setting the
// second.
TEST_F(SimulatorCapturesTest, NoScreenshotWhileDrawingOrWithoutTheSimulator)
{
    state.setSimulatorAnnotationMode(true);
    captures.startScreenshot();
    state.setSimulatorAnnotationMode(false);
    state.setShowSimulator(false);
    captures.startScreenshot();
    // No wait is needed, as an accepted screenshot sets this flag before startScreenshot returns.
    EXPECT_FALSE(state.isSimulatorScreenshotCaptureAnimating());
    EXPECT_EQ(flashes, 0);
    EXPECT_EQ(session->snapshotsTaken(), 0);
}

// The same toggle does both halves: the first call enters the mode and leaves full screen, and the
// second, now with strokes that have points, finishes with a capture.
TEST_F(SimulatorCapturesTest, AnnotatingLeavesFullScreenAndFinishingAttachesTheDrawnScreen)
{
    state.setSimulatorFullScreenPresented(true);
    captures.toggleAnnotation();
    EXPECT_TRUE(state.isSimulatorAnnotationMode());
    EXPECT_FALSE(state.isSimulatorFullScreenPresented());

    const QList<SimulatorAnnotationStroke> strokes{strokeThrough({{0.1, 0.1}, {0.5, 0.6}})};
    state.setSimulatorAnnotationStrokes(strokes);
    captures.toggleAnnotation();
    ASSERT_TRUE(captureEnded());
    EXPECT_EQ(flashes, 0) << "finishing an annotation does not flash";
    EXPECT_EQ(drawnStrokes, strokes);
    ASSERT_EQ(pendingImages().size(), 1u);
    // Only the picture that came back from drawAnnotation has this red pixel; the fake's screen is
    // dark cyan all over.
    EXPECT_EQ(pendingImages().front().pixelColor(0, 0), QColor(Qt::red)) << "the plain screen was attached";
    EXPECT_FALSE(state.isSimulatorAnnotationMode());
    EXPECT_TRUE(state.simulatorAnnotationStrokes().isEmpty());
}

TEST_F(SimulatorCapturesTest, AnnotatingDrawsOverTheScreenAsItShowsAndAttachesNothingYet)
{
    captures.toggleAnnotation();
    // The still picture is taken in the background and the capture flag stays down, so the wait
    // has to be on the snapshot itself.
    EXPECT_TRUE(testsupport::waitUntil([&] { return manager.lastSnapshot().has_value(); }));
    EXPECT_EQ(*manager.lastSnapshot(), screenOf(Qt::darkCyan));
    EXPECT_EQ(session->snapshotsTaken(), 1);
    EXPECT_TRUE(chat.pendingAttachments().empty());
    EXPECT_FALSE(state.isSimulatorScreenshotCaptureAnimating());
    EXPECT_EQ(flashes, 0);
}

TEST_F(SimulatorCapturesTest, FinishingWithOnlyTapsLeavesWithoutACapture)
{
    captures.toggleAnnotation();
    // Lets the still picture of the first toggle be counted before finishing, so that a later
    // count of one proves that finishing took none.
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->snapshotsTaken() == 1; }));
    state.setSimulatorAnnotationStrokes({strokeThrough({}), strokeThrough({})});
    captures.finishAnnotation();
    EXPECT_FALSE(state.isSimulatorAnnotationMode());
    EXPECT_TRUE(state.simulatorAnnotationStrokes().isEmpty());
    EXPECT_FALSE(state.isSimulatorScreenshotCaptureAnimating());
    EXPECT_EQ(session->snapshotsTaken(), 1) << "only the still picture to draw on was taken";
    EXPECT_TRUE(chat.pendingAttachments().empty());
}

TEST_F(SimulatorCapturesTest, AFailedAnnotatedCaptureKeepsTheModeAndTheStrokes)
{
    captures.toggleAnnotation();
    const QList<SimulatorAnnotationStroke> strokes{strokeThrough({{0.3, 0.3}, {0.4, 0.2}})};
    state.setSimulatorAnnotationStrokes(strokes);
    // Takes the screen away only after the mode was entered, so it is the finishing capture that
    // finds no picture.
    session->setScreen(std::nullopt);
    captures.finishAnnotation();
    ASSERT_TRUE(captureEnded());
    EXPECT_TRUE(state.isSimulatorAnnotationMode());
    // The drawing survives the failure, so finishing can be tried again with the same strokes.
    EXPECT_EQ(state.simulatorAnnotationStrokes(), strokes);
    EXPECT_TRUE(pendingImages().empty());
    const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction("finishSimulatorAnnotation");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.front().message, "Annotated simulator screenshot capture failed");
}

TEST_F(SimulatorCapturesTest, FinishingWhileACaptureRunsDoesNothing)
{
    captures.toggleAnnotation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->snapshotsTaken() == 1; }));
    state.setSimulatorAnnotationStrokes({strokeThrough({{0.3, 0.3}})});
    // Plays a running capture by setting the flag by hand. The stroke has a point, so without the
    // flag finishing would have captured.
    state.setSimulatorScreenshotCaptureAnimating(true);
    captures.finishAnnotation();
    EXPECT_TRUE(state.isSimulatorAnnotationMode());
    EXPECT_EQ(session->snapshotsTaken(), 1);
    EXPECT_TRUE(chat.pendingAttachments().empty());
}

} // namespace
} // namespace vosk::simulator_captures_tests
