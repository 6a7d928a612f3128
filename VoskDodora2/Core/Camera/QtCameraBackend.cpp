/*
 * Drives a camera through Qt Multimedia. configure picks the device and builds the capture
 * session, startRunning creates the camera object and waits until it is active, and stopRunning
 * destroys it again. Photos are asynchronous: capturePhoto files each handler under its capture
 * id, and the image signal, the error signal or a stop takes it out and calls it.
 */
#include "Core/Camera/QtCameraBackend.h"

#include <QCamera>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoSink>

#include <unistd.h>

namespace vosk {

namespace {

// A camera that has neither started nor failed by then will not start.
constexpr int startDeadlineMilliseconds = 15000;

} // namespace

QtCameraBackend::QtCameraBackend()
    : QtCameraBackend(&QtCameraBackend::systemCameras)
{
}

QtCameraBackend::QtCameraBackend(CameraList cameras)
    : m_cameras(std::move(cameras))
{
}

QList<QCameraDevice> QtCameraBackend::systemCameras()
{
    QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
    // configure takes the first entry, so the system's default is moved to the front. It is
    // prepended only if it was in the list, which avoids adding a camera that was not listed.
    if (!preferred.isNull() && cameras.removeOne(preferred))
        cameras.prepend(preferred);
    return cameras;
}

QtCameraBackend::~QtCameraBackend()
{
    stopRunning();
    // stopRunning returns early when there is no camera, so the handlers are settled here as well.
    failPendingPhotos();
}

bool QtCameraBackend::mayOpenDevice(const QByteArray& deviceId)
{
    // Only ids that are device paths, such as "/dev/video0", can be checked through file
    // permissions. For other ids the answer is yes, and a refusal shows up when the camera starts.
    if (!deviceId.startsWith("/dev/"))
        return true;
    return ::access(deviceId.constData(), R_OK | W_OK) == 0;
}

CameraBackend::Setup QtCameraBackend::configure(FrameHandler frames)
{
    const QList<QCameraDevice> cameras = m_cameras();
    if (cameras.isEmpty())
        return Setup::NoCamera;
    m_device = cameras.first();
    if (!mayOpenDevice(m_device.id()))
        return Setup::CannotOpen;

    // Reached only with a device that passed the checks; after an early return there may be no
    // capture session, which startRunning tests for.
    m_frames = std::move(frames);
    m_captureSession = std::make_unique<QMediaCaptureSession>();
    m_imageCapture = std::make_unique<QImageCapture>();
    m_imageCapture->setQuality(QImageCapture::VeryHighQuality);
    m_captureSession->setImageCapture(m_imageCapture.get());
    m_videoSink = std::make_unique<QVideoSink>();
    m_captureSession->setVideoSink(m_videoSink.get());
    // Frames arrive on the camera's streaming thread; the handler hands
    // them on without touching this object.
    QObject::connect(
        m_videoSink.get(), &QVideoSink::videoFrameChanged, m_videoSink.get(),
        [frames = m_frames](const QVideoFrame& frame) { frames(frame); }, Qt::DirectConnection);
    QObject::connect(m_imageCapture.get(), &QImageCapture::imageCaptured, m_imageCapture.get(),
                     [this](int id, const QImage& image) {
                         // Extracting removes the handler before it is called, so a later signal
                         // with the same id finds nothing and cannot call it twice.
                         auto pending = m_pendingPhotos.extract(id);
                         if (!pending.empty())
                             pending.mapped()(image.isNull() ? std::nullopt : std::optional<QImage>(image));
                     });
    QObject::connect(m_imageCapture.get(), &QImageCapture::errorOccurred, m_imageCapture.get(),
                     [this](int id, QImageCapture::Error, const QString&) {
                         auto pending = m_pendingPhotos.extract(id);
                         if (!pending.empty())
                             pending.mapped()(std::nullopt);
                     });
    return Setup::Configured;
}

bool QtCameraBackend::hasFlash() const
{
    // Whether the camera has a flash shows only on the camera object.
    return m_camera && m_camera->isFlashModeSupported(QCamera::FlashAuto);
}

bool QtCameraBackend::isRunning() const
{
    return m_camera && m_camera->isActive();
}

bool QtCameraBackend::startRunning()
{
    if (!m_captureSession)
        return false;
    // Made here and not in configure, because stopRunning destroys it; m_device remains, so the
    // camera can be started again.
    if (!m_camera) {
        m_camera = std::make_unique<QCamera>(m_device);
        m_captureSession->setCamera(m_camera.get());
    }
    if (m_camera->isActive())
        return true;
    // A camera object that already has an error is not started again; stopRunning drops it, and
    // the next start makes a new one.
    if (m_camera->error() != QCamera::NoError)
        return false;

    // The nested loop keeps this thread handling events, so the camera's signals and the timer can
    // arrive while the call blocks. The connections use the loop as context and end with it.
    QEventLoop loop;
    QObject::connect(m_camera.get(), &QCamera::activeChanged, &loop, [&loop](bool active) {
        if (active)
            loop.quit();
    });
    QObject::connect(m_camera.get(), &QCamera::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(startDeadlineMilliseconds, &loop, &QEventLoop::quit);
    m_camera->start();
    // start() may have succeeded or failed already. Its signal would then have come before exec,
    // where quit has no effect, and the loop would sit until the deadline.
    if (!m_camera->isActive() && m_camera->error() == QCamera::NoError)
        loop.exec();
    if (m_camera->isActive())
        return true;
    // Reached after an error or the 15 second deadline; closes the device so a failed start does
    // not keep it open.
    stopRunning();
    return false;
}

void QtCameraBackend::stopRunning()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // Detached first, since the session does not own the camera that is about to be destroyed.
    if (m_captureSession)
        m_captureSession->setCamera(nullptr);
    // Only destroying the camera object is sure to close the device.
    m_camera.reset();
    // Results can no longer be expected from a destroyed camera, so the waiting handlers are told
    // there is no photo.
    failPendingPhotos();
}

void QtCameraBackend::capturePhoto(const PhotoSettings& settings, PhotoHandler done)
{
    // isRunning comes first: a camera exists only once configure has made m_imageCapture, so the
    // pointer is valid in the second test.
    if (!isRunning() || !m_imageCapture->isReadyForCapture()) {
        done(std::nullopt);
        return;
    }
    const QCamera::FlashMode flash = settings.flashAuto ? QCamera::FlashAuto : QCamera::FlashOff;
    // An unsupported mode is skipped and the photo is taken anyway.
    if (m_camera->isFlashModeSupported(flash))
        m_camera->setFlashMode(flash);
    const int id = m_imageCapture->capture();
    // A negative id means that no capture was started, so no signal will answer it and the handler
    // is called at once.
    if (id < 0) {
        done(std::nullopt);
        return;
    }
    m_pendingPhotos.emplace(id, std::move(done));
}

void QtCameraBackend::failPendingPhotos()
{
    // The map is emptied before the handlers run, so one that calls back into this object neither
    // disturbs the loop nor is called again.
    auto pending = std::exchange(m_pendingPhotos, {});
    for (auto& [id, done] : pending)
        done(std::nullopt);
}

} // namespace vosk
