/*
 * Turns the callbacks of a screen surface into one event stream per attachment. attach() reads the
 * current surface, registers three callbacks under a fresh token and hands the channel they write
 * to over to the attachment. The callbacks capture the recorder, filter and channel but not the
 * Framebuffer itself, so a registration does not keep it alive; the attachment does.
 */
#include "RIDuzudidodUravavi/Framebuffers/Framebuffer.h"

#include "RIDuzudidodUravavi/Framebuffers/SurfaceChangeFilter.h"

namespace riduzudidoduravavi {

namespace {

// The newest configuration the surface has called back with.
struct LatestConfiguration {
    std::mutex lock;
    std::optional<SimulatorDisplayConfiguration> configuration;
};

} // namespace

Framebuffer::Framebuffer(std::shared_ptr<FramebufferSurface> surface, std::optional<quint64> boundGeneration,
                         radureriredad::LoggerPointer logger)
    : m_surface(std::move(surface))
    , m_boundGeneration(boundGeneration)
    , m_statsRecorder(std::make_shared<FramebufferStatsRecorder>(logger))
    , m_logger(std::move(logger))
{
}

std::shared_ptr<Framebuffer> Framebuffer::create(std::shared_ptr<FramebufferSurface> surface,
                                                 std::optional<quint64> boundGeneration, radureriredad::LoggerPointer logger)
{
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<Framebuffer>(new Framebuffer(std::move(surface), boundGeneration, std::move(logger)));
}

std::unique_ptr<FramebufferAttachment> Framebuffer::attach()
{
    const QUuid token = QUuid::createUuid();
    IOSurface current = m_surface->currentSurface();
    // Seeded with the surface that the attachment gives out as its initial one, so that a callback
    // repeating it can be recognised.
    auto filter = std::make_shared<SurfaceChangeFilter>(current);
    auto latest = std::make_shared<LatestConfiguration>();
    radureriredad::AsyncChannel<FramebufferEvent> events;

    auto surfaceChanged = [stats = m_statsRecorder, filter, logger = m_logger, events](const IOSurface& surface) {
        stats->recordIOSurfaceChange(surface);
        if (filter->shouldDeliver(surface)) {
            events.send(FramebufferEvent::surfaceChanged(surface));
            return;
        }
        logger->info()->log(QStringLiteral("Framebuffer: ignoring surface change for the already-current surface ")
                            + (surface ? QString::number(surfaceIdentifier(surface)) : QStringLiteral("nil")));
    };
    auto frameRendered = [stats = m_statsRecorder, events]() {
        stats->recordFrameRendered();
        events.send(FramebufferEvent::frameRendered());
    };
    auto configurationChanged = [latest, events, bound = m_boundGeneration](const SimulatorDisplayConfiguration& configuration) {
        {
            std::scoped_lock lock(latest->lock);
            latest->configuration = configuration;
        }
        events.send(FramebufferEvent::configurationChanged(configuration));
        // Bound to generation 4, a configuration of generation 5 is still delivered, then followed
        // by the end event and the closing of the stream. An unbound framebuffer goes on.
        if (bound && *bound != configuration.generation) {
            events.send(FramebufferEvent::ended(SimulatorDisplayError::changed()));
            events.finish();
        }
    };

    try {
        m_surface->registerCallbacks(token, surfaceChanged, frameRendered, configurationChanged);
    } catch (...) {
        // Registration may have failed halfway; an unknown token is ignored, so this also fits
        // when nothing was registered.
        m_surface->unregister(token);
        events.cancel();
        throw;
    }
    std::optional<SimulatorDisplayConfiguration> initialConfiguration;
    {
        // Callbacks may already be running on other threads. Without one so far the initial
        // configuration stays empty.
        std::scoped_lock lock(latest->lock);
        initialConfiguration = latest->configuration;
    }
    return std::make_unique<FramebufferAttachment>(std::move(current), std::move(initialConfiguration), events, token,
                                                   shared_from_this());
}

} // namespace riduzudidoduravavi
