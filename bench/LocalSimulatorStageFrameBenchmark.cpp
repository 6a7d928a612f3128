// A simulator frame of a 1290 × 2796 screen from the moment its doorbell
// rings to the stage's painting of it, as the workspace's column shows it:
// the stage takes the whole frame out of the shared surface and paints it
// scaled into its 430 × 932 pixels. The goal is a median under 4 ms; the
// 99th percentile is reported beside it. Beside it: the share of a core the
// app's thread spends on a simulator that draws 60 frames a second, and on
// a settled one that draws none (the goal: nothing).

#include "WidgetBenchmark.h"

#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"

#include "ServiceWire/SharedSurface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <sys/eventfd.h>
#include <time.h>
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

// The producer's surface and doorbell, a session on them and a shown stage in its column's place.
struct StageOnSurface {
    StageOnSurface()
        : producer(servicewire::WritableSurface::create(1, screenPixels))
        , doorbell(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
        , client(vosk::SimulatorServiceClient::Services{})
        , session(QStringLiteral("BENCH-UDID"), {"iPhone-16-Pro-Max", "iOS-18-0", "iPhone 16 Pro Max", vosk::SimulatorFamily::iPhone},
                  vosk::XcodeInstall{}, client)
        , stage(&session, {[](const QString&, duzudevi::Json) {}}, &window)
    {
        session.showSurface(servicewire::SharedSurface::adopt(::dup(producer->descriptor()), ::dup(doorbell)));
        session.applyScreen(QStringLiteral("rot0"), QSizeF(430, 932));
        window.resize(500, 1000);
        stage.setGeometry(35, 34, 430, 932);
        QObject::connect(&stage, &vosk::LocalSimulatorStage::framePainted, [this] { painted = true; });
        window.show();
        QCoreApplication::processEvents();
    }
    ~StageOnSurface() { ::close(doorbell); }

    bool ring() const
    {
        const quint64 one = 1;
        return ::write(doorbell, &one, sizeof one) == ssize_t(sizeof one);
    }

    std::unique_ptr<servicewire::WritableSurface> producer;
    int doorbell;
    vosk::SimulatorServiceClient client;
    vosk::ServiceSimulatorSession session;
    QWidget window;
    vosk::LocalSimulatorStage stage;
    bool painted = false;
};

std::chrono::duration<double> threadCPUTime()
{
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

const QColor colours[] = {QColor(230, 90, 40), QColor(40, 120, 230)};

void doorbellToPaintedFrame(benchmark::State& state)
{
    StageOnSurface shown;
    QImage frame(screenPixels, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame.fill(colours[turn++ % 2]);
        shown.producer->draw(frame);
        shown.painted = false;
        state.ResumeTiming();
        const auto rang = std::chrono::steady_clock::now();
        if (!shown.ring())
            state.SkipWithError("the doorbell does not ring");
        while (!shown.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        samples.push_back(millisecondsSince(rang));
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}

// Two seconds of the event loop; the simulator rings every sixtieth of a
// second when drawing, never when settled. The frames are drawn beforehand
// as the producer, another process, would draw them.
void shareOfACore(benchmark::State& state)
{
    const bool drawing = state.range(0) != 0;
    StageOnSurface shown;
    QImage frame(screenPixels, QImage::Format_ARGB32_Premultiplied);
    frame.fill(colours[0]);
    shown.producer->draw(frame);
    QTimer sixtieths;
    sixtieths.setTimerType(Qt::PreciseTimer);
    // Qt's timers count whole milliseconds: 16 ms is the nearest to a sixtieth.
    sixtieths.setInterval(std::chrono::milliseconds(16));
    int rings = 0;
    QObject::connect(&sixtieths, &QTimer::timeout, [&] { rings += shown.ring() ? 1 : 0; });
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const std::chrono::duration<double> cpuBefore = threadCPUTime();
        if (drawing)
            sixtieths.start();
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds(2), &loop, &QEventLoop::quit);
        loop.exec();
        sixtieths.stop();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
        state.counters["core_percent"] = 100 * (threadCPUTime() - cpuBefore).count() / wall.count();
        state.counters["frames_per_second"] = rings / wall.count();
    }
}

} // namespace

BENCHMARK(doorbellToPaintedFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
// 1: drawing at 60 frames a second; 0: settled.
BENCHMARK(shareOfACore)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
