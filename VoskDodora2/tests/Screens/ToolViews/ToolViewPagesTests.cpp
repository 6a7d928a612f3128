/*
 * Loads pages through ToolViewPages from a loopback server and counts the resources/read calls
 * that reach it, which shows whether a load was answered from what was kept. The kept pages belong
 * to the ToolViewPages class and not to the fixture, so they outlast a test unless they are reset.
 */
#include "Screens/ToolViews/ToolViewPages.h"

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"

#include "FakeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::tool_view_pages_tests {
namespace {

using testsupport::FakeMcpServer;
using Json = nlohmann::json;

// A real store and a loopback MCP server that serves two resources: a page
// and a text.
class ToolViewPagesTest : public ::testing::Test {
protected:
    // The reset comes first: a page left by an earlier test under the same integration and address
    // would be returned without a call, and the counts would be off by one.
    ToolViewPagesTest()
    {
        ToolViewPages::resetForTesting();
        fake->onMethod(QStringLiteral("server/discover"),
                       [](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                           FakeMcpServer::answerJson(
                               *responder,
                               FakeMcpServer::result(*call.id, {{"supportedVersions", {"2026-07-28"}},
                                                                {"capabilities", {{"resources", Json::object()}}}}));
                       });
        // The html member is read at request time, so a test can change what the server would send
        // next.
        fake->onMethod(QStringLiteral("resources/read"),
                       [this](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                           const std::string uri = call.message["params"]["uri"];
                           const bool isPage = uri == "ui://notes/page.html";
                           Json item{{"uri", uri},
                                     {"mimeType", isPage ? "text/html;profile=mcp-app" : "text/plain"},
                                     {"text", isPage ? html.toStdString() : "plain"}};
                           // The inner braces make contents an array with item as its one element.
                           FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"contents", {item}}}));
                       });
        integration.id = QStringLiteral("id-notes");
        integration.slug = QStringLiteral("notes");
        integration.name = QStringLiteral("Notes");
        integration.kind = duzudevi::IntegrationKind::mcp({fake->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        duzudevi::IntegrationCatalog catalog;
        catalog.fetchedAt = duzudevi::Date::now();
        store.add(integration, catalog, std::nullopt);
        services = std::make_unique<IntegrationServices>(store, std::make_unique<duzudevi::HttpClient>(), DeviceToolRunner{});
    }

    // Runs before the members are destroyed, so no kept page is left for the tests that follow in
    // the same process.
    ~ToolViewPagesTest() override { ToolViewPages::resetForTesting(); }

    // Runs the load to its end and reduces it to the HTML. A nullopt means that the load ended
    // without a page, while a page with empty HTML would still give a value.
    std::optional<QString> loadedHTML(const QString& address)
    {
        const std::optional<duzudevi::MCPApps::Page> page =
            testsupport::runTask(ToolViewPages::load(services.get(), integration, address));
        return page ? std::optional<QString>(page->html) : std::nullopt;
    }

    // The order matters: the store needs the folder, and the trust needs the certificate of a
    // server that has started. The services are declared after the store and so are destroyed
    // before it.
    QTemporaryDir folder;
    std::unique_ptr<FakeMcpServer> fake = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust trust{fake->certificate()};
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations")))};
    duzudevi::Integration integration;
    std::unique_ptr<IntegrationServices> services;
    QString html = QStringLiteral("<!doctype html><p>first</p>");
};

} // namespace

TEST_F(ToolViewPagesTest, APageIsReadOnceAndKeptEvenWhenTheServersPageChanges)
{
    EXPECT_EQ(loadedHTML(QStringLiteral("ui://notes/page.html")), QStringLiteral("<!doctype html><p>first</p>"));
    // From here the server would send the second page. The next load still returns the first, and
    // the count stays at 1, so the server was not even asked.
    html = QStringLiteral("<!doctype html><p>second</p>");
    EXPECT_EQ(loadedHTML(QStringLiteral("ui://notes/page.html")), QStringLiteral("<!doctype html><p>first</p>"));
    EXPECT_EQ(fake->calls(QStringLiteral("resources/read")).size(), 1);
}

TEST_F(ToolViewPagesTest, AnAnswerWithoutAPageIsNotKept)
{
    // The server answers with text/plain, which does not count as a page. Both loads reach the
    // server, hence 2 calls where a kept page would leave 1.
    EXPECT_EQ(loadedHTML(QStringLiteral("ui://notes/text")), std::nullopt);
    EXPECT_EQ(loadedHTML(QStringLiteral("ui://notes/text")), std::nullopt);
    EXPECT_EQ(fake->calls(QStringLiteral("resources/read")).size(), 2);
}

} // namespace vosk::testing::tool_view_pages_tests
