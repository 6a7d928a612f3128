/*
 * Drives TemporaryCameraController through starting, stopping, capturing, retaking and
 * destruction, mostly over the fake backend and once over the Qt one with an empty device list.
 * The controller does its camera work on a session thread and reports back to the GUI thread,
 * which here is the test's own. A test therefore acts, calls settle, and then checks the
 * controller's state and the counts in the shared script. Where the order between threads matters,
 * the script's gate or held photos fix it, so the tests need no sleeps.
 */
#include "Core/Camera/CameraSession.h"
#include "Core/Camera/QtCameraBackend.h"
#include "Core/Camera/TemporaryCameraController.h"

#include "Core/Camera/FakeCameraBackend.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <thread>

namespace vosk {
namespace {

using TemporaryCameraControllerState = TemporaryCameraController::State;
using testing::FakeCameraBackend;
using testing::FakeCameraScript;

// The factory captures the script by value, so the script lives as long as the controller may
// still build or use a backend from it.
std::unique_ptr<TemporaryCameraController> controllerOver(const std::shared_ptr<FakeCameraScript>& script)
{
    return std::make_unique<TemporaryCameraController>(
        [script] { return std::make_unique<FakeCameraBackend>(script); });
}

// Lets the session work run and its reports reach the GUI thread.
void settle(TemporaryCameraController& controller)
{
    // Must come before the event processing: the session work has to finish first, or its reports
    // would not yet be queued for this thread.
    controller.waitForSessionWork();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Returns after start has settled, which need not mean Ready: with a NoCamera script the
// controller comes back Unavailable.
std::unique_ptr<TemporaryCameraController> readyController(const std::shared_ptr<FakeCameraScript>& script)
{
    auto controller = controllerOver(script);
    controller->start();
    settle(*controller);
    return controller;
}

TEST(TemporaryCameraControllerTests, StartEndsInTheStateTheCameraAllows)
{
    struct Case {
        const char* name;
        CameraBackend::Setup setup;
        bool startSucceeds;
        bool throwsOnConfigure;
        TemporaryCameraControllerState expected;
    };
    const Case cases[] = {
        {"configured and running", CameraBackend::Setup::Configured, true, false, TemporaryCameraControllerState::Ready},
        {"no video input", CameraBackend::Setup::NoCamera, true, false, TemporaryCameraControllerState::Unavailable},
        {"device may not be opened", CameraBackend::Setup::CannotOpen, true, false, TemporaryCameraControllerState::Denied},
        {"device cannot be set up", CameraBackend::Setup::Failed, true, false, TemporaryCameraControllerState::Failed},
        {"camera error on start", CameraBackend::Setup::Configured, false, false, TemporaryCameraControllerState::Failed},
        {"set-up throws", CameraBackend::Setup::Configured, true, true, TemporaryCameraControllerState::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<FakeCameraScript>();
        script->setup = c.setup;
        script->startSucceeds = c.startSucceeds;
        script->throwsOnConfigure = c.throwsOnConfigure;
        auto controller = controllerOver(script);
        // Connected before start, so the first change is recorded as well.
        QSignalSpy states(controller.get(), &TemporaryCameraController::stateChanged);
        controller->start();
        // Linux asks nobody: straight to configuring, never to the question.
        EXPECT_EQ(controller->state(), TemporaryCameraControllerState::Configuring);
        settle(*controller);
        EXPECT_EQ(controller->state(), c.expected);
        for (const QList<QVariant>& change : states)
            EXPECT_NE(change.at(0).value<TemporaryCameraControllerState>(), TemporaryCameraControllerState::RequestingPermission);
        // The name was stored by the fake's constructor, so this shows that the factory runs on
        // the session thread and not on the caller's.
        EXPECT_EQ(script->threadName, QString::fromLatin1(TemporaryCameraController::sessionQueueName));
    }
}

TEST(TemporaryCameraControllerTests, AFinalStateIsNeverLeftByAnotherStart)
{
    // One pass ends in Ready and the other in Unavailable, so both a good and a bad ending are
    // held against further calls.
    for (auto setup : {CameraBackend::Setup::Configured, CameraBackend::Setup::NoCamera}) {
        auto script = std::make_shared<FakeCameraScript>();
        script->setup = setup;
        auto controller = readyController(script);
        const TemporaryCameraControllerState reached = controller->state();
        controller->start();
        controller->stop();
        controller->start();
        settle(*controller);
        EXPECT_EQ(controller->state(), reached);
        EXPECT_EQ(script->configureCount, 1);
        // An upper bound, because the pass without a camera has no need to start one.
        EXPECT_LE(script->startCount, 1);
    }
}

TEST(TemporaryCameraControllerTests, ASecondStartWhileConfiguringChangesNothing)
{
    auto script = std::make_shared<FakeCameraScript>();
    // With the gate shut, configuration cannot finish before the second start arrives.
    script->configureGateOpen = false;
    auto controller = controllerOver(script);
    controller->start();
    controller->start();
    script->openConfigureGate();
    settle(*controller);
    EXPECT_EQ(controller->state(), TemporaryCameraControllerState::Ready);
    EXPECT_EQ(script->configureCount, 1);
    EXPECT_EQ(script->startCount, 1);
}

// Two halves: without a camera the press is ignored and nothing reaches the backend; with a ready
// one, a second press during a pending capture is ignored.
TEST(TemporaryCameraControllerTests, TheShutterWorksOnlyWhenReadyAndNotCapturing)
{
    auto script = std::make_shared<FakeCameraScript>();
    script->setup = CameraBackend::Setup::NoCamera;
    auto unavailable = readyController(script);
    unavailable->capturePhoto();
    settle(*unavailable);
    EXPECT_FALSE(unavailable->isCapturing());
    EXPECT_TRUE(script->captures.empty());

    auto heldScript = std::make_shared<FakeCameraScript>();
    heldScript->holdsPhotos = true;
    auto controller = readyController(heldScript);
    controller->capturePhoto();
    // True straight after the call, before any event is processed, which is what lets the
    // controller turn down the second press.
    EXPECT_TRUE(controller->isCapturing());
    controller->capturePhoto();
    settle(*controller);
    EXPECT_EQ(heldScript->captures.size(), 1u);

    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::green);
    // Runs the handler on this thread; the result still has to pass through settle before the
    // controller shows it.
    heldScript->deliverHeldPhotos(photo);
    settle(*controller);
    EXPECT_FALSE(controller->isCapturing());
    ASSERT_TRUE(controller->capturedImage().has_value());
    EXPECT_EQ(*controller->capturedImage(), photo);
}

TEST(TemporaryCameraControllerTests, AFailedPhotoLeavesTheShutterUsableAndTheCameraReady)
{
    // Two ways to fail: no image at all, and an image that is present but null. The second is also
    // the script's default photo, so a test that wants a captured image has to set a real one.
    for (std::optional<QImage> failed : {std::optional<QImage>(), std::optional<QImage>(QImage())}) {
        auto script = std::make_shared<FakeCameraScript>();
        script->photo = failed;
        auto controller = readyController(script);
        controller->capturePhoto();
        settle(*controller);
        EXPECT_FALSE(controller->isCapturing());
        EXPECT_FALSE(controller->capturedImage().has_value());
        EXPECT_EQ(controller->state(), TemporaryCameraControllerState::Ready);
    }
}

TEST(TemporaryCameraControllerTests, RetakeDropsThePhotoAndKeepsTheCameraRunning)
{
    auto script = std::make_shared<FakeCameraScript>();
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    script->photo = photo;
    auto controller = readyController(script);
    controller->capturePhoto();
    settle(*controller);
    ASSERT_TRUE(controller->capturedImage().has_value());

    controller->retake();
    EXPECT_FALSE(controller->capturedImage().has_value());
    EXPECT_FALSE(controller->isCapturing());
    settle(*controller);
    EXPECT_TRUE(script->isRunning);
    // One start and no stop show that the camera kept running throughout, rather than being
    // stopped and started again.
    EXPECT_EQ(script->startCount, 1);
    EXPECT_EQ(script->stopCount, 0);
}

TEST(TemporaryCameraControllerTests, TheFlashIsAutoOnlyOnACameraWithOne)
{
    for (bool hasFlash : {false, true}) {
        auto script = std::make_shared<FakeCameraScript>();
        script->hasFlash = hasFlash;
        auto controller = readyController(script);
        controller->capturePhoto();
        settle(*controller);
        // ASSERT rather than EXPECT, because the next line indexes the first capture and must not
        // run on an empty list.
        ASSERT_EQ(script->captures.size(), 1u);
        EXPECT_EQ(script->captures[0].flashAuto, hasFlash);
    }
}

// Rows start from an angle of 90. A report of 90.05 is 0.05 away and is dropped; 180 is taken;
// 180.1 after 180 is not more than a tenth away, so 180 stays. When the backend does not support
// the angle, the capture carries none.
TEST(TemporaryCameraControllerTests, TheCaptureAngleMovesOnlyByMoreThanATenthOfADegree)
{
    struct Case {
        std::vector<double> reported;
        bool supported;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {{}, true, 90.0},
        {{90.05}, true, 90.0},
        {{180}, true, 180.0},
        {{180, 180.1}, true, 180.0},
        {{0}, true, 0.0},
        {{180}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<FakeCameraScript>();
        script->supportsAngles = c.supported;
        auto controller = readyController(script);
        // The preview reports from any thread.
        std::thread preview([&] {
            for (double angle : c.reported)
                controller->updateCaptureRotation(angle);
        });
        // Joined before the capture, so that all reported angles are in by then.
        preview.join();
        controller->capturePhoto();
        settle(*controller);
        ASSERT_EQ(script->captures.size(), 1u);
        EXPECT_EQ(script->captures[0].rotationAngle, c.expected);
    }
}

// The stop is not lost and does not cut configuration short: the camera starts once, is stopped
// once, and the state still becomes Ready.
TEST(TemporaryCameraControllerTests, AStopDuringConfigurationEndsWithTheCameraStopped)
{
    auto script = std::make_shared<FakeCameraScript>();
    script->configureGateOpen = false;
    auto controller = controllerOver(script);
    controller->start();
    {
        // Waits until the session thread is inside configure, so the stop below really lands in
        // the middle of it. The braces release the mutex before openConfigureGate, which locks it
        // again and would otherwise deadlock.
        std::unique_lock lock(script->mutex);
        script->changed.wait(lock, [&] { return script->configureCount == 1; });
    }
    controller->stop();
    script->openConfigureGate();
    settle(*controller);
    EXPECT_EQ(controller->state(), TemporaryCameraControllerState::Ready);
    EXPECT_EQ(script->startCount, 1);
    EXPECT_EQ(script->stopCount, 1);
    EXPECT_FALSE(script->isRunning);
}

TEST(TemporaryCameraControllerTests, TheDeviceIsClosedOnStopAndWhenTheControllerGoes)
{
    auto script = std::make_shared<FakeCameraScript>();
    auto controller = readyController(script);
    ASSERT_TRUE(script->isRunning);
    controller->stop();
    settle(*controller);
    EXPECT_FALSE(script->isRunning);
    // Stopping closes the camera but keeps the backend object.
    EXPECT_FALSE(script->isDestroyed);

    auto running = std::make_shared<FakeCameraScript>();
    auto second = readyController(running);
    ASSERT_TRUE(running->isRunning);
    // No settle follows, so the controller's destructor must itself have finished the session work
    // by the time it returns.
    second.reset();
    EXPECT_TRUE(running->isDestroyed);
    EXPECT_FALSE(running->isRunning);
    // Needed besides isRunning, which the fake's destructor clears anyway; the count proves that
    // stopRunning was called.
    EXPECT_EQ(running->stopCount, 1);
}

TEST(TemporaryCameraControllerTests, APhotoArrivingAfterTheControllerWentIsDropped)
{
    auto script = std::make_shared<FakeCameraScript>();
    script->holdsPhotos = true;
    auto controller = readyController(script);
    controller->capturePhoto();
    // Makes sure the capture has reached the fake and its handler is held before the controller
    // goes. Events are left unprocessed on purpose of the scenario: no photo has been delivered
    // yet.
    controller->waitForSessionWork();
    controller.reset();
    // The handler lives in the script and so outlasts the controller. Calling it now, then
    // processing events, must not touch the destroyed object.
    script->deliverHeldPhotos(QImage(4, 4, QImage::Format_RGB32));
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->isDestroyed);
}

TEST(TemporaryCameraControllerTests, LiveFramesReachTheSessionOnTheGuiThread)
{
    auto script = std::make_shared<FakeCameraScript>();
    // The fake sends this frame from startRunning, on the session thread.
    script->liveFrame = testing::solidFrame(QSize(16, 9), Qt::red);
    auto controller = controllerOver(script);
    QSignalSpy frames(controller->session(), &CameraSession::frameChanged);
    controller->start();
    settle(*controller);
    ASSERT_GE(frames.size(), 1);
    const QImage shown = controller->session()->currentFrame().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(16, 9));
    // A pixel near the middle of the 16 by 9 picture, enough for a frame of one colour.
    EXPECT_EQ(QColor(shown.pixel(8, 4)), QColor(Qt::red));
}

TEST(TemporaryCameraControllerTests, TheComputersOwnCameraIsUnavailableOnAMachineWithoutOne)
{
    // The real backend over a computer that lists no camera, whatever this machine has.
    TemporaryCameraController controller(
        [] { return std::make_unique<QtCameraBackend>([] { return QList<QCameraDevice>{}; }); });
    controller.start();
    settle(controller);
    EXPECT_EQ(controller.state(), TemporaryCameraControllerState::Unavailable);
}

TEST(TemporaryCameraControllerTests, ADeviceThisUserMayNotOpenCountsAsRefused)
{
    // A missing path is refused, while /dev/null passes although it is no camera: the check is
    // about being able to open the path, not about what lies behind it.
    EXPECT_FALSE(QtCameraBackend::mayOpenDevice("/dev/no-such-video-device"));
    EXPECT_TRUE(QtCameraBackend::mayOpenDevice("/dev/null"));
    // Ids that are no device paths are for the camera itself to refuse.
    EXPECT_TRUE(QtCameraBackend::mayOpenDevice("pipewire:42"));
}

} // namespace
} // namespace vosk
