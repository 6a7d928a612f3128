// A simulator frame of a 1290 × 2796 screen from the moment its doorbell
// rings to the stage's painting of it, as the workspace's column shows it:
// the stage takes the whole frame out of the shared surface and paints it
// scaled into its 430 × 932 pixels. The goal is a median under 4 ms; the
// 99th percentile is reported beside it.

#include "WidgetBenchmark.h"

#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"

#include "ServiceWire/SharedSurface.h"

#include <QCoreApplication>
#include <QImage>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr QSize screenPixels(1290, 2796);

double millisecondsSince(std::chrono::steady_clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

double percentile(std::vector<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    const auto index = std::size_t(share * double(samples.size() - 1));
    return samples[index];
}

void doorbellToPaintedFrame(benchmark::State& state)
{
    std::unique_ptr<servicewire::WritableSurface> producer = servicewire::WritableSurface::create(1, screenPixels);
    const int doorbell = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::shared_ptr<const servicewire::SharedSurface> shared =
        servicewire::SharedSurface::adopt(::dup(producer->descriptor()), ::dup(doorbell));
    vosk::SimulatorServiceClient client(vosk::SimulatorServiceClient::Services{});
    vosk::ServiceSimulatorSession session(QStringLiteral("BENCH-UDID"),
                                          {"iPhone-16-Pro-Max", "iOS-18-0", "iPhone 16 Pro Max", vosk::SimulatorFamily::iPhone},
                                          vosk::XcodeInstall{}, client);
    session.showSurface(shared);
    session.applyScreen(QStringLiteral("rot0"), QSizeF(430, 932));

    QWidget window;
    window.resize(500, 1000);
    vosk::LocalSimulatorStage stage(&session, {[](const QString&, duzudevi::Json) {}}, &window);
    stage.setGeometry(35, 34, 430, 932);
    bool painted = false;
    QObject::connect(&stage, &vosk::LocalSimulatorStage::framePainted, [&] { painted = true; });
    window.show();
    QCoreApplication::processEvents();

    const QColor colours[] = {QColor(230, 90, 40), QColor(40, 120, 230)};
    QImage frame(screenPixels, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame.fill(colours[turn++ % 2]);
        producer->draw(frame);
        painted = false;
        state.ResumeTiming();
        const auto rang = std::chrono::steady_clock::now();
        const quint64 one = 1;
        if (::write(doorbell, &one, sizeof one) != ssize_t(sizeof one))
            state.SkipWithError("the doorbell does not ring");
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        samples.push_back(millisecondsSince(rang));
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    ::close(doorbell);
}

} // namespace

BENCHMARK(doorbellToPaintedFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
