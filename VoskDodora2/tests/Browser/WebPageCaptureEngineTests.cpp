// Hidden captures of loopback pages on the real web engine.

#include "Core/Browser/WebPageCapture.h"

#include "Core/Browser/WebPageSession.h"
#include "Foundation/CancellableSleep.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Makes the pages of the capture as the application does, and keeps a weak
// hold on each to see it go.
struct RecordingPages {
    std::unique_ptr<WebPageSession> make(WebPageViewport viewport, bool landscape)
    {
        std::unique_ptr<WebPageSession> page = BrowserPages::make(engines, viewport, landscape);
        made.emplace_back(page.get());
        return page;
    }

    QtWebPageEngineFactory engines;
    std::vector<QPointer<WebPageSession>> made;
};

const QByteArray captureShopPage = R"(<!doctype html>
<html><head><title>Corner shop</title>
<style>body { margin: 0; background: #fafafa; } h1 { color: #204080; }</style></head>
<body><h1>Fresh bread</h1>
<script>
console.log("page ready");
console.error("cart failed to load");
setTimeout(() => { throw new Error("basket is undefined"); }, 0);
</script></body></html>)";

// The capture's limits are the product's, for a person's computer. Here the
// engine's first start in a sanitized build on a loaded machine may alone
// take longer than the load limit, so each limit is stretched until it only
// guards against a hang.
QCoro::Task<> sleepThroughAStretchedLimit(std::chrono::milliseconds limit, duzudevi::CancellationToken cancellation)
{
    return duzudevi::sleepFor(limit * (testsupport::hangLimit / WebPageCapture::loadLimit), std::move(cancellation));
}

// The engine's renderer processes under this program. They keep the command
// line of the sandboxed zygote that forks them, so they are told apart by
// their place: the zygote lives in a process namespace of its own and starts
// each renderer as the first process of a further namespace inside it.
int rendererProcessesOfThisProgram()
{
    QHash<qint64, qint64> parents;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (name) state ppid ...
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid.toLongLong(), fields[1].toLongLong());
    }
    const auto descendsFromThisProgram = [&parents](qint64 pid) {
        for (int depth = 0; depth < 16 && pid > 1; ++depth) {
            pid = parents.value(pid, 0);
            if (pid == getpid())
                return true;
        }
        return false;
    };
    const auto startsANamespaceInsideTheZygotes = [](qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("NSpid:")) {
                const QList<QByteArray> ids = line.mid(6).simplified().split(' ');
                return ids.size() >= 3 && ids.last() == "1";
            }
        }
        return false;
    };
    int renderers = 0;
    for (auto process = parents.constBegin(); process != parents.constEnd(); ++process) {
        if (descendsFromThisProgram(process.key()) && startsANamespaceInsideTheZygotes(process.key()))
            ++renderers;
    }
    return renderers;
}

} // namespace

TEST(WebPageCaptureOnTheEngine, CapturesALoopbackPageWithItsTitleAndConsoleAndLeavesNoPageOrRenderer)
{
    testsupport::LoopbackHttpServer server;
    server.route("GET", QStringLiteral("/shop"),
                 [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                     responder->respond(200, captureShopPage, {{"Content-Type", "text/html; charset=utf-8"}});
                 });
    RecordingPages pages;
    WebPageCapture capture(
        [&pages](WebPageViewport viewport, bool landscape) { return pages.make(viewport, landscape); },
        sleepThroughAStretchedLimit);
    const QUrl address = server.url(QStringLiteral("/shop"));

    // Sampled while the capture runs, so the count below is known to see the
    // capture's own renderer.
    int mostRenderers = 0;
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout,
                     [&mostRenderers] { mostRenderers = std::max(mostRenderers, rendererProcessesOfThisProgram()); });
    sampling.start(20);
    const WebPageCapture::Rendering rendering = testsupport::runTask(
        capture.capture(WebPageCapture::Request{address, false, WebPageViewport::desktop, std::nullopt}));
    sampling.stop();

    EXPECT_EQ(rendering.title, "Corner shop");
    EXPECT_EQ(rendering.url, address.toString());
    EXPECT_EQ(rendering.pageSize, QSize(1280, 800));
    EXPECT_EQ(rendering.mode, WebPageMode::full);
    EXPECT_FALSE(rendering.isBlank);
    EXPECT_TRUE(rendering.console.contains(QStringLiteral("cart failed to load")));
    EXPECT_TRUE(rendering.console.contains(QStringLiteral("basket is undefined")));
    EXPECT_TRUE(rendering.console.contains(QStringLiteral("page ready")));
    QByteArray jpeg = rendering.image;
    QBuffer buffer(&jpeg);
    EXPECT_EQ(QImageReader(&buffer, "jpeg").read().size(), QSize(2560, 1600));

    ASSERT_EQ(pages.made.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pages.made[0].isNull());
    EXPECT_GE(mostRenderers, 1);
    EXPECT_TRUE(testsupport::waitUntil([] { return rendererProcessesOfThisProgram() == 0; }))
        << rendererProcessesOfThisProgram() << " renderer processes are left";
}
