// What a page the agent holds may reach.

#include "BrowserPage.h"

#include "Core/Browser/WebPageFailure.h"

#include "NameTableResolver.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

const QString refusal = QStringLiteral(
    "The page failed to load: the browser refused a local or private network address while the agent uses the page.");

// The engine takes every name under .test to this computer; the policy
// hears for each what a name server would answer.
duzudevi::WebAddressPolicy namesOfTheTests()
{
    return duzudevi::WebAddressPolicy{testsupport::nameTableResolver({
                                          {QStringLiteral("secret.test"), {QHostAddress(QStringLiteral("127.0.0.1"))}},
                                          {QStringLiteral("public.test"), {QHostAddress(QStringLiteral("93.184.216.34"))}},
                                      }),
        duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
}

// The page's fixture server under another name.
QUrl named(const QString& host, QUrl url)
{
    url.setHost(host);
    return url;
}

void serveSecret(BrowserPage& page)
{
    page.serve(QStringLiteral("/secret"), "<title>secret</title>");
}

// Who asked for the secret page, for the failure's message: a redirect
// followed and a request of some other page read apart by their headers.
std::string secretRequesters(const BrowserPage& page)
{
    std::string described;
    for (const testsupport::HttpRequest& request : page.server.requests(QStringLiteral("/secret"))) {
        for (const auto& [name, value] : request.headers) {
            if (name == "host" || name == "referer" || name.startsWith("sec-fetch") || name == "sec-purpose")
                described += name.toStdString() + ": " + value.toStdString() + "; ";
        }
        described += "| ";
    }
    return described;
}

} // namespace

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
        EXPECT_EQ(failure.message(), refusal);
    }
}

TEST(WebPageGuard, AHeldPublicPageReachesNoNameBoundToThisComputerThroughASubresourceOrAFrame)
{
    struct Case {
        const char* way;
        const char* element;
    };
    for (const Case& example : {
             Case{"subresource", "<img src='%1' onerror=\"document.title = 'done'\" onload=\"document.title = 'done'\">"},
             Case{"frame", "<iframe src='%1' onload=\"document.title = 'done'\"></iframe>"},
         }) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(example.way) + (held ? ", held" : ", free"));
            BrowserPage page(namesOfTheTests());
            serveSecret(page);
            if (held)
                page.session->setHeldByAgent(true);
            const QUrl secret = named(QStringLiteral("secret.test"), page.server.url(QStringLiteral("/secret")));
            const QString html = QString::fromUtf8(example.element).arg(QString::fromUtf8(secret.toEncoded()));

            page.engine->page()->setHtml(html, QUrl(QStringLiteral("http://example.com/")));
            ASSERT_TRUE(testsupport::waitUntil([&] { return page.engine->page()->title() == u"done"; }));

            EXPECT_EQ(page.server.requests(QStringLiteral("/secret")).isEmpty(), held) << secretRequesters(page);
        }
    }
}

TEST(WebPageGuard, AHeldPublicPageIsNotRedirectedToANameBoundToThisComputer)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        BrowserPage page(namesOfTheTests());
        serveSecret(page);
        page.serve(QStringLiteral("/"), "<title>start</title>");
        const QUrl secret = named(QStringLiteral("secret.test"), page.server.url(QStringLiteral("/secret")));
        page.server.route("GET", QStringLiteral("/away"),
            [secret](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                responder->respond(302, "", {{"Location", secret.toEncoded()}});
            });
        page.open(named(QStringLiteral("public.test"), page.server.url()));
        page.session->setHeldByAgent(held);

        const QUrl away = named(QStringLiteral("public.test"), page.server.url(QStringLiteral("/away")));
        try {
            page.open(away);
            EXPECT_FALSE(held) << "the redirect was followed";
        } catch (const WebPageFailure& failure) {
            EXPECT_TRUE(held) << failure.message().toStdString();
            EXPECT_EQ(failure.message(), refusal);
        }

        EXPECT_EQ(page.server.requests(QStringLiteral("/secret")).isEmpty(), held) << secretRequesters(page);
    }
}
