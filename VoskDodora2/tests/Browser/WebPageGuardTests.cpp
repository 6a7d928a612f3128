// What a page the agent holds may reach.

#include "BrowserPage.h"

#include "Core/Browser/WebPageFailure.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

TEST(WebPageGuard, AHeldPublicPageCannotReachThisComputerButAFreeOneCan)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        BrowserPage page;
        page.server.route("GET", QStringLiteral("/pixel.png"),
            [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->respond(404, "");
            });
        if (held)
            page.session->setHeldByAgent(true);
        const QByteArray html = "<img src='" + page.server.url(QStringLiteral("/pixel.png")).toEncoded()
            + "' onerror=\"document.title = 'done'\" onload=\"document.title = 'done'\">";

        page.engine->page()->setHtml(QString::fromUtf8(html), QUrl(QStringLiteral("https://example.com/")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->page()->title() == u"done"; }));

        EXPECT_EQ(page.server.requests(QStringLiteral("/pixel.png")).isEmpty(), held);
    }
}

TEST(WebPageGuard, AHeldPageIsNotRedirectedToAPrivateHost)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<a id='away' href='/away'>away</a>");
    page.server.route("GET", QStringLiteral("/away"),
        [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(302, "", {{"Location", "http://10.255.255.1/admin"}});
        });
    page.open(page.server.url());
    page.session->setHeldByAgent(true);

    try {
        page.open(page.server.url(QStringLiteral("/away")));
        FAIL() << "the redirect was followed";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.message().toStdString(), "The page failed to load: the browser refused a local or private network "
                                     "address while the agent uses the page.");
    }
}
