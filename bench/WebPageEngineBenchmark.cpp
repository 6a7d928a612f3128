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
// - `subresourcePage/held:H`: a page of 100 images from a public-looking
//   server (another loopback address, which the process's rule counts as
//   public), loaded again and again in one process after a first load;
//   H = 1 while the agent holds the page, so that the engine's proxy judges
//   and pins every connection. The goal: held <= 1.2x free.

#include "Core/Browser/WebPageSession.h"
#include "Core/WebProxy/EngineConnections.h"
#include "Core/WebProxy/WebConnectionProxy.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Views/Bridges/EngineArguments.h"

#include "FreshProcess.h"
#include "LoopbackHttpServer.h"
#include "ProcessFigures.h"
#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    static char name[] = "WebPageEngineBenchmark";
    static char* argv[] = {name, nullptr};
    static EngineArguments arguments(1, argv);
    WebEngineStartup::prepare();
    static QApplication app(arguments.count(), arguments.values());
    return app;
}

// The run's folder, which the run removes at its end; each child's profile
// is a fresh one inside it.
constexpr char runFolderVariable[] = "TARNWICK_WEB_BENCH_FOLDER";

void prepareFolders()
{
    // Nothing of the person's own browser profile is read or written.
    const QString scratch = qEnvironmentVariable(runFolderVariable) + u'/' + QString::number(getpid());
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
    const std::optional<double> total = processfigures::treeProportionalMegabytes();
    if (!total)
        std::exit(1);
    // Reported in the field for resident memory; the benchmark names it.
    measured.residentMegabytes = *total;
    // The count of processes, in the field for the memory at the start.
    measured.startMegabytes = double(processfigures::thisProcessTree().size());
    return measured;
}

// Stands in for a public server; the name the page is reached by.
const QHostAddress standInPublic(QStringLiteral("127.0.0.2"));
const QString publicName = QStringLiteral("public.bench");
constexpr int imagesOnThePage = 100;
constexpr int timedLoads = 5;

QCoro::Task<QList<QHostAddress>> benchName(QString host)
{
    if (host == publicName)
        co_return QList<QHostAddress>{standInPublic};
    co_return QList<QHostAddress>{QHostAddress(host)};
}

duzudevi::WebAddressPolicy benchAddresses()
{
    return duzudevi::WebAddressPolicy{&benchName, [](const QHostAddress& address) { return address == standInPublic; }};
}

QByteArray pageOfImages()
{
    QByteArray html = "<title>images</title><script>var left = " + QByteArray::number(imagesOnThePage)
        + "; function settled() { if (--left === 0) document.title = 'settled'; }</script>";
    for (int index = 0; index < imagesOnThePage; ++index)
        html += "<img src='/image-" + QByteArray::number(index) + ".png?' onload='settled()' onerror='settled()'>";
    return html;
}

freshprocess::Measurement subresourcePageInFreshProcess(const std::vector<std::string>& arguments)
{
    prepareFolders();
    application();
    EngineConnections::proxy().setAddressPolicy(benchAddresses());
    testsupport::LoopbackHttpServer site(std::make_unique<QTcpServer>(), standInPublic);
    site.setFallback([](const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
        if (request.path == u"/")
            responder->respond(200, pageOfImages(), {{"Content-Type", "text/html"}, {"Cache-Control", "no-store"}});
        else
            responder->respond(200, QByteArray(2048, 'x'), {{"Content-Type", "image/png"}, {"Cache-Control", "no-store"}});
    });
    QUrl address = site.url();
    address.setHost(publicName);
    WebPageSession page(std::make_unique<QtWebPageEngine>(benchAddresses()), WebPageViewport::desktop, false);
    auto load = [&page, &address] {
        testsupport::runTask(page.navigation().awaitLoad([&page, &address] { page.startLoad(address); }));
        testsupport::waitUntil([&page] { return page.title() == u"settled"; });
    };
    load();
    page.setHeldByAgent(arguments.at(0) == "1");
    const freshprocess::Stopwatch stopwatch;
    for (int index = 0; index < timedLoads; ++index)
        load();
    freshprocess::Measurement measured = stopwatch.stop();
    measured.seconds /= timedLoads;
    return measured;
}

void subresourcePage(benchmark::State& state)
{
    freshprocess::measure(state, "subresource-page", {std::to_string(state.range(0))});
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
BENCHMARK(subresourcePage)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(idlePages)->ArgName("pages")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    // The children find the folder in the environment they inherit.
    std::optional<QTemporaryDir> runFolder;
    if (!qEnvironmentVariableIsSet(runFolderVariable)) {
        runFolder.emplace(QDir::tempPath() + QStringLiteral("/tarnwick-web-bench-XXXXXX"));
        if (!runFolder->isValid())
            return 1;
        qputenv(runFolderVariable, QFile::encodeName(runFolder->path()));
    }
    return freshprocess::main(argc, argv, {{"first-page", firstPageInFreshProcess}, {"idle-pages", idlePagesInFreshProcess},
                                           {"subresource-page", subresourcePageInFreshProcess}});
}
