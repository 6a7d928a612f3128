// Hidden captures of loopback pages on the real web engine.

#include "Core/Browser/WebPageCapture.h"

#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>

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

const QByteArray shopPage = R"(<!doctype html>
<html><head><title>Corner shop</title>
<style>body { margin: 0; background: #fafafa; } h1 { color: #204080; }</style></head>
<body><h1>Fresh bread</h1>
<script>
console.log("page ready");
console.error("cart failed to load");
setTimeout(() => { throw new Error("basket is undefined"); }, 0);
</script></body></html>)";

} // namespace

TEST(WebPageCaptureOnTheEngine, CapturesALoopbackPageWithItsTitleAndConsoleAndLeavesNoPage)
{
    testsupport::LoopbackHttpServer server;
    server.route("GET", QStringLiteral("/shop"),
                 [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                     responder->respond(200, shopPage, {{"Content-Type", "text/html; charset=utf-8"}});
                 });
    RecordingPages pages;
    WebPageCapture capture(
        [&pages](WebPageViewport viewport, bool landscape) { return pages.make(viewport, landscape); });
    const QUrl address = server.url(QStringLiteral("/shop"));

    const WebPageCapture::Rendering rendering = testsupport::runTask(
        capture.capture(WebPageCapture::Request{address, false, WebPageViewport::desktop, std::nullopt}));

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
}
