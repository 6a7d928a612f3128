// One display frame of the browser's drag to close, as the workspace shows
// it at 1440 × 900: the model's springs stepped for a finger that circles
// around the close target (arming and disarming on the way), then the whole
// overlay drawn again (shade, target and bubble). The overlay draws one such
// frame every 8 ms while a drag runs; the goal is under 16 ms.

#include "WidgetBenchmark.h"

#include "Core/Browser/BrowserDismissDrag.h"
#include "Core/Browser/FrameDriver.h"
#include "Core/Haptics/SilentHaptics.h"
#include "Screens/Browser/BrowserDismissOverlay.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

// Frames handed by the benchmark, one per iteration.
class BenchmarkFrames final : public vosk::FrameDriver {
public:
    void start(FrameAction action) override { m_action = std::move(action); }
    void stop() override { m_action = nullptr; }
    bool isRunning() const override { return static_cast<bool>(m_action); }

    void frame(double timestamp, double targetTimestamp)
    {
        if (m_action)
            m_action({timestamp, targetTimestamp});
    }

private:
    FrameAction m_action;
};

void dragFrame(benchmark::State& state)
{
    auto driver = std::make_unique<BenchmarkFrames>();
    BenchmarkFrames* frames = driver.get();
    vosk::BrowserDismissDrag drag(std::move(driver), vosk::SilentHaptics::shared(), nullptr);
    vosk::BrowserDismissOverlay overlay(drag, 16);
    overlay.resize(1440, 900);
    overlay.show();
    QImage target(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    drag.begin(false, nullptr, {1430, 400}, 400, 264, 0);
    const QPointF around = drag.targetCenter();
    double now = 0;
    double longest = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        now += 1.0 / 120;
        // A finger circling the target at 60 to 140 points from it.
        const double angle = now * 2 * std::numbers::pi / 1.5;
        const double radius = 100 + 40 * std::sin(now * 5);
        drag.setFinger(around + radius * QPointF(std::cos(angle), std::sin(angle)));
        drag.updateArming();
        frames->frame(now - 1.0 / 120, now);
        target.fill(Qt::white);
        overlay.render(&target);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    // The slowest frame: every one must stay under the goal, not only their mean.
    state.counters["longest_ms"] = longest;
}

} // namespace

BENCHMARK(dragFrame)->Iterations(1200)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
