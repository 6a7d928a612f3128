// What a window with a page in its browser column costs the processor while
// something moves: the empty chat's cycling ideas beside a still page (and
// alone, the anchor), and a game drawing every display frame in the column
// (and in a bare web view of the same size, the floor of the engine itself).
// Each case runs the event loop for a fixed wall period and reports the
// share of a core this process spent (all its threads) and the share the
// engine's own processes spent (the page's renderer among them).

#include "WidgetBenchmark.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserLiveHost.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/BrowserPreviewOverlayView.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Bridges/EngineArguments.h"
#include "Views/Bridges/WebEngineFirstProfile.h"
#include "Views/Decorations/MorphingIdeas.h"

#include "LoopbackHttpServer.h"
#include "ProcessFigures.h"
#include "RunTask.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using namespace vosk;

constexpr QSize windowSize{1440, 900};
constexpr int columnWidth = 600;
// Five of the ideas' morphs and the holds between them.
constexpr int measuredMilliseconds = 12'000;
// The page's first frames and the ideas' first drawings stay out of it.
constexpr int settleMilliseconds = 3'000;

const QByteArray stillPage = QByteArrayLiteral(
    "<!doctype html><html><head><title>Garden</title><style>body{font:16px sans-serif;margin:0}"
    "section{height:240px;margin:12px;border-radius:12px;background:linear-gradient(#8ac,#4a8)}</style></head>"
    "<body><h1>Garden</h1><section></section><section></section><p>Roses and tulips.</p></body></html>");

// A canvas game's loop: the whole canvas drawn anew on every animation frame.
const QByteArray gamePage = QByteArrayLiteral(
    "<!doctype html><html><head><title>Orbits</title><style>html,body{margin:0;overflow:hidden}</style></head>"
    "<body><canvas id=stage></canvas><script>"
    "const stage=document.getElementById('stage');const pen=stage.getContext('2d');let tick=0;"
    "function frame(){stage.width=innerWidth;stage.height=innerHeight;tick++;"
    "pen.fillStyle='#1d2b44';pen.fillRect(0,0,stage.width,stage.height);"
    "for(let i=0;i<60;i++){pen.fillStyle='hsl('+((i*11+tick)%360)+',70%,55%)';pen.beginPath();"
    "pen.arc(stage.width/2+stage.width*0.4*Math.sin(tick/40+i),stage.height/2+stage.height*0.4*Math.cos(tick/53+i*2),"
    "18,0,2*Math.PI);pen.fill();}"
    "pen.fillStyle='#fff';pen.font='24px sans-serif';pen.fillText('Score '+tick,20,40);"
    "requestAnimationFrame(frame);}requestAnimationFrame(frame);"
    "setInterval(()=>{document.title='frames '+tick;},250);</script></body></html>");

// The frames the game has drawn, as its title tells; none before it tells.
std::optional<double> gameFrames(const QString& title)
{
    bool isNumber = false;
    const double frames = title.section(QLatin1Char(' '), 1).toDouble(&isNumber);
    return isNumber ? std::optional(frames) : std::nullopt;
}

// The loopback site the column shows.
struct Site {
    Site()
    {
        serve(QStringLiteral("/"), stillPage);
        serve(QStringLiteral("/game"), gamePage);
    }

    void serve(const QString& path, const QByteArray& body)
    {
        server.route("GET", path,
            [body](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->respond(200, body, {{"Content-Type", "text/html"}});
            });
    }

    testsupport::LoopbackHttpServer server;
};

// A window: the chat's side on the left, the browser column on the right,
// its panel holding the live page when there is one.
struct ColumnWindow {
    explicit ColumnWindow(bool showsIdeas)
    {
        window.resize(windowSize);
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        chat = new QWidget;
        chat->setAutoFillBackground(true);
        row->addWidget(chat, 1);
        column = new QWidget;
        column->setFixedWidth(columnWidth);
        row->addWidget(column);
        if (showsIdeas) {
            auto* ideas = new MorphingIdeas(FrameTicker::shared(), FrameTicker::shared().now(), chat);
            ideas->setGeometry(0, 0, windowSize.width() - columnWidth, windowSize.height());
        }
    }

    void showPage(const QUrl& address)
    {
        page = BrowserPages::make(engines, WebPageViewport::desktop, false);
        panel = new BrowserPreviewOverlayView(page.get(), &annotation, false, false, 0, 100, column);
        panel->setGeometry(0, 0, columnWidth, windowSize.height());
        panel->show();
        auto* host = new BrowserLiveHost;
        panel->setLiveView(host);
        host->setSession(page.get(), panel->hostToken());
        WebPageSession* shown = page.get();
        testsupport::runTask(shown->navigation().awaitLoad([shown, address] { shown->startLoad(address); }));
    }

    // The window hides before it goes, so the page leaves its host while
    // the panel is whole.
    ~ColumnWindow()
    {
        window.hide();
        QCoreApplication::processEvents();
        delete panel;
    }

    QtWebPageEngineFactory engines;
    std::unique_ptr<WebPageSession> page;
    BrowserAnnotation annotation;
    QWidget window;
    QWidget* chat = nullptr;
    QWidget* column = nullptr;
    BrowserPreviewOverlayView* panel = nullptr;
};

// The CPU seconds of the engine's processes below this one, those alive now.
double engineProcessSeconds()
{
    long ticks = 0;
    for (const qint64 pid : processfigures::descendantsOf(getpid()))
        ticks += processfigures::cpuTicks(pid).value_or(0);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// Lets the window run for the measured period and reports both shares, and
// the game's frames a second where it reads them.
void measureShares(benchmark::State& state, const std::function<QString()>& gameTitle = {})
{
    widgetbench::runEventLoop(settleMilliseconds);
    const double ownBefore = widgetbench::processSeconds();
    const double engineBefore = engineProcessSeconds();
    const std::optional<double> framesBefore = gameTitle ? gameFrames(gameTitle()) : std::nullopt;
    const auto started = std::chrono::steady_clock::now();
    widgetbench::runEventLoop(measuredMilliseconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::optional<double> framesAfter = gameTitle ? gameFrames(gameTitle()) : std::nullopt;
    if (framesBefore && framesAfter)
        state.counters["gameFramesPerSecond"] = (*framesAfter - *framesBefore) / wall;
    state.counters["main_percent"] = 100 * (widgetbench::processSeconds() - ownBefore) / wall;
    state.counters["engine_percent"] = 100 * (engineProcessSeconds() - engineBefore) / wall;
}

void ideasWithoutPage(benchmark::State& state)
{
    for (auto _ : state) {
        ColumnWindow window(true);
        window.window.show();
        measureShares(state);
    }
}

void ideasBesidePage(benchmark::State& state)
{
    Site site;
    for (auto _ : state) {
        ColumnWindow window(true);
        window.window.show();
        window.showPage(site.server.url());
        measureShares(state);
    }
}

void gameInColumn(benchmark::State& state)
{
    Site site;
    for (auto _ : state) {
        ColumnWindow window(false);
        window.window.show();
        window.showPage(site.server.url().resolved(QUrl(QStringLiteral("/game"))));
        measureShares(state, [&window] { return window.page->engine().title(); });
    }
}

// The floor: the same game in a bare web view the size of the column, in a
// window of its own, nothing of the app's around it.
void gameInBareView(benchmark::State& state)
{
    Site site;
    for (auto _ : state) {
        WebEngineFirstProfile::prepare();
        QWebEngineView view;
        view.resize(columnWidth, windowSize.height());
        view.show();
        QEventLoop loaded;
        QObject::connect(&view, &QWebEngineView::loadFinished, &loaded, &QEventLoop::quit);
        view.setUrl(site.server.url().resolved(QUrl(QStringLiteral("/game"))));
        loaded.exec();
        measureShares(state, [&view] { return view.title(); });
    }
}

void prepareFolders(const QString& scratch)
{
    // Nothing of the person's own browser profile is read or written.
    qputenv("XDG_DATA_HOME", (scratch + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (scratch + QStringLiteral("/cache")).toUtf8());
}

} // namespace

BENCHMARK(ideasWithoutPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(ideasBesidePage)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(gameInColumn)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(gameInBareView)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    EngineArguments arguments(argc, argv);
    // Removed once the benchmarks ran.
    const QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tarnwick-column-cpu-bench-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    prepareFolders(scratch.path());
    WebEngineStartup::prepare();
    return widgetbench::run(arguments.count(), arguments.values());
}
