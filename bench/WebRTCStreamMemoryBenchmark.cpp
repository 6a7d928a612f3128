// What a remote simulator's stream leaves behind once it is stopped: the
// stream page's view is made at the first stream and dropped at stop, so
// a stopped stream should cost about what no stream does. Each case runs
// in a fresh process (the engine starts once per process); run it as a
// regular user (as root, through scripts/run-as-regular-user), since the
// engine's sandbox does not run for root.
//
// - `noStream`: a stream client with a shown host, never started, after two
//   seconds idle.
// - `afterStop`: the same client after a real stream (our signalling fake
//   over TLS on loopback, a second page sending a canvas pattern) played and
//   was stopped, and the sending page closed, after three seconds idle. Its
//   time is from the start of the stream until video plays.
//
// Counters: `resident_MB`, this program's resident memory (VmRSS) at the end;
// `tree_pss_MB`, the proportional set size of this program and every engine
// process still under it.

#include "Screens/Browser/ApplicationWindowStates.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Screens/Simulators/WebRTCStreamClient.h"
#include "Views/Bridges/EngineArguments.h"

#include "FreshProcess.h"
#include "ProcessFigures.h"
#include "RunTask.h"
#include "StreamPatternSender.h"
#include "StreamSignallingFake.h"
#include "StreamTurnRelay.h"
#include "StreamTestCertificate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

using namespace vosk;
using namespace std::chrono_literals;

const QString streamToken = QStringLiteral("benchmark-token");

QString bundledPage()
{
    return QStringLiteral(TARNWICK_SOURCE_RESOURCES "/WebRTC/webrtc_stream.html");
}

// A child's application, made with the engine's settings; the engine trusts
// the signalling fake's certificate as the stream tests' engine does.
QApplication& application()
{
    // Nothing of the person's own browser profile is read or written.
    const QString scratch = QDir::tempPath() + QStringLiteral("/tarnwick-stream-bench-") + QString::number(getpid());
    qputenv("XDG_DATA_HOME", (scratch + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (scratch + QStringLiteral("/cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static char name[] = "WebRTCStreamMemoryBenchmark";
    static char* argv[] = {name, nullptr};
    static EngineArguments arguments(1, argv);
    arguments.add(QStringLiteral("--disable-gpu"));
    WebEngineStartup::prepare();
    static QApplication app(arguments.count(), arguments.values());
    testing::StreamTestCertificate::trustInEngine(arguments);
    return app;
}

// The memory at the end of a case; the whole tree's in the field for the
// memory at the start, which the benchmark names.
freshprocess::Measurement measuredNow(double seconds)
{
    const std::optional<double> tree = processfigures::treeProportionalMegabytes();
    if (!tree)
        std::exit(1);
    freshprocess::Measurement measured;
    measured.seconds = seconds;
    measured.startMegabytes = *tree;
    measured.residentMegabytes = freshprocess::residentMegabytesNow();
    return measured;
}

void idleFor(std::chrono::milliseconds time)
{
    testsupport::waitUntil([] { return false; }, time);
}

freshprocess::Measurement noStreamInFreshProcess(const std::vector<std::string>&)
{
    application();
    QWidget host;
    host.resize(390, 844);
    host.show();
    WebRTCStreamClient client(bundledPage(), ApplicationWindowStates::shared());
    client.attachHost(&host, QUuid::createUuid());
    idleFor(2s);
    return measuredNow(0);
}

freshprocess::Measurement afterStopInFreshProcess(const std::vector<std::string>&)
{
    application();
    const testing::StreamTurnRelay relay;
    testing::StreamSignallingFake signalling(streamToken, relay.iceServers());
    std::optional<testing::StreamPatternSender> sender(std::in_place, signalling.senderAddress(), relay.iceServers());
    QWidget host;
    host.resize(390, 844);
    host.show();
    WebRTCStreamClient client(bundledPage(), ApplicationWindowStates::shared());
    client.attachHost(&host, QUuid::createUuid());

    const freshprocess::Stopwatch stopwatch;
    client.startStream(signalling.viewerAddress().toString(), streamToken);
    if (!testsupport::waitUntil([&] { return client.isStreamActive(); }))
        std::exit(1);
    const double seconds = stopwatch.stop().seconds;
    // A few seconds of decoded video, as a person would watch.
    idleFor(3s);
    client.stopStream();
    sender.reset();
    idleFor(3s);
    return measuredNow(seconds);
}

void reportMemory(benchmark::State& state, const std::string& caseName)
{
    double tree = 0;
    double resident = 0;
    for (auto _ : state) {
        const std::optional<freshprocess::Measurement> measured = freshprocess::run(caseName, {});
        if (!measured) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(measured->seconds);
        tree += measured->startMegabytes;
        resident += measured->residentMegabytes;
    }
    state.counters["tree_pss_MB"] = benchmark::Counter(tree, benchmark::Counter::kAvgIterations);
    state.counters["resident_MB"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
}

void noStream(benchmark::State& state)
{
    reportMemory(state, "no-stream");
}

void afterStop(benchmark::State& state)
{
    reportMemory(state, "after-stop");
}

} // namespace

BENCHMARK(noStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(afterStop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    return freshprocess::main(argc, argv, {{"no-stream", noStreamInFreshProcess}, {"after-stop", afterStopInFreshProcess}});
}
