/*
 * Turns the surfaces of one framebuffer into images on demand. The first call that needs a surface
 * attaches to the framebuffer, hands any initial surface to the generator and starts a task that
 * passes on later surface changes. Callers and that task share the generator, so both take m_lock
 * before touching it. The task holds the object weakly, and destruction cancels the attachment.
 */
#include "RIDuzudidodUravavi/Screenshots/SimulatorImage.h"

#include "RADurerirEdad/Async/UnstructuredTask.h"

namespace riduzudidoduravavi {

namespace {

const QString generatorName = QStringLiteral("riduzudidoduravavi::SurfaceImageGenerator");

// Waits for events until the channel ends and skips other kinds. The strong reference lives for
// one delivery, so a suspended wait does not keep the image alive.
QCoro::Task<> forwardSurfaceChanges(radureriredad::AsyncChannel<FramebufferEvent> events, std::weak_ptr<SimulatorImage> weakImage,
                                    std::function<void(SimulatorImage&, IOSurface)> deliver)
{
    for (;;) {
        const std::optional<FramebufferEvent> event = co_await events.next(duzudevi::CancellationToken());
        if (!event)
            break;
        if (event->kind != FramebufferEvent::Kind::surfaceChanged)
            continue;
        if (const std::shared_ptr<SimulatorImage> image = weakImage.lock())
            deliver(*image, event->surface);
    }
}

} // namespace

std::shared_ptr<SimulatorImage> SimulatorImage::create(std::shared_ptr<Framebuffer> framebuffer, radureriredad::LoggerPointer logger)
{
    // The constructor is private and out of reach for std::make_shared, hence the plain new.
    // Shared ownership is needed because followSurfaceChanges calls weak_from_this.
    return std::shared_ptr<SimulatorImage>(new SimulatorImage(std::move(framebuffer), std::move(logger)));
}

SimulatorImage::SimulatorImage(std::shared_ptr<Framebuffer> framebuffer, radureriredad::LoggerPointer logger)
    : m_logger(logger)
    , m_imageGenerator(QStringLiteral("simulator_image"), logger)
    , m_framebuffer(std::move(framebuffer))
{
}

SimulatorImage::~SimulatorImage()
{
    if (m_attachment)
        m_attachment->cancel();
}

void SimulatorImage::ensureAttached()
{
    std::scoped_lock lock(m_lock);
    attachLocked();
}

void SimulatorImage::attachLocked()
{
    // Expects m_lock to be held. m_attachment doubles as the attached flag: if attach throws, it
    // stays null and the next call tries again.
    if (m_attachment)
        return;
    if (m_logger)
        m_logger->log(QStringLiteral("Image Generator ") + generatorName + QStringLiteral(" not attached, attaching"));
    m_attachment = m_framebuffer->attach();
    if (const IOSurface& initial = m_attachment->initialSurface()) {
        if (m_logger)
            m_logger->log(QStringLiteral("Surface <IOSurface id=%1> immediately available, adding to Image Generator ").arg(initial->surfaceID())
                          + generatorName);
        // Stored before following starts, so a later change replaces the initial surface and not
        // the reverse.
        m_imageGenerator.updateSurface(initial);
    } else if (m_logger) {
        m_logger->log(QStringLiteral("Surface for ImageGenerator not immediately available"));
    }
    followSurfaceChanges();
}

void SimulatorImage::followSurfaceChanges()
{
    radureriredad::startUnstructuredTask(
        QStringLiteral("following the screenshot surface"),
        [events = m_attachment->events(), weakImage = weak_from_this()] {
            // The coroutine takes its arguments by value, so its frame owns the channel and the
            // weak pointer once this lambda has returned.
            return forwardSurfaceChanges(events, weakImage, [](SimulatorImage& image, IOSurface surface) { image.surfaceChanged(std::move(surface)); });
        });
}

void SimulatorImage::surfaceChanged(IOSurface surface)
{
    std::scoped_lock lock(m_lock);
    m_imageGenerator.updateSurface(std::move(surface));
}

std::optional<QImage> SimulatorImage::image()
{
    std::scoped_lock lock(m_lock);
    attachLocked();
    return m_imageGenerator.image();
}

std::optional<SurfaceImage> SimulatorImage::image(const radureriredad::ScreenshotConfiguration& configuration,
                                                  std::optional<double> screenScale, const std::optional<SimulatorDisplay>& display)
{
    // The lock also covers the frame read, so a surface change waits until the picture is cut.
    std::scoped_lock lock(m_lock);
    attachLocked();
    return m_imageGenerator.image(configuration, screenScale, display);
}

IOSurface SimulatorImage::currentSurface()
{
    std::scoped_lock lock(m_lock);
    attachLocked();
    return m_imageGenerator.surface();
}

} // namespace riduzudidoduravavi
