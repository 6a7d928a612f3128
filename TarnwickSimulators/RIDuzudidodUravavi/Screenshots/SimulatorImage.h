#pragma once

#include "RIDuzudidodUravavi/Framebuffers/Framebuffer.h"
#include "RIDuzudidodUravavi/Screenshots/SurfaceImageGenerator.h"

#include <memory>
#include <mutex>

namespace riduzudidoduravavi {

// Keeps one image generator fed with a framebuffer's surface: attached on
// first use, it follows the surface changes for as long as it lives. Its
// operations run one at a time.
class SimulatorImage : public std::enable_shared_from_this<SimulatorImage> {
public:
    static std::shared_ptr<SimulatorImage> create(std::shared_ptr<Framebuffer> framebuffer, radureriredad::LoggerPointer logger);
    ~SimulatorImage();

    // Attaches when not yet attached; throws the framebuffer's error and stays unattached then.
    void ensureAttached();
    std::optional<QImage> image();
    std::optional<SurfaceImage> image(const radureriredad::ScreenshotConfiguration& configuration, std::optional<double> screenScale,
                                      const std::optional<SimulatorDisplay>& display);
    // The generator's current surface, after attaching.
    IOSurface currentSurface();

private:
    SimulatorImage(std::shared_ptr<Framebuffer> framebuffer, radureriredad::LoggerPointer logger);

    void attachLocked();
    void followSurfaceChanges();
    void surfaceChanged(IOSurface surface);

    std::recursive_mutex m_lock;
    radureriredad::LoggerPointer m_logger;
    SurfaceImageGenerator m_imageGenerator;
    std::shared_ptr<Framebuffer> m_framebuffer;
    std::unique_ptr<FramebufferAttachment> m_attachment;
};

} // namespace riduzudidoduravavi
