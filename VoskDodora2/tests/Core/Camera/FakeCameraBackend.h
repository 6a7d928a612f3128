/*
 * Stands in for a camera so that controller tests can choose how set-up, start and capture turn
 * out and then read back what was asked of the device. A test and the backend share one
 * FakeCameraScript: the test sets the wishes, the backend reads them and writes counts and flags.
 * Because the two sides run on different threads, the backend locks the script's mutex whenever it
 * touches it, and calls handlers after letting go of it. The configure gate and the held photos
 * let a test freeze the work halfway and resume it.
 */
#pragma once

#include "Core/Camera/CameraBackend.h"

#include <QThread>
#include <QVideoFrameFormat>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vosk::testing {

// A one-colour live frame of the given size.
inline QVideoFrame solidFrame(QSize size, QColor color)
{
    // Four bytes a pixel, which the row copy below counts on.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::pixelFormatFromImageFormat(image.format())));
    frame.map(QVideoFrame::WriteOnly);
    // Copied row by row because the frame may pad its rows differently from the image: at 16
    // pixels wide, 64 bytes are copied whatever bytesPerLine says.
    for (int row = 0; row < size.height(); ++row)
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), image.constScanLine(row), size.width() * 4);
    frame.unmap();
    return frame;
}

// What a test wants of the fake camera and what the fake saw; shared with
// the backend, which runs on the session queue.
struct FakeCameraScript {
    std::mutex mutex;
    // Signalled in both directions: when configure is entered and when the gate opens.
    std::condition_variable changed;

    CameraBackend::Setup setup = CameraBackend::Setup::Configured;
    bool throwsOnConfigure = false;
    bool startSucceeds = true;
    bool hasFlash = false;
    bool supportsAngles = true;
    // The photo the next capture delivers; none fails it.
    std::optional<QImage> photo = QImage();
    // Holds each capture until the test delivers it.
    bool holdsPhotos = false;
    // Holds configure until the test opens the gate.
    bool configureGateOpen = true;
    // Sent once the camera runs.
    std::optional<QVideoFrame> liveFrame;

    int configureCount = 0;
    int startCount = 0;
    int stopCount = 0;
    bool isRunning = false;
    // Readable after the backend is gone, since the test holds its own reference to the script.
    bool isDestroyed = false;
    QString threadName;
    std::vector<CameraBackend::PhotoSettings> captures;
    std::vector<CameraBackend::PhotoHandler> heldPhotos;

    void openConfigureGate()
    {
        std::scoped_lock lock(mutex);
        configureGateOpen = true;
        changed.notify_all();
    }

    // Delivers the held captures with `result`.
    void deliverHeldPhotos(std::optional<QImage> result)
    {
        // The handlers are taken out under the lock but run outside it, so one that calls back
        // into the fake cannot deadlock. The list is left empty, so a second call delivers
        // nothing.
        std::vector<CameraBackend::PhotoHandler> held;
        {
            std::scoped_lock lock(mutex);
            held = std::exchange(heldPhotos, {});
        }
        for (auto& done : held)
            done(result);
    }
};

class FakeCameraBackend final : public CameraBackend {
public:
    explicit FakeCameraBackend(std::shared_ptr<FakeCameraScript> script)
        : m_script(std::move(script))
    {
        // Records the thread that ran the factory, which lets a test check where the backend was
        // built.
        std::scoped_lock lock(m_script->mutex);
        m_script->threadName = QThread::currentThread()->objectName();
    }
    ~FakeCameraBackend() override
    {
        std::scoped_lock lock(m_script->mutex);
        m_script->isRunning = false;
        m_script->isDestroyed = true;
    }

    // Counts and notifies before waiting, so a test can tell that configuration has begun while
    // the gate is still shut. The wait releases the mutex, without which the gate could not be
    // opened. A throw leaves m_frames unset.
    Setup configure(FrameHandler frames) override
    {
        std::unique_lock lock(m_script->mutex);
        ++m_script->configureCount;
        m_script->changed.notify_all();
        m_script->changed.wait(lock, [this] { return m_script->configureGateOpen; });
        if (m_script->throwsOnConfigure)
            throw std::runtime_error("the camera went away");
        m_frames = std::move(frames);
        return m_script->setup;
    }
    bool hasFlash() const override
    {
        std::scoped_lock lock(m_script->mutex);
        return m_script->hasFlash;
    }
    bool isRunning() const override
    {
        std::scoped_lock lock(m_script->mutex);
        return m_script->isRunning;
    }
    bool startRunning() override
    {
        std::optional<QVideoFrame> frame;
        {
            std::scoped_lock lock(m_script->mutex);
            // Counts attempts, so a start that fails is included.
            ++m_script->startCount;
            m_script->isRunning = m_script->startSucceeds;
            if (!m_script->isRunning)
                return false;
            frame = m_script->liveFrame;
        }
        // Runs after the lock is released, on the thread that called startRunning and before it
        // returns.
        if (frame && m_frames)
            m_frames(*frame);
        return true;
    }
    void stopRunning() override
    {
        std::scoped_lock lock(m_script->mutex);
        ++m_script->stopCount;
        m_script->isRunning = false;
    }
    bool supportsRotationAngle(double) const override
    {
        std::scoped_lock lock(m_script->mutex);
        return m_script->supportsAngles;
    }
    void capturePhoto(const PhotoSettings& settings, PhotoHandler done) override
    {
        std::optional<QImage> photo;
        {
            std::scoped_lock lock(m_script->mutex);
            // Recorded before the choice below, so held captures are counted too.
            m_script->captures.push_back(settings);
            if (m_script->holdsPhotos) {
                m_script->heldPhotos.push_back(std::move(done));
                return;
            }
            photo = m_script->photo;
        }
        done(photo);
    }

private:
    std::shared_ptr<FakeCameraScript> m_script;
    FrameHandler m_frames;
};

} // namespace vosk::testing
