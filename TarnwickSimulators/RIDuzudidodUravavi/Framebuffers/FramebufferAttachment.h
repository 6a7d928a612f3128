#pragma once

#include "RADurerirEdad/Async/AsyncChannel.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferEvent.h"

#include <QUuid>

#include <memory>
#include <mutex>

namespace riduzudidoduravavi {

class Framebuffer;

// One registration with a framebuffer's surface: the surface and the
// configuration at attach time, and every later change until cancel().
class FramebufferAttachment {
public:
    FramebufferAttachment(IOSurface initialSurface, std::optional<SimulatorDisplayConfiguration> initialConfiguration,
                          radureriredad::AsyncChannel<FramebufferEvent> events, QUuid token,
                          std::shared_ptr<Framebuffer> framebuffer);
    // Cancels when not yet cancelled.
    ~FramebufferAttachment();
    FramebufferAttachment(const FramebufferAttachment&) = delete;
    FramebufferAttachment& operator=(const FramebufferAttachment&) = delete;

    const IOSurface& initialSurface() const { return m_initialSurface; }
    const std::optional<SimulatorDisplayConfiguration>& initialConfiguration() const { return m_initialConfiguration; }
    const radureriredad::AsyncChannel<FramebufferEvent>& events() const { return m_events; }
    const QUuid& token() const { return m_token; }

    // The first call unregisters from the surface and finishes the stream;
    // later calls do nothing. Any thread.
    void cancel();

private:
    IOSurface m_initialSurface;
    std::optional<SimulatorDisplayConfiguration> m_initialConfiguration;
    radureriredad::AsyncChannel<FramebufferEvent> m_events;
    QUuid m_token;
    std::shared_ptr<Framebuffer> m_framebuffer;
    std::mutex m_lock;
    bool m_isCancelled = false;
};

} // namespace riduzudidoduravavi
