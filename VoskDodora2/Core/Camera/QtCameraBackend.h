#pragma once

#include "Core/Camera/CameraBackend.h"

#include <QCameraDevice>
#include <QList>

#include <functional>
#include <map>
#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

namespace vosk {

// The computer's default camera through Qt Multimedia (GStreamer over
// Video4Linux here). The camera object exists only while it runs, so the
// device is open, and its light on, only then.
class QtCameraBackend final : public CameraBackend {
public:
    // The computer's cameras, the default one first when there is one.
    using CameraList = std::function<QList<QCameraDevice>()>;

    QtCameraBackend();
    // Over the cameras the list gives, as tests choose them.
    explicit QtCameraBackend(CameraList cameras);
    ~QtCameraBackend() override;

    Setup configure(FrameHandler frames) override;
    bool hasFlash() const override;

    bool isRunning() const override;
    bool startRunning() override;
    void stopRunning() override;

    // A desktop camera delivers its picture upright and the screen does not
    // turn: photos are taken as they come.
    bool supportsRotationAngle(double) const override { return false; }
    void capturePhoto(const PhotoSettings& settings, PhotoHandler done) override;

    // Whether this user may open the device behind a camera id; ids that
    // are not device paths are left to the camera to refuse.
    static bool mayOpenDevice(const QByteArray& deviceId);

private:
    void failPendingPhotos();
    static QList<QCameraDevice> systemCameras();

    CameraList m_cameras;
    QCameraDevice m_device;
    FrameHandler m_frames;
    std::unique_ptr<QMediaCaptureSession> m_captureSession;
    std::unique_ptr<QImageCapture> m_imageCapture;
    std::unique_ptr<QVideoSink> m_videoSink;
    std::unique_ptr<QCamera> m_camera;
    std::map<int, PhotoHandler> m_pendingPhotos;
};

} // namespace vosk
