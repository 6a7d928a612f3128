#pragma once

#include "Foundation/CrossThreadHandle.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class CameraBackend;
class CameraSession;
class CameraSessionQueue;

// The camera of one camera sheet: sets the camera up, runs and stops it on
// the sheet's session queue, takes one photo at a time and keeps the photo
// under review. One controller per sheet; it is never shared or kept.
//
// Linux asks nobody for camera access: a camera the user may not open counts
// as access refused, and the permission state is never entered.
class TemporaryCameraController final : public QObject {
    Q_OBJECT

public:
    enum class State {
        Idle,
        RequestingPermission,
        Configuring,
        Ready,
        Denied,
        Unavailable,
        Failed,
    };
    Q_ENUM(State)

    // Makes the camera's backend on the session queue, where it lives.
    using BackendFactory = std::function<std::unique_ptr<CameraBackend>()>;

    static constexpr const char* sessionQueueName = "ai.vosk.dodora.temporary-camera";

    // The computer's own camera through Qt Multimedia.
    explicit TemporaryCameraController(QObject* parent = nullptr);
    explicit TemporaryCameraController(BackendFactory makeBackend, QObject* parent = nullptr);
    // Closes the camera before it returns.
    ~TemporaryCameraController() override;

    State state() const { return m_state; }
    const std::optional<QImage>& capturedImage() const { return m_capturedImage; }
    bool isCapturing() const { return m_isCapturing; }
    CameraSession* session() const { return m_session; }

    void start();
    // Stops the camera and closes its device; the state stays as it is.
    void stop();
    void capturePhoto();
    void retake();
    // From any thread.
    void updateCaptureRotation(double degrees);

    // Blocks until the session work queued so far has run (for tests and
    // for the end of a sheet).
    void waitForSessionWork();

signals:
    void stateChanged(vosk::TemporaryCameraController::State state);
    void capturedImageChanged();
    void isCapturingChanged(bool isCapturing);

private:
    struct SessionSide;

    void setState(State state);
    void setCapturedImage(std::optional<QImage> image);
    void setIsCapturing(bool isCapturing);
    void configureAndRun();
    void sessionWorkFailed();

    duzudevi::CrossThreadHandle<TemporaryCameraController> m_handle;
    State m_state = State::Idle;
    std::optional<QImage> m_capturedImage;
    bool m_isCapturing = false;
    CameraSession* m_session;
    // Touched only by jobs of the queue.
    std::shared_ptr<SessionSide> m_sessionSide;
    std::unique_ptr<CameraSessionQueue> m_queue;
};

} // namespace vosk
