// A hidden capture of a loopback page on the real web engine, as the page
// check of local web runs makes one: a fresh page is made, loaded, settled,
// pictured at twice its width, encoded and torn down. The goal is 300 ms.
// The engine's sandbox does not run as root: start it through
// scripts/run-as-regular-user.

#include "Core/Browser/WebEngineAvailability.h"
#include "Core/Browser/WebPageCapture.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Views/Bridges/EngineArguments.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QByteArray page = R"(<!doctype html>
<html><head><title>Menu</title>
<style>body { font: 16px sans-serif; margin: 2em; } li { padding: 4px; }</style></head>
<body><h1>Today's menu</h1><ul>
<li>Bread</li><li>Soup</li><li>Salad</li><li>Cake</li></ul>
<script>console.log("menu shown");</script></body></html>)";

void serveMenu(testsupport::LoopbackHttpServer& server)
{
    server.route("GET", QStringLiteral("/menu"),
                 [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                     responder->respond(200, page, {{"Content-Type", "text/html; charset=utf-8"}});
                 });
}

void hiddenCapture(benchmark::State& state)
{
    testsupport::LoopbackHttpServer server;
    serveMenu(server);
    vosk::QtWebPageEngineFactory engines;
    vosk::WebPageCapture capture([&engines](vosk::WebPageViewport viewport, bool landscape) {
        return vosk::BrowserPages::make(engines, viewport, landscape);
    });
    const vosk::WebPageCapture::Request request{server.url(QStringLiteral("/menu")), false,
                                                vosk::WebPageViewport::desktop, std::nullopt};
    // The first page starts the engine's processes; it is not measured.
    testsupport::runTask(capture.capture(request));
    for (auto _ : state) {
        const vosk::WebPageCapture::Rendering rendering = testsupport::runTask(capture.capture(request));
        benchmark::DoNotOptimize(rendering.image.size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The two halves of a capture on one page kept in the stage: loading the
// page again, and picturing it (its settle script alone waits 300 ms).
void loadInTheStage(benchmark::State& state)
{
    testsupport::LoopbackHttpServer server;
    serveMenu(server);
    vosk::QtWebPageEngineFactory engines;
    std::unique_ptr<vosk::WebPageSession> session
        = vosk::BrowserPages::make(engines, vosk::WebPageViewport::desktop, false);
    session->beginAgentAction(std::nullopt);
    vosk::WebPageCapture capture;
    const QUrl address = server.url(QStringLiteral("/menu"));
    testsupport::runTask(capture.load(session.get(), address));
    for (auto _ : state)
        testsupport::runTask(capture.load(session.get(), address));
    session->tearDown();
}

void renderInTheStage(benchmark::State& state)
{
    testsupport::LoopbackHttpServer server;
    serveMenu(server);
    vosk::QtWebPageEngineFactory engines;
    std::unique_ptr<vosk::WebPageSession> session
        = vosk::BrowserPages::make(engines, vosk::WebPageViewport::desktop, false);
    session->beginAgentAction(std::nullopt);
    vosk::WebPageCapture capture;
    testsupport::runTask(capture.load(session.get(), server.url(QStringLiteral("/menu"))));
    for (auto _ : state) {
        const vosk::WebPageCapture::Rendering rendering
            = testsupport::runTask(capture.render(session.get(), false, QString()));
        benchmark::DoNotOptimize(rendering.image.size());
    }
    session->tearDown();
}

} // namespace

BENCHMARK(loadInTheStage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(renderInTheStage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(hiddenCapture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    vosk::EngineArguments arguments(argc, argv);
    if (const std::optional<QString> refusal = vosk::WebEngineAvailability::refusal()) {
        std::fprintf(stderr, "%s Run it through scripts/run-as-regular-user.\n", qPrintable(*refusal));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vosk::WebEngineStartup::prepare();
    QApplication application(arguments.count(), arguments.values());
    benchmark::Initialize(&arguments.count(), arguments.values());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
