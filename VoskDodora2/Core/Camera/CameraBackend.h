#pragma once

#include <QImage>
#include <QVideoFrame>

#include <functional>
#include <optional>

namespace vosk {

// The camera under one camera sheet. Every call is made on the sheet's
// session queue, in order, so an implementation needs no locks of its own;
// it is made and destroyed on that queue too.
class CameraBackend {
public:
    enum class Setup {
        Configured,
        // No video input at all.
        NoCamera,
        // The device is there but this user may not open it.
        CannotOpen,
        // The device could not be set up.
        Failed,
    };

    struct PhotoSettings {
        // Degrees; applied only where supportsRotationAngle says so.
        std::optional<double> rotationAngle;
        bool flashAuto = false;
    };

    // Receives each live frame, on any thread.
    using FrameHandler = std::function<void(const QVideoFrame& frame)>;
    // Receives the photo, or nothing when the capture failed; called exactly
    // once, on any thread.
    using PhotoHandler = std::function<void(std::optional<QImage> photo)>;

    virtual ~CameraBackend() = default;

    // Chooses the camera and readies it with a photo output of the highest
    // quality; live frames go to `frames` while it runs.
    virtual Setup configure(FrameHandler frames) = 0;
    virtual bool hasFlash() const = 0;

    virtual bool isRunning() const = 0;
    // Blocks until the camera runs; false when it reported an error.
    virtual bool startRunning() = 0;
    // Blocks until the camera has stopped and the device is closed again, so
    // that its light goes off.
    virtual void stopRunning() = 0;

    virtual bool supportsRotationAngle(double degrees) const = 0;
    virtual void capturePhoto(const PhotoSettings& settings, PhotoHandler done) = 0;
};

} // namespace vosk
