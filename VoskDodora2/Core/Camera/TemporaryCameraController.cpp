/*
 * Splits the camera between two threads: the controller holds the state, the photo and the
 * capturing flag, while the backend and its settings sit in a SessionSide that jobs on the session
 * queue use. Starting, stopping, capturing and rotating each queue a job, and outcomes travel back
 * through the handle, which runs a callback with the controller. The state must have reached Ready
 * before capturePhoto() does anything. Live frames come back the same way, but through a one-frame
 * mailbox that ends in the CameraSession.
 */
#include "Core/Camera/TemporaryCameraController.h"

#include "Core/Camera/CameraBackend.h"
#include "Core/Camera/CameraSession.h"
#include "Core/Camera/CameraSessionQueue.h"
#include "Core/Camera/QtCameraBackend.h"

#include <cmath>
#include <mutex>

namespace vosk {

namespace {

// Angles closer than this to the current one are the same angle reported
// again by the preview's next layout pass.
constexpr double rotationTolerance = 0.1;
// The angle photos are taken at until the preview reports one.
constexpr double initialCaptureRotation = 90;

// The newest live frame waiting for the GUI thread; frames that arrive
// while one waits replace it, so a busy GUI thread never falls behind.
struct PendingFrame {
    std::mutex mutex;
    QVideoFrame frame;
    // True from the posting of a callback until that callback takes the frame. Guarded by the
    // mutex, like the frame.
    bool isPosted = false;
};

} // namespace

// Shared with the queued jobs, so a job can use it without touching the controller.
struct TemporaryCameraController::SessionSide {
    BackendFactory makeBackend;
    std::unique_ptr<CameraBackend> backend;
    // Set only after configure() returned Configured, so a job that finds it true can rely on the
    // backend being there.
    bool isConfigured = false;
    // Whether a camera was chosen.
    bool hasCameraDevice = false;
    double captureRotationAngle = initialCaptureRotation;
};

TemporaryCameraController::TemporaryCameraController(QObject* parent)
    : TemporaryCameraController([] { return std::make_unique<QtCameraBackend>(); }, parent)
{
}

TemporaryCameraController::TemporaryCameraController(BackendFactory makeBackend, QObject* parent)
    : QObject(parent)
    , m_handle(this)
    , m_session(new CameraSession(this))
    , m_sessionSide(std::make_shared<SessionSide>())
{
    // Written before the queue exists, so no job can be reading it yet.
    m_sessionSide->makeBackend = std::move(makeBackend);
    m_queue = std::make_unique<CameraSessionQueue>(
        QString::fromLatin1(sessionQueueName), [handle = m_handle](std::exception_ptr) {
            handle.invoke([](TemporaryCameraController& controller) { controller.sessionWorkFailed(); });
        });
}

TemporaryCameraController::~TemporaryCameraController()
{
    // Released first, so jobs that check isAlive() give up and the closing job below, which skips
    // that check on purpose, still does its work.
    m_handle.release();
    // The device is closed whatever was queued before: no sheet keeps the
    // camera, or its light, on after it is gone.
    m_queue->async([side = m_sessionSide] {
        // The backend is made by the first configuring job, so a controller that was never started
        // has none to close.
        if (!side->backend)
            return;
        if (side->backend->isRunning())
            side->backend->stopRunning();
        // Destroyed in a job because it was also made in one; left to the last owner of the
        // SessionSide, it could end on another thread.
        side->backend.reset();
    });
    m_queue.reset();
}

void TemporaryCameraController::start()
{
    // Nothing here sets the state back to Idle, so one controller configures at most once,
    // whatever the outcome was.
    if (m_state != State::Idle)
        return;
    // Nothing to ask on Linux: whether the camera may be opened shows when
    // it is set up.
    setState(State::Configuring);
    configureAndRun();
}

void TemporaryCameraController::configureAndRun()
{
    auto pendingFrame = std::make_shared<PendingFrame>();
    CameraBackend::FrameHandler frames = [handle = m_handle, pendingFrame](const QVideoFrame& frame) {
        {
            std::scoped_lock lock(pendingFrame->mutex);
            pendingFrame->frame = frame;
            // With frames A, B and C arriving while the GUI thread is busy, A posts the callback,
            // B and C only replace the frame, and the callback delivers C.
            if (std::exchange(pendingFrame->isPosted, true))
                return;
        }
        // Posted after the lock is released, because the callback takes the same mutex.
        handle.invoke([pendingFrame](TemporaryCameraController& controller) {
            QVideoFrame newest;
            {
                std::scoped_lock lock(pendingFrame->mutex);
                // Taking the frame and clearing the flag under one lock loses no frame: one that
                // arrives later finds the flag down and posts a callback of its own.
                newest = std::exchange(pendingFrame->frame, QVideoFrame());
                pendingFrame->isPosted = false;
            }
            // Outside the lock, so the thread delivering frames need not wait for the session to
            // take this one.
            controller.m_session->setCurrentFrame(newest);
        });
    };
    auto report = [handle = m_handle](State state) {
        handle.invoke([state](TemporaryCameraController& controller) { controller.setState(state); });
    };
    m_queue->async([side = m_sessionSide, handle = m_handle, frames = std::move(frames), report] {
        // A controller destroyed while this job waited must not have its camera opened after all.
        if (!handle.isAlive())
            return;
        if (!side->isConfigured) {
            if (!side->backend)
                side->backend = side->makeBackend();
            switch (side->backend->configure(frames)) {
            case CameraBackend::Setup::Configured:
                break;
            case CameraBackend::Setup::NoCamera:
                report(State::Unavailable);
                return;
            case CameraBackend::Setup::CannotOpen:
                report(State::Denied);
                return;
            case CameraBackend::Setup::Failed:
                report(State::Failed);
                return;
            }
            side->hasCameraDevice = true;
            side->isConfigured = true;
        }
        // A failed start leaves isConfigured set, because the setup itself succeeded.
        if (!side->backend->isRunning() && !side->backend->startRunning()) {
            report(State::Failed);
            return;
        }
        report(State::Ready);
    });
}

void TemporaryCameraController::stop()
{
    m_queue->async([side = m_sessionSide, handle = m_handle] {
        // After destruction began, closing is left to the destructor's own job.
        if (!handle.isAlive() || !side->backend)
            return;
        if (side->backend->isRunning())
            side->backend->stopRunning();
    });
}

void TemporaryCameraController::capturePhoto()
{
    if (m_state != State::Ready || m_isCapturing)
        return;
    // Raised before the job is queued, so a second press is refused at once, even if the queue has
    // not reached the first.
    setIsCapturing(true);
    m_queue->async([side = m_sessionSide, handle = m_handle] {
        if (!handle.isAlive())
            return;
        // Every path that ends without an exception has to hand this on or call it, since it
        // lowers the capturing flag. A missing or null photo lowers the flag too, but leaves the
        // captured image as it was.
        auto delivered = [handle](std::optional<QImage> photo) {
            handle.invoke([photo = std::move(photo)](TemporaryCameraController& controller) {
                if (photo && !photo->isNull())
                    controller.setCapturedImage(*photo);
                controller.setIsCapturing(false);
            });
        };
        if (!side->backend) {
            delivered(std::nullopt);
            return;
        }
        CameraBackend::PhotoSettings settings;
        // An angle the backend does not support is not passed on; QtCameraBackend refuses them
        // all.
        if (side->backend->supportsRotationAngle(side->captureRotationAngle))
            settings.rotationAngle = side->captureRotationAngle;
        settings.flashAuto = side->hasCameraDevice && side->backend->hasFlash();
        side->backend->capturePhoto(settings, std::move(delivered));
    });
}

void TemporaryCameraController::retake()
{
    // Both setters are silent when nothing changes, so this may be called without a photo under
    // review.
    setCapturedImage(std::nullopt);
    setIsCapturing(false);
}

void TemporaryCameraController::updateCaptureRotation(double degrees)
{
    m_queue->async([side = m_sessionSide, handle = m_handle, degrees] {
        if (!handle.isAlive())
            return;
        // Compared with the stored angle, not the last one reported, so small steps add up: from
        // 90, a report of 90.06 is ignored and a following 90.12 is stored.
        if (std::abs(side->captureRotationAngle - degrees) > rotationTolerance)
            side->captureRotationAngle = degrees;
    });
}

void TemporaryCameraController::waitForSessionWork()
{
    m_queue->waitUntilIdle();
}

// Reached through the handle when a queued job throws; the exception's content is not used.
void TemporaryCameraController::sessionWorkFailed()
{
    // A camera that throws while it is set up cannot be used; one that
    // throws while taking a photo leaves the shutter usable again.
    if (m_state == State::Configuring)
        setState(State::Failed);
    setIsCapturing(false);
}

void TemporaryCameraController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void TemporaryCameraController::setCapturedImage(std::optional<QImage> image)
{
    // Only clearing what is already clear is silent; a new photo signals without being compared
    // with the old one.
    if (!image && !m_capturedImage)
        return;
    m_capturedImage = std::move(image);
    emit capturedImageChanged();
}

void TemporaryCameraController::setIsCapturing(bool isCapturing)
{
    if (m_isCapturing == isCapturing)
        return;
    m_isCapturing = isCapturing;
    emit isCapturingChanged(isCapturing);
}

} // namespace vosk
