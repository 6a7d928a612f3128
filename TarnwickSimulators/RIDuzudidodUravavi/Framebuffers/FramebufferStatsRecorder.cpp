/*
 * Counts surface changes and rendered frames under the lock of the stats log, and writes its log
 * lines after that lock is released. Frames alone drive the timer: a surface change is counted but
 * does not tick, so a still screen logs no periodic lines.
 */
#include "RIDuzudidodUravavi/Framebuffers/FramebufferStatsRecorder.h"

namespace riduzudidoduravavi {

namespace {

double secondsOf(std::chrono::nanoseconds duration)
{
    return std::chrono::duration<double>(duration).count();
}

double rate(quint64 count, double seconds)
{
    // 300 frames in 5.0 seconds give 60.0; a zero span gives 0 instead of a division by zero.
    return seconds > 0 ? double(count) / seconds : 0;
}

QString statsLine(const char* span, quint64 frames, double seconds, quint64 changes)
{
    return QString::asprintf("Framebuffer stats (%s): %llu frames in %.1fs (%.1f/s) \u2014 %llu IOSurface changes", span,
                             static_cast<unsigned long long>(frames), seconds, rate(frames, seconds),
                             static_cast<unsigned long long>(changes));
}

QString surfaceText(const IOSurface& surface)
{
    if (!surface)
        return QStringLiteral("nil");
    return QStringLiteral("<IOSurface id=%1 %2x%3>")
        .arg(surface->surfaceID())
        .arg(surface->size().width())
        .arg(surface->size().height());
}

} // namespace

FramebufferStatsRecorder::FramebufferStatsRecorder(radureriredad::LoggerPointer logger, duzudevi::BootClock::Source clock)
    : m_logger(std::move(logger))
    , m_log(FramebufferStats{}, interval, std::move(clock))
{
}

void FramebufferStatsRecorder::recordIOSurfaceChange(const IOSurface& surfaceOrNull)
{
    // The post-increment returns the count before this change, so exactly one caller sees 0, even
    // when callbacks run concurrently.
    const quint64 earlier = m_log.update([](FramebufferStats& stats) { return stats.ioSurfaceChangeCount++; });
    if (earlier == 0)
        m_logger->info()->log(QStringLiteral("First IOSurface change callback, surface=") + surfaceText(surfaceOrNull));
}

void FramebufferStatsRecorder::recordFrameRendered()
{
    const auto [ignored, tick] = m_log.updateAndTick([](FramebufferStats& stats) { return ++stats.frameRenderedCount; });
    switch (tick.outcome) {
    case PeriodicStatsTimer::Outcome::started:
        m_logger->info()->log(QStringLiteral("First frame-rendered callback received"));
        return;
    case PeriodicStatsTimer::Outcome::pending:
        return;
    case PeriodicStatsTimer::Outcome::elapsed:
        break;
    }
    const radureriredad::LoggerPointer info = m_logger->info();
    // The first interval is measured against zero counts, so it includes the frame that started
    // the timer: totals of 301 and then 601 log 301 and 300 frames. After a pause of 42 seconds
    // the interval line spans those 42 seconds, not five.
    info->log(statsLine("interval", tick.current.frameRenderedCount - tick.last.frameRenderedCount, secondsOf(tick.interval),
                        tick.current.ioSurfaceChangeCount - tick.last.ioSurfaceChangeCount));
    info->log(statsLine("total", tick.current.frameRenderedCount, secondsOf(tick.total), tick.current.ioSurfaceChangeCount));
}

} // namespace riduzudidoduravavi
