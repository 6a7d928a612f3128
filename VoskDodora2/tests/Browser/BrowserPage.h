#pragma once

#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserWebPage.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "Views/Bridges/EngineProfileShare.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <memory>

namespace vosk::testing {

// A browser page on the real web engine for one test, with the loopback
// server its fixture pages come from.
struct BrowserPage {
    explicit BrowserPage(WebPageViewport viewport = WebPageViewport::desktop, bool landscape = false)
        : BrowserPage(duzudevi::WebAddressPolicy::publicOnly(), viewport, landscape)
    {
    }

    // Whose held requests go where the policy allows.
    explicit BrowserPage(duzudevi::WebAddressPolicy addresses, WebPageViewport viewport = WebPageViewport::desktop,
        bool landscape = false)
    {
        auto made = std::make_unique<QtWebPageEngine>(std::move(addresses));
        engine = made.get();
        session = std::make_unique<WebPageSession>(std::move(made), viewport, landscape);
        // As a page's first load waits: a test's own HTML may then fetch at once.
        auto answered = std::make_shared<bool>(false);
        EngineProfileShare::whenAnswered(*engine->page(), [answered] { *answered = true; });
        testsupport::waitUntil([answered] { return *answered; });
    }

    // Serves `html` at `path`.
    void serve(const QString& path, const QByteArray& html)
    {
        server.route("GET", path, [html](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, html, {{"Content-Type", "text/html; charset=utf-8"}});
        });
    }

    // Loads the address and waits for the load's end; throws its failure.
    void open(const QUrl& url)
    {
        WebPageSession* page = session.get();
        testsupport::runTask(page->navigation().awaitLoad([page, url] { page->startLoad(url); }));
    }

    QVariant evaluate(const QString& body, const QVariantMap& arguments = {},
        WebPageWorld world = WebPageWorld::isolated)
    {
        return testsupport::runTask(session->evaluate(body, arguments, world));
    }

    testsupport::LoopbackHttpServer server;
    QtWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
};

} // namespace vosk::testing
