// What a page is refused whoever uses it: untrusted certificates and
// permissions.

#include "BrowserPage.h"

#include "Core/Browser/WebPageFailure.h"

#include "SelfSignedCertificate.h"

#include <QSslServer>

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

// Puts a page in front of something it must be refused and reads the refusal where it shows. The
// certificate test looks at the failure's message, the server's request log and the page's title,
// while the permission test looks at the answer the page's own script receives.
TEST(WebPageRefusals, AnUntrustedCertificateEndsTheLoad)
{
    const testsupport::SelfSignedCertificate certificate
        = testsupport::SelfSignedCertificate::make(QStringLiteral("127.0.0.1"), {}, {QStringLiteral("127.0.0.1")});
    // Where no certificate can be made, the test is skipped with the reason and does not fail.
    if (!certificate.unavailableReason.isEmpty())
        GTEST_SKIP() << certificate.unavailableReason.toStdString();
    auto listener = std::make_unique<QSslServer>();
    // Has to come before the move below, which hands the listener over to the server and leaves
    // this pointer null.
    listener->setSslConfiguration(certificate.serverConfiguration());
    testsupport::LoopbackHttpServer secure(std::move(listener));
    secure.route("GET", QStringLiteral("/"),
        [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, "<title>Secret</title>", {{"Content-Type", "text/html"}});
        });
    BrowserPage page;

    try {
        page.open(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(secure.port())));
        FAIL() << "the page loaded";
    } catch (const WebPageFailure& failure) {
        EXPECT_TRUE(failure.message().startsWith(u"The page failed to load: the server's certificate is not trusted"))
            << failure.message().toStdString();
    }
    // The load ends during the TLS handshake, so no HTTP request reaches the route.
    EXPECT_TRUE(secure.requests(QStringLiteral("/")).isEmpty());
    EXPECT_NE(page.session->title(), "Secret");
}

TEST(WebPageRefusals, APagesPermissionRequestsAreDenied)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Asks</title>");
    page.open(page.server.url());

    // Each callback resolves the promise, so the script returns either way; an error other than a
    // denial gives 'failed' and fails the test.
    const QVariant answer = page.evaluate(QStringLiteral(
        "return await new Promise((resolve) => navigator.geolocation.getCurrentPosition("
        "() => resolve('allowed'), (error) => resolve(error.code === error.PERMISSION_DENIED ? 'denied' : 'failed')));"),
        {}, WebPageWorld::main);

    EXPECT_EQ(answer, QVariant(QStringLiteral("denied")));
}
