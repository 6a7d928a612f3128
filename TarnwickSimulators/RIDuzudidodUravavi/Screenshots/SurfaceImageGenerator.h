#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplay.h"
#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"
#include "RADurerirEdad/Screenshots/ScreenshotPlan.h"

#include <QImage>

#include <optional>

namespace riduzudidoduravavi {

// A planned render of a screen surface, with the size of the oriented source it was cut from.
struct SurfaceImage {
    QImage image;
    QSize sourceSize;
};

// Holds the latest screen surface and cuts images from it. Not locked: its
// owner calls it from one place at a time.
class SurfaceImageGenerator {
public:
    SurfaceImageGenerator(const QString& purpose, radureriredad::LoggerPointer logger);

    void updateSurface(IOSurface surface);
    const IOSurface& surface() const { return m_surface; }
    // The whole surface at native size; none without a surface.
    std::optional<QImage> image() const;
    // Oriented by the display's rotation after checking its bounds still match
    // the surface (SimulatorDisplayError::changed otherwise); planned and rendered.
    std::optional<SurfaceImage> image(const radureriredad::ScreenshotConfiguration& configuration, std::optional<double> screenScale,
                                      const std::optional<SimulatorDisplay>& display) const;
    // Crops and scales by the plan; none when the render yields nothing.
    static std::optional<QImage> render(const QImage& source, const radureriredad::ScreenshotPlan& plan);
    // One whole frame of the surface, waiting out a frame being written.
    static std::optional<QImage> sourceImage(const IOSurface& surface);

private:
    radureriredad::LoggerPointer m_logger;
    IOSurface m_surface;
};

// The image turned as the person sees the display.
QImage orientedForDisplay(const QImage& source, SimulatorDisplayRotation rotation);

} // namespace riduzudidoduravavi
