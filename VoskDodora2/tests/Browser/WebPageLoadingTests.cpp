// Pages on the real web engine: loads, failures and the identity they show.

#include "BrowserPage.h"

#include "ClosedLoopbackPort.h"

#include "Core/Browser/WebPageFailure.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

// Drives a BrowserPage against loopback addresses and checks what comes of it from both ends: what
// the session reports once open() returns, and what the fixture server recorded of the request.
// Scripts evaluated in the main world add what the page's own code would see. A load that fails
// leaves open() as a WebPageFailure, so the last test expects the exception and not a return
// value.
TEST(WebPageLoading, ALoopbackPageLoadsAndShowsTheSessionsUserAgent)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<html><head><title>Fixture page</title></head><body>Hello</body></html>");

    page.open(page.server.url());

    EXPECT_EQ(page.session->title(), "Fixture page");
    EXPECT_EQ(page.session->url(), page.server.url());
    EXPECT_FALSE(page.session->isLoadingPage());
    EXPECT_DOUBLE_EQ(page.session->loadProgress(), 1.0);
    const QList<testsupport::HttpRequest> requests = page.server.requests(QStringLiteral("/"));
    // Stops the test when the server saw no request, because first() must not be called on an
    // empty list.
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(QString::fromUtf8(requests.first().header("user-agent")), WebPageSession::desktopUserAgent);
    // The header and navigator.userAgent are separate ways to read the identity, so both have to
    // agree.
    EXPECT_EQ(page.evaluate(QStringLiteral("return navigator.userAgent;"), {}, WebPageWorld::main),
        QVariant(WebPageSession::desktopUserAgent));
}

TEST(WebPageLoading, APhonePageAsksWithThePhoneUserAgentAndIsLaidOutAtPhoneSize)
{
    BrowserPage page(WebPageViewport::phone);
    page.serve(QStringLiteral("/"), "<title>Phone</title>");

    page.open(page.server.url());

    const QByteArray agent = page.server.requests(QStringLiteral("/")).first().header("user-agent");
    EXPECT_TRUE(agent.endsWith("Mobile/15E148 Safari/604.1")) << agent.toStdString();
    EXPECT_EQ(page.evaluate(QStringLiteral("return [innerWidth, innerHeight];"), {}, WebPageWorld::main),
        QVariant(QVariantList{393, 852}));
}

TEST(WebPageLoading, AFailedLoadSaysWhyInASentence)
{
    BrowserPage page;
    const testsupport::ClosedLoopbackPort closed;
    try {
        page.open(closed.address(QStringLiteral("http"), QStringLiteral("/")));
        // Reached only when open() returns normally.
        FAIL() << "the load did not fail";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.kind(), WebPageFailure::Kind::loadFailed);
        EXPECT_EQ(failure.message(), "The page failed to load: the server refused the connection.");
    }
}
