// A phone's whole screen (1290×2796) on its way from the doorbell the frame
// source rings to a finished copy in the app: the app's thread wakes on the
// eventfd and copies a frame whose counter is even and unchanged across the
// copy. The goal is a median of at most 4 ms; the 99th percentile is
// reported beside it. Writing the frame is the simulator's work and is not
// measured.

#include "ServiceWire/SharedSurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void ring(int eventDescriptor)
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(eventDescriptor, &one, sizeof one);
}

bool waitForRing(int eventDescriptor)
{
    pollfd watched{eventDescriptor, POLLIN, 0};
    if (::poll(&watched, 1, 10000) != 1)
        return false;
    quint64 rings = 0;
    return ::read(eventDescriptor, &rings, sizeof rings) == sizeof rings;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

void FrameFromDoorbellToClientCopy(benchmark::State& state)
{
    const QSize screen(1290, 2796);
    const std::unique_ptr<servicewire::WritableSurface> producer = servicewire::WritableSurface::create(1, screen);
    const int doorbell = ::eventfd(0, EFD_CLOEXEC);
    const int copied = ::eventfd(0, EFD_CLOEXEC);
    const std::shared_ptr<const servicewire::SharedSurface> client =
        servicewire::SharedSurface::adopt(::dup(producer->descriptor()), ::dup(doorbell));

    std::atomic<bool> running = true;
    std::atomic<Clock::rep> copiedAt = 0;
    std::thread app([&] {
        while (running && waitForRing(client->doorbell())) {
            const std::optional<QImage> frame = client->frame();
            benchmark::DoNotOptimize(frame);
            copiedAt = Clock::now().time_since_epoch().count();
            ring(copied);
        }
    });

    std::vector<double> milliseconds;
    int shade = 0;
    for (auto _ : state) {
        producer->beginFrame();
        std::memset(producer->pixels(), ++shade & 0xff, size_t(producer->bytesPerRow()) * size_t(screen.height()));
        producer->endFrame();
        const Clock::time_point rung = Clock::now();
        ring(doorbell);
        if (!waitForRing(copied)) {
            state.SkipWithError("the app never copied the frame");
            break;
        }
        const double elapsed = std::chrono::duration<double>(Clock::time_point(Clock::duration(copiedAt.load())) - rung).count();
        state.SetIterationTime(elapsed);
        milliseconds.push_back(elapsed * 1000);
    }
    running = false;
    ring(doorbell);
    app.join();
    ::close(doorbell);
    ::close(copied);
    if (!milliseconds.empty()) {
        state.counters["median_ms"] = percentile(milliseconds, 0.5);
        state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    }
}
BENCHMARK(FrameFromDoorbellToClientCopy)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
