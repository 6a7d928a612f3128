// One display frame of the browser panel while the agent holds the page, as
// the workspace shows it at 1440 × 900: the glow's timeline moves on by a
// frame, and the whole panel (glass, pulsing glow, the page's still picture)
// is drawn again. The glow takes such a frame at every display frame; the
// goal is under 16 ms for every frame.

#include "WidgetBenchmark.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserPreviewOverlayView.h"

#include "Support/FakeWebPageEngine.h"
#include "Support/ManualAnimationClock.h"

#include <QImage>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// A panel at 1440 × 900 over a session the agent holds, with a 2560 × 1600
// picture of its page, past the glow's fade-in.
struct HeldPagePanel {
    HeldPagePanel()
    {
        ticker.setClock(clock.dates(duzudevi::Date::now()));
        session.load(QUrl(QStringLiteral("https://example.com/")));
        QImage picture(2560, 1600, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(230, 236, 240));
        session.setLatestFrame(vosk::WebPageFrame{picture, QString(), duzudevi::Date::now()});
        session.beginAgentAction(std::nullopt);
        session.setBusy(false);
        window.resize(1440, 900);
        panel = new vosk::BrowserPreviewOverlayView(&session, &annotation, false, false, 0, 16, ticker, &window);
        panel->setGeometry(window.rect());
        window.show();
        for (int frame = 0; frame < 30; ++frame)
            clock.advance(16ms);
    }

    vosk::testing::ManualAnimationClock clock;
    vosk::FrameTicker ticker;
    vosk::WebPageSession session{std::make_unique<vosk::testing::FakeWebPageEngine>(), vosk::WebPageViewport::desktop,
                                 false};
    vosk::BrowserAnnotation annotation;
    QWidget window;
    vosk::BrowserPreviewOverlayView* panel = nullptr;
};

double millisecondsSince(std::chrono::steady_clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// What a display frame of the glow costs: the ticker hands the frame, and
// the event loop repaints what the glow covers.
void glowFrame(benchmark::State& state)
{
    HeldPagePanel held;
    double longest = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        held.clock.advance(16ms);
        QCoreApplication::sendPostedEvents();
        longest = std::max(longest, millisecondsSince(started));
    }
    // The slowest frame: every one must stay under the goal, not only their mean.
    state.counters["longest_ms"] = longest;
    state.counters["glowTicking"] = held.panel->isGlowTicking() ? 1 : 0;
}

// The whole panel drawn again (as after a resize): more than a glow frame
// repaints.
void wholePanel(benchmark::State& state)
{
    HeldPagePanel held;
    QImage target(held.window.size(), QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        target.fill(Qt::white);
        held.window.render(&target);
        longest = std::max(longest, millisecondsSince(started));
    }
    state.counters["longest_ms"] = longest;
}

} // namespace

BENCHMARK(glowFrame)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(wholePanel)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
