// Host processes in the simulator service. 100 short tool runs at once: each
// costs up to three threads (two output readers and an exit wait), so the
// peak stays bounded (the goal: under 350 threads) and the count is back at
// its baseline afterwards; both are reported as counters. Finding a process
// by name among 2,000 reads /proc for every one (the goal: under 50 ms).

#include "RADurerirEdad/Process/ProcessFetcher.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

using namespace radureriredad;

int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

QCoro::Task<> runMany(int count)
{
    static const HostSubprocessLauncher host;
    const Subprocess tool{QStringLiteral("/bin/echo"), {QStringLiteral("ok")}, SubprocessEnvironment::dodDefault(), {}};
    std::vector<QCoro::Task<CompletedSubprocess>> runs;
    for (int index = 0; index < count; ++index)
        runs.push_back(runForText(tool, &host, SubprocessInput::closed(), ExitPolicy::mustExitZero(), 60.0, nullptr,
                                  duzudevi::CancellationToken()));
    for (QCoro::Task<CompletedSubprocess>& run : runs)
        co_await run;
}

void ConcurrentToolRuns(benchmark::State& state)
{
    const int baseline = threadCount();
    std::atomic_int peak = baseline;
    std::atomic_bool sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), threadCount());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (auto _ : state)
        testsupport::runTask(runMany(int(state.range(0))));
    sampling = false;
    sampler.join();
    // The exit waits and readers end with their processes.
    QThread::msleep(200);
    state.counters["peak_threads"] = peak - baseline;
    state.counters["threads_left"] = threadCount() - baseline;
}
BENCHMARK(ConcurrentToolRuns)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void ProcessByName(benchmark::State& state)
{
    static const HostSubprocessLauncher host;
    std::vector<RunningSubprocess> sleepers;
    const Subprocess sleeper{QStringLiteral("/bin/sleep"), {QStringLiteral("600")}, SubprocessEnvironment::dodDefault(), {}};
    for (int index = 0; index < state.range(0); ++index)
        sleepers.push_back(launch(sleeper, host, SubprocessOutput::nullDevice(), SubprocessOutput::nullDevice(),
                                  SubprocessInput::closed(), nullptr));
    const ProcessFetcher fetcher;
    for (auto _ : state)
        benchmark::DoNotOptimize(fetcher.processes(QStringLiteral("radureriredad-none")));
    for (const RunningSubprocess& running : sleepers)
        running.sendSignal(SIGKILL);
    for (const RunningSubprocess& running : sleepers)
        testsupport::runTask(running.terminationStatus(duzudevi::CancellationToken()));
}
BENCHMARK(ProcessByName)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The reapers and runners resume on this thread's event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
