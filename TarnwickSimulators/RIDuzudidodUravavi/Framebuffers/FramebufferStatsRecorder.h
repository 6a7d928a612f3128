#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"
#include "RIDuzudidodUravavi/Framebuffers/PeriodicStatsLog.h"

namespace riduzudidoduravavi {

// What a framebuffer's surface source has called back so far.
struct FramebufferStats {
    quint64 frameRenderedCount = 0;
    quint64 ioSurfaceChangeCount = 0;
    bool operator==(const FramebufferStats&) const = default;
};

// Counts a framebuffer's callbacks and logs, while frames arrive, one
// interval line and one total line every 5 seconds.
class FramebufferStatsRecorder {
public:
    static constexpr std::chrono::seconds interval{5};

    explicit FramebufferStatsRecorder(radureriredad::LoggerPointer logger,
                                      duzudevi::BootClock::Source clock = duzudevi::BootClock::now);

    void recordIOSurfaceChange(const IOSurface& surfaceOrNull);
    void recordFrameRendered();

    FramebufferStats currentStats() const { return m_log.snapshot(); }
    std::optional<std::chrono::nanoseconds> startTime() const { return m_log.startTime(); }

private:
    radureriredad::LoggerPointer m_logger;
    PeriodicStatsLog<FramebufferStats> m_log;
};

} // namespace riduzudidoduravavi
