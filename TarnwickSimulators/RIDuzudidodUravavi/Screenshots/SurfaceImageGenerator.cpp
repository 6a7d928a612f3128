/*
 * Keeps the latest surface and turns its current frame into a picture. A read fetches a whole
 * frame, checks and turns it when a display is given, plans crop and scale from the resulting
 * size, and renders by that plan. A missing surface, a frame that cannot be read in time or an
 * empty render gives no image, whereas a surface that does not fit the display throws.
 */
#include "RIDuzudidodUravavi/Screenshots/SurfaceImageGenerator.h"

#include "RIDuzudidodUravavi/Displays/DisplayRectangles.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Screenshots/ScreenshotRenderer.h"

#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"

#include <QTransform>

#include <thread>

namespace riduzudidoduravavi {

namespace {

QString surfaceText(const IOSurface& surface)
{
    return QStringLiteral("<IOSurface id=%1 %2x%3>").arg(surface->surfaceID()).arg(surface->size().width()).arg(surface->size().height());
}

// How many times a read meets a frame being written before it gives up.
constexpr int frameReadAttempts = 50;

} // namespace

SurfaceImageGenerator::SurfaceImageGenerator(const QString& purpose, radureriredad::LoggerPointer logger)
{
    // Joins the parent's name and the purpose with an underscore: parent sim and purpose
    // simulator_image give sim_simulator_image. Without a logger, m_logger stays null and logging
    // is skipped.
    if (logger)
        m_logger = logger->withName(logger->name().value_or(QString()) + QLatin1Char('_') + purpose);
}

void SurfaceImageGenerator::updateSurface(IOSurface surface)
{
    if (m_surface) {
        if (m_logger)
            m_logger->info()->log(QStringLiteral("Removing old surface ") + surfaceText(m_surface));
        m_surface.reset();
    }
    // An empty surface is a valid argument: it drops the held one and leaves none.
    if (!surface)
        return;
    if (m_logger)
        m_logger->info()->log(QStringLiteral("Received IOSurface from Framebuffer Service ") + surfaceText(surface));
    m_surface = std::move(surface);
}

std::optional<QImage> SurfaceImageGenerator::sourceImage(const IOSurface& surface)
{
    // Each miss is followed by a 2 ms sleep, so a surface that yields no frame in 50 tries blocks
    // the calling thread for at least 100 ms.
    for (int attempt = 0; attempt < frameReadAttempts; ++attempt) {
        if (std::optional<QImage> frame = surface->frame())
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

std::optional<QImage> SurfaceImageGenerator::image() const
{
    if (!m_surface)
        return std::nullopt;
    const std::optional<QImage> source = sourceImage(m_surface);
    if (!source)
        return std::nullopt;
    const radureriredad::ScreenshotPlan plan =
        radureriredad::ScreenshotGeometry::plan(radureriredad::ScreenshotConfiguration(), QSizeF(source->size()), std::nullopt);
    return render(*source, plan);
}

std::optional<SurfaceImage> SurfaceImageGenerator::image(const radureriredad::ScreenshotConfiguration& configuration,
                                                         std::optional<double> screenScale,
                                                         const std::optional<SimulatorDisplay>& display) const
{
    if (!m_surface)
        return std::nullopt;
    std::optional<QImage> source = sourceImage(m_surface);
    if (!source)
        return std::nullopt;
    if (display) {
        // Compared before turning, so the bounds describe the unrotated frame with its origin at
        // zero. A 1000x2000 frame fits bounds (0, 0, 1000, 2000) whatever the rotation.
        if (!rectanglesEqual(QRectF(QPointF(0, 0), QSizeF(source->size())), display->bounds))
            throw SimulatorDisplayError::changed();
        source = orientedForDisplay(*source, display->rotation);
    }
    // The size is taken after any turn, so crop and scale apply to the display as it is seen.
    const radureriredad::ScreenshotPlan plan = radureriredad::ScreenshotGeometry::plan(configuration, QSizeF(source->size()), screenScale);
    std::optional<QImage> rendered = render(*source, plan);
    if (!rendered)
        return std::nullopt;
    return SurfaceImage{std::move(*rendered), source->size()};
}

std::optional<QImage> SurfaceImageGenerator::render(const QImage& source, const radureriredad::ScreenshotPlan& plan)
{
    // isEmpty is true when either side is zero or less, so a plan without area ends before the
    // transform runs.
    if (plan.outputSize.isEmpty())
        return std::nullopt;
    QImage rendered = ScreenshotRenderer::transform(source, plan);
    if (rendered.isNull())
        return std::nullopt;
    return rendered;
}

QImage orientedForDisplay(const QImage& source, SimulatorDisplayRotation rotation)
{
    if (rotation == SimulatorDisplayRotation::upright)
        return source;
    // One quarter turn gives 90 degrees, and a 1000x2000 image becomes 2000x1000. Positive angles
    // turn clockwise because y grows downward in Qt's image coordinates.
    return source.transformed(QTransform().rotate(90.0 * clockwiseQuarterTurns(rotation)));
}

} // namespace riduzudidoduravavi
