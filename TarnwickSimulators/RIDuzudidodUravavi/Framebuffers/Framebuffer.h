#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferAttachment.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferStatsRecorder.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferSurface.h"

#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

// The service's handle on one simulator screen: a surface source whose
// callbacks attach() turns into an attachment with an event stream.
class Framebuffer : public std::enable_shared_from_this<Framebuffer> {
public:
    // boundGeneration: when set, the framebuffer is valid only for that
    // configuration generation and its attachments end on another one.
    static std::shared_ptr<Framebuffer> create(std::shared_ptr<FramebufferSurface> surface,
                                               std::optional<quint64> boundGeneration,
                                               radureriredad::LoggerPointer logger);

    // A framebuffer over the simulator's main screen, not following any display.
    static std::shared_ptr<Framebuffer> mainScreenSurface(Simulator& simulator, radureriredad::LoggerPointer logger);

    // Throws the registration's error, after unregistering its token.
    std::unique_ptr<FramebufferAttachment> attach();

    FramebufferStats currentStats() const { return m_statsRecorder->currentStats(); }
    std::optional<std::chrono::nanoseconds> statsStartTime() const { return m_statsRecorder->startTime(); }

    const std::shared_ptr<FramebufferSurface>& surface() const { return m_surface; }
    std::optional<quint64> boundGeneration() const { return m_boundGeneration; }
    const radureriredad::LoggerPointer& logger() const { return m_logger; }

private:
    Framebuffer(std::shared_ptr<FramebufferSurface> surface, std::optional<quint64> boundGeneration,
                radureriredad::LoggerPointer logger);

    std::shared_ptr<FramebufferSurface> m_surface;
    std::optional<quint64> m_boundGeneration;
    std::shared_ptr<FramebufferStatsRecorder> m_statsRecorder;
    radureriredad::LoggerPointer m_logger;
};

} // namespace riduzudidoduravavi
