// The in-app browser's pages on the real web engine, each iteration in a
// fresh process (the engine starts once per process). Run it as a regular
// user: the engine's sandbox does not run for root (as root, through
// scripts/run-as-regular-user).
//
// - `engineStartToFirstPage`: from the first page made in the process (the
//   engine and its profile start) until a small page from a loopback server
//   has loaded.
// - `idlePages/N`: N pages, each with that page loaded, left idle for two
//   seconds; the counter `pss_MB` is the proportional set size of the program
//   and every engine process under it (zygotes, renderers, utility), whose
//   number is the counter `processes`.

#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "Screens/Browser/WebEngineStartup.h"

#include "FreshProcess.h"
#include "LoopbackHttpServer.h"
#include "ProcessTreeMemory.h"
#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace vosk;

const QByteArray fixturePage = "<title>Idle</title><p>A paragraph of an idle page.</p>";

// The pages of one child, with the server their fixture comes from.
struct PagesInProcess {
    PagesInProcess()
    {
        server.route("GET", QStringLiteral("/"),
            [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->respond(200, fixturePage, {{"Content-Type", "text/html"}});
            });
    }

    void open()
    {
        sessions.push_back(std::make_unique<WebPageSession>(
            std::make_unique<QtWebPageEngine>(), WebPageViewport::desktop, false));
        WebPageSession* page = sessions.back().get();
        const QUrl address = server.url();
        testsupport::runTask(page->navigation().awaitLoad([page, address] { page->startLoad(address); }));
    }

    testsupport::LoopbackHttpServer server;
    std::vector<std::unique_ptr<WebPageSession>> sessions;
};

// A child's application, made with the engine's settings.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "WebPageEngineBenchmark";
    static char* argv[] = {name, nullptr};
    WebEngineStartup::prepare();
    static QApplication app(argc, argv);
    return app;
}

void prepareFolders()
{
    // Nothing of the person's own browser profile is read or written.
    const QString scratch = QDir::tempPath() + QStringLiteral("/tarnwick-web-bench-") + QString::number(getpid());
    qputenv("XDG_DATA_HOME", (scratch + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (scratch + QStringLiteral("/cache")).toUtf8());
}

freshprocess::Measurement firstPageInFreshProcess(const std::vector<std::string>&)
{
    prepareFolders();
    application();
    PagesInProcess pages;
    const freshprocess::Stopwatch stopwatch;
    pages.open();
    return stopwatch.stop();
}

freshprocess::Measurement idlePagesInFreshProcess(const std::vector<std::string>& arguments)
{
    prepareFolders();
    application();
    PagesInProcess pages;
    const int count = std::stoi(arguments.at(0));
    const freshprocess::Stopwatch stopwatch;
    for (int index = 0; index < count; ++index)
        pages.open();
    freshprocess::Measurement measured = stopwatch.stop();
    testsupport::waitUntil([] { return false; }, std::chrono::seconds(2));
    const std::optional<double> total = processtree::treeProportionalMegabytes();
    if (!total)
        std::exit(1);
    // Reported in the field for resident memory; the benchmark names it.
    measured.residentMegabytes = *total;
    // The count of processes, in the field for the memory at the start.
    measured.startMegabytes = double(processtree::processTree(getpid()).size());
    return measured;
}

void engineStartToFirstPage(benchmark::State& state)
{
    freshprocess::measure(state, "first-page", {});
}

void idlePages(benchmark::State& state)
{
    double pss = 0;
    double processes = 0;
    for (auto _ : state) {
        const std::optional<freshprocess::Measurement> measured
            = freshprocess::run("idle-pages", {std::to_string(state.range(0))});
        if (!measured) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(measured->seconds);
        pss += measured->residentMegabytes;
        processes += measured->startMegabytes;
    }
    state.counters["pss_MB"] = benchmark::Counter(pss, benchmark::Counter::kAvgIterations);
    state.counters["processes"] = benchmark::Counter(processes, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(engineStartToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(idlePages)->ArgName("pages")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    return freshprocess::main(argc, argv, {{"first-page", firstPageInFreshProcess}, {"idle-pages", idlePagesInFreshProcess}});
}
