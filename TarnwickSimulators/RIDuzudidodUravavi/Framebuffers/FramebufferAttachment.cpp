/*
 * Ends a surface registration once, whether through cancel() or destruction.
 */
#include "RIDuzudidodUravavi/Framebuffers/FramebufferAttachment.h"

#include "RIDuzudidodUravavi/Framebuffers/Framebuffer.h"

namespace riduzudidoduravavi {

FramebufferAttachment::FramebufferAttachment(IOSurface initialSurface,
                                             std::optional<SimulatorDisplayConfiguration> initialConfiguration,
                                             radureriredad::AsyncChannel<FramebufferEvent> events, QUuid token,
                                             std::shared_ptr<Framebuffer> framebuffer)
    : m_initialSurface(std::move(initialSurface))
    , m_initialConfiguration(std::move(initialConfiguration))
    , m_events(std::move(events))
    , m_token(token)
    , m_framebuffer(std::move(framebuffer))
{
}

FramebufferAttachment::~FramebufferAttachment()
{
    cancel();
}

void FramebufferAttachment::cancel()
{
    {
        std::scoped_lock lock(m_lock);
        if (m_isCancelled)
            return;
        // Set before the lock is released, so a concurrent second call returns at once, perhaps
        // while the first is still unregistering.
        m_isCancelled = true;
    }
    // Runs outside the lock, and before the stream is finished, so that the source is detached
    // first.
    m_framebuffer->surface()->unregister(m_token);
    m_events.finish();
}

} // namespace riduzudidoduravavi
