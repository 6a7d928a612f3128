// The browser layer sliding over a narrow chat with a live page on the real
// web engine: each frame the slide's spring steps, the layer (the panel with
// the page's live host) moves, and the event loop draws the frame. A slide
// draws a frame every 8 ms; the goal is under 16 ms for every frame
// (`longest_ms`), not only on average. The page is moved, never scaled.

#include "WidgetBenchmark.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/BrowserSlide.h"
#include "Core/Browser/FrameDriver.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserLiveHost.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/BrowserPreviewOverlayView.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Views/Bridges/EngineArguments.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QDir>
#include <QWebEnginePage>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unistd.h>

namespace {

using namespace vosk;

constexpr QSize chatSize{400, 860};
constexpr double layerTravel = 384;

const QByteArray fixturePage = QByteArrayLiteral(
    "<!doctype html><html><head><title>Garden</title><style>body{font:16px sans-serif;margin:0}"
    "section{height:240px;margin:12px;border-radius:12px;background:linear-gradient(#8ac,#4a8)}</style></head>"
    "<body><h1>Garden</h1><section></section><section></section><section></section><p>Roses and tulips.</p>"
    "</body></html>");

// Frames only when the benchmark hands one.
class HandedFrames final : public FrameDriver {
public:
    void start(FrameAction action) override { m_action = std::move(action); }
    void stop() override { m_action = nullptr; }
    bool isRunning() const override { return bool(m_action); }
    void frame(double time)
    {
        if (m_action) {
            const FrameAction action = m_action;
            action({time, time + 1.0 / 125});
        }
    }

private:
    FrameAction m_action;
};

// A chat column with the layer over it: the panel holds the live page.
struct LiveLayer {
    LiveLayer()
    {
        server.route("GET", QStringLiteral("/"),
            [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->respond(200, fixturePage, {{"Content-Type", "text/html"}});
            });
        page = BrowserPages::make(engines, WebPageViewport::phone, false);
        chat.resize(chatSize);
        chat.setAutoFillBackground(true);
        layer = new QWidget(&chat);
        layer->setGeometry(QRect(QPoint(int(layerTravel), 0), chatSize));
        panel = new BrowserPreviewOverlayView(page.get(), &annotation, false, false, 0, 100, layer);
        panel->setGeometry(layer->rect());
        auto* host = new BrowserLiveHost;
        panel->setLiveView(host);
        host->setSession(page.get(), panel->hostToken());
        chat.show();
        const QUrl address = server.url();
        WebPageSession* shown = page.get();
        testsupport::runTask(shown->navigation().awaitLoad([shown, address] { shown->startLoad(address); }));
        widgetbench::runEventLoop(500);
    }

    // The window hides before it goes, so the page leaves its host while
    // the panel is whole.
    ~LiveLayer()
    {
        chat.hide();
        QCoreApplication::processEvents();
        delete layer;
    }

    // One slide there and back, a frame at a time; each frame's wall time.
    template<typename Record>
    void slide(double from, double to, Record record)
    {
        auto frames = std::make_unique<HandedFrames>();
        HandedFrames* handed = frames.get();
        BrowserSlide spring(std::move(frames));
        spring.start(from, to, 0, [this](double offset) { layer->move(int(std::lround(offset)), 0); }, nullptr);
        double time = 0;
        while (spring.isRunning()) {
            const auto started = std::chrono::steady_clock::now();
            time += 1.0 / 125;
            handed->frame(time);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            record(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
    }

    testsupport::LoopbackHttpServer server;
    QtWebPageEngineFactory engines;
    std::unique_ptr<WebPageSession> page;
    BrowserAnnotation annotation;
    QWidget chat;
    QWidget* layer = nullptr;
    BrowserPreviewOverlayView* panel = nullptr;
};

void slideFrame(benchmark::State& state)
{
    LiveLayer live;
    double longest = 0;
    double total = 0;
    int frames = 0;
    const auto record = [&](double milliseconds) {
        longest = std::max(longest, milliseconds);
        total += milliseconds;
        ++frames;
    };
    for (auto _ : state) {
        live.slide(layerTravel, 0, record);
        live.slide(0, layerTravel, record);
    }
    state.counters["longest_ms"] = longest;
    state.counters["mean_ms"] = frames ? total / frames : 0;
    state.counters["frames"] = frames;
}

void prepareFolders()
{
    // Nothing of the person's own browser profile is read or written.
    const QString scratch = QDir::tempPath() + QStringLiteral("/tarnwick-slide-bench-") + QString::number(getpid());
    qputenv("XDG_DATA_HOME", (scratch + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (scratch + QStringLiteral("/cache")).toUtf8());
}

} // namespace

BENCHMARK(slideFrame)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    EngineArguments arguments(argc, argv);
    prepareFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WebEngineStartup::prepare();
    QApplication application(arguments.count(), arguments.values());
    benchmark::Initialize(&arguments.count(), arguments.values());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
