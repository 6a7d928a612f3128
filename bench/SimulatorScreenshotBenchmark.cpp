// Screenshots of a 1170 x 2532 phone screen: the whole screen as PNG, half
// size as JPEG, and fitted to 300 pixels wide, each planned, cropped,
// scaled with our Lanczos filter and encoded as a screenshot request is.

#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"
#include "RIDuzudidodUravavi/Screenshots/ScreenshotRenderer.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace radureriredad;

// A screen with gradients, text and hard edges, so encoders do real work.
QImage phoneScreen()
{
    QImage image(1170, 2532, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1170, 2532);
    gradient.setColorAt(0, QColor(20, 40, 200));
    gradient.setColorAt(1, QColor(240, 120, 30));
    painter.fillRect(image.rect(), gradient);
    // The 40 bars are 44 pixels high at a pitch of 58, so 14 pixels of bare gradient stay between
    // them. The last one starts at 120 + 39 * 58 = 2382 and ends at 2426, inside the 2532 rows of
    // the image.
    for (int row = 0; row < 40; ++row) {
        painter.fillRect(40, 120 + row * 58, 1090, 44, QColor(255, 255, 255, 200));
        painter.setPen(Qt::black);
        // The y here is the text's baseline, 30 pixels below the top of its bar.
        painter.drawText(60, 150 + row * 58, QStringLiteral("Row %1 of the list on the simulator's screen").arg(row));
    }
    return image;
}

// Shared body of the three benchmarks, which differ only in the configuration they pass. The
// screen is painted once, before the timed loop, so its cost stays out of the measurement.
void renderScreenshot(benchmark::State& state, const ScreenshotConfiguration& configuration)
{
    const QImage screen = phoneScreen();
    qint64 bytes = 0;
    for (auto _ : state) {
        const ScreenshotPlan plan = ScreenshotGeometry::plan(configuration, QSizeF(screen.size()), 3.0);
        const ScreenshotResult result = riduzudidoduravavi::ScreenshotRenderer::render(screen, plan, configuration.encoding, 3.0);
        // Overwritten on each pass, not summed, so the counter gives the size of one encoded image
        // whatever the iteration count.
        bytes = result.imageData.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

void WholeScreenPNG(benchmark::State& state)
{
    ScreenshotConfiguration configuration;
    configuration.encoding = ScreenshotEncoding::png();
    renderScreenshot(state, configuration);
}
BENCHMARK(WholeScreenPNG)->Unit(benchmark::kMillisecond);

void HalfSizeJPEG(benchmark::State& state)
{
    ScreenshotConfiguration configuration;
    configuration.encoding = ScreenshotEncoding::jpeg(ScreenshotEncoding::defaultJPEGQuality);
    configuration.scale = ScreenshotScale::factor(0.5);
    renderScreenshot(state, configuration);
}
BENCHMARK(HalfSizeJPEG)->Unit(benchmark::kMillisecond);

void FitTo300PNG(benchmark::State& state)
{
    ScreenshotConfiguration configuration;
    configuration.encoding = ScreenshotEncoding::png();
    // The height is left unset, so the width alone limits the result.
    configuration.scale = ScreenshotScale::fit(300, std::nullopt);
    renderScreenshot(state, configuration);
}
BENCHMARK(FitTo300PNG)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QGuiApplication, which picks its platform plugin while being constructed.
    // With offscreen no display server is needed, and a value set by the caller is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text in phoneScreen() needs a live QGuiApplication for its fonts.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
