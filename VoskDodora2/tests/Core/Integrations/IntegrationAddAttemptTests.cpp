/*
 * Checks what is reported to analytics while an integration is being added: the events for start,
 * success and failure, their properties, and the codes that errors are turned into. An attempt
 * carries its start time and first properties; the later events add their own to these and measure
 * the latency up to a time passed in, so fixed dates give exact numbers. A recording client
 * collects the events for comparison. The last test sets up chats and a project, and has to run
 * the event loop before its events arrive.
 */
#include "Core/Integrations/IntegrationAddAttempt.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/IntegrationFailureReason.h"
#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/HttpError.h"
#include "MCP/IntegrationErrorDetail.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"
#include "MCP/MCPError.h"
#include "Integrations/HTTPRequestError.h"
#include "Integrations/OpenAPIReadError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vosk;
using duzudevi::Date;
using duzudevi::Integration;
using duzudevi::IntegrationKind;
using duzudevi::MCPAuth;
using duzudevi::MCPError;

namespace {

// A fixed moment that the tests add seconds to, so each expected latency depends on the difference
// alone and not on the clock.
const Date start = Date::fromSecondsSinceReference(800000000.0);

// The id, slug and name set here appear in none of the property maps expected below; an
// integration is described there by its kind, host, authentication or device.
Integration integrationOf(IntegrationKind kind)
{
    Integration integration;
    integration.id = QStringLiteral("id-1");
    integration.slug = QStringLiteral("weather");
    integration.name = QStringLiteral("Weather");
    integration.kind = std::move(kind);
    return integration;
}

// The default address is where the host "mcp.example.com" in the expected properties comes from.
Integration server(MCPAuth auth, const char* url = "https://mcp.example.com/mcp")
{
    return integrationOf(IntegrationKind::mcp({QUrl(url), std::move(auth)}));
}

duzudevi::MCPAuthChallenge challengeWithScopes()
{
    duzudevi::MCPAuthChallenge challenge;
    challenge.scopes = QStringList{QStringLiteral("repo")};
    return challenge;
}

} // namespace

TEST(IntegrationAddAttempt, AddingTheCalendarFromAnOfferSendsTheStartWithItsSource)
{
    // Has to be in place before the first attempt is made, since making one already sends the
    // start event.
    vosk::testing::ScopedRecordingAnalytics analytics;
    // The flag selects the source: true is reported as "offer", false as "tab".
    const IntegrationAddAttempt fromOffer = IntegrationAddAttempt::device(duzudevi::DeviceIntegrationKind::calendar, true, start);
    IntegrationAddAttempt::device(duzudevi::DeviceIntegrationKind::photos, false, start);

    const auto started = analytics.client().events("integration_add_started");
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(started.size(), 2);
    const QVariantMap calendar{{"kind", "iphone"}, {"iphone", "calendar"}, {"source", "offer"}};
    EXPECT_EQ(started[0].properties, calendar);
    EXPECT_EQ(started[1].properties, (QVariantMap{{"kind", "iphone"}, {"iphone", "photos"}, {"source", "tab"}}));
    // The attempt keeps exactly the properties that were sent, so that the event for its success
    // or failure can repeat them.
    EXPECT_EQ(fromOffer.properties, calendar);
    EXPECT_EQ(fromOffer.started, start);
}

TEST(IntegrationAddAttempt, SuccessReportsTheIntegrationItsToolsAndTheWholeMillisecondsItTook)
{
    vosk::testing::ScopedRecordingAnalytics analytics;
    const IntegrationAddAttempt attempt{start, {{"kind", "mcp_server"}, {"source", "tab"}, {"credentials", "none"}}};
    // 1.4999 seconds are 1499.9 milliseconds and are reported as 1499: the fraction is cut off,
    // not rounded. Without a catalog the tool count is 0 and is still sent.
    IntegrationAddAttempt::succeeded(server(MCPAuth::none()), attempt, std::nullopt, start.addingSeconds(1.4999));
    duzudevi::IntegrationCatalog catalog;
    catalog.tools.resize(3);
    // This attempt has no properties of its own, so the event has no source, while the kind, host
    // and authentication can still be taken from the integration. Ending at the start gives a
    // latency of 0.
    IntegrationAddAttempt::succeeded(server(MCPAuth::none()), IntegrationAddAttempt{start, {}}, catalog, start);

    const auto added = analytics.client().events("integration_added");
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0].properties, (QVariantMap{{"kind", "mcp_server"}, {"host", "mcp.example.com"}, {"auth", "none"},
                                                {"source", "tab"}, {"tool_count", qint64(0)}, {"latency_ms", qint64(1499)}}));
    EXPECT_EQ(added[1].properties.value("tool_count"), qint64(3));
    EXPECT_FALSE(added[1].properties.contains("source"));
    EXPECT_EQ(added[1].properties.value("latency_ms"), qint64(0));
}

TEST(IntegrationAddAttempt, FailureCarriesTheStartTheReasonAndADetailOnlyWhenThereIsOne)
{
    vosk::testing::ScopedRecordingAnalytics analytics;
    // The attempt already holds a reason, to show that the reason of the failure replaces it when
    // the two sets of properties are merged.
    const IntegrationAddAttempt attempt{start, {{"kind", "http_api"}, {"reason", "stale"}}};
    const MCPError invalidParams = MCPError::rpc(-32602, "Invalid params", std::nullopt);
    IntegrationAddAttempt::failed(attempt, IntegrationFailureReason::reason(invalidParams, false),
                                  duzudevi::integrationErrorDetail(invalidParams), start.addingSeconds(0.25));
    // Without a detail the "error" key is left out altogether, not sent empty.
    IntegrationAddAttempt::failed(attempt, "cancelled", std::nullopt, start);

    const auto failed = analytics.client().events("integration_add_failed");
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0].properties, (QVariantMap{{"kind", "http_api"}, {"reason", "rpc_error"},
                                                 {"error", "MCPError.rpc(-32602)"}, {"latency_ms", qint64(250)}}));
    EXPECT_EQ(failed[1].properties, (QVariantMap{{"kind", "http_api"}, {"reason", "cancelled"}, {"latency_ms", qint64(0)}}));
    EXPECT_EQ(IntegrationAddAttempt::reasonProperties("network", "URLError(3)"),
              (QVariantMap{{"reason", "network"}, {"error", "URLError(3)"}}));
}

TEST(IntegrationAnalytics, PropertiesNameTheKindHostAndAuthentication)
{
    const duzudevi::MCPOAuthConfiguration oauth;
    duzudevi::HTTPAPI api{QUrl("https://api.example.org/v1"), MCPAuth::headers({"Authorization"}), std::nullopt};
    // A server or web API counts as "api_key" when it has exactly one header and its name is
    // spelled "Authorization". A lower-case spelling, a second header or an empty list all give
    // "headers". An address such as "urn:x" has no host, so that key is absent, and a device
    // reports neither host nor authentication.
    const struct {
        const char* what;
        Integration integration;
        QVariantMap properties;
    } cases[] = {
        {"one Authorization header", server(MCPAuth::headers({"Authorization"})),
         {{"kind", "mcp_server"}, {"host", "mcp.example.com"}, {"auth", "api_key"}}},
        {"a lower-case header", server(MCPAuth::headers({"authorization"})),
         {{"kind", "mcp_server"}, {"host", "mcp.example.com"}, {"auth", "headers"}}},
        {"a second header", server(MCPAuth::headers({"Authorization", "X-Team"})),
         {{"kind", "mcp_server"}, {"host", "mcp.example.com"}, {"auth", "headers"}}},
        {"no header names", server(MCPAuth::headers({})),
         {{"kind", "mcp_server"}, {"host", "mcp.example.com"}, {"auth", "headers"}}},
        {"oauth", server(MCPAuth::oauth(oauth)), {{"kind", "mcp_server"}, {"host", "mcp.example.com"}, {"auth", "oauth"}}},
        {"an address without a host", server(MCPAuth::none(), "urn:x"), {{"kind", "mcp_server"}, {"auth", "none"}}},
        {"a web API", integrationOf(IntegrationKind::http(api)),
         {{"kind", "http_api"}, {"host", "api.example.org"}, {"auth", "api_key"}}},
        {"a device", integrationOf(IntegrationKind::device(duzudevi::DeviceIntegrationKind::maps)),
         {{"kind", "iphone"}, {"iphone", "maps"}}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(IntegrationAnalytics::analyticsProperties(item.integration), item.properties) << item.what;
}

TEST(IntegrationFailureReason, ReasonCodesAndDetailsOfEachFamily)
{
    // The reason depends on the kind of error and not just on the number in its detail: an idle
    // time-out and a stopped exchange both give URLError(5), but one is "timed_out" and the other
    // "cancelled". The transport numbers are Qt's own, 1 for a refused connection and 4 for a
    // time-out. For a document, 401 and 403 count as refused access, while 500 is
    // "document_unreadable" even when a key is used.
    const struct {
        const char* what;
        // Throws the error instead of returning it, so that errors of unrelated types fit one
        // table and reach the checks as a std::exception reference.
        std::function<void()> raise;
        // Tells whether the integration signs in with a key. The same refusal is "key_refused"
        // with one and "needs_sign_in" without.
        bool usesKey;
        QString reason;
        // Names the error's type and at most a numeric code. Free text given to the error is not
        // in it: invalidResponse("secret text") is expected as "MCPError.invalidResponse".
        QString detail;
    } cases[] = {
        {"cancelled", [] { throw duzudevi::CancelledError(); }, false, "cancelled", "CancellationError"},
        {"invalid url", [] { throw MCPError::invalidURL("http://x"); }, false, "invalid_address", "MCPError.invalidURL"},
        {"refused sign-in", [] { throw MCPError::unauthorized(std::nullopt); }, false, "needs_sign_in", "MCPError.unauthorized"},
        {"refused key", [] { throw MCPError::unauthorized(std::nullopt); }, true, "key_refused", "MCPError.unauthorized"},
        {"scope with a key", [] { throw MCPError::insufficientScope(challengeWithScopes()); }, true, "key_refused",
         "MCPError.insufficientScope"},
        {"scope signed in", [] { throw MCPError::insufficientScope(challengeWithScopes()); }, false, "needs_sign_in",
         "MCPError.insufficientScope"},
        {"http", [] { throw MCPError::http(502, QString("Bad gateway")); }, false, "http_error", "MCPError.http(502)"},
        {"rpc", [] { throw MCPError::rpc(-32602, "no", std::nullopt); }, false, "rpc_error", "MCPError.rpc(-32602)"},
        {"versions", [] { throw MCPError::unsupportedVersions({"2020-01-01"}); }, false, "unsupported_version",
         "MCPError.unsupportedVersions"},
        {"invalid response", [] { throw MCPError::invalidResponse("secret text"); }, false, "invalid_response",
         "MCPError.invalidResponse"},
        {"timed out", [] { throw MCPError::timedOut("The server sent nothing for 5 minutes."); }, false, "timed_out",
         "MCPError.timedOut"},
        {"mcp network", [] { throw MCPError::network("offline"); }, false, "network", "MCPError.network"},
        {"stream ended", [] { throw MCPError::streamEnded(); }, false, "stream_ended", "MCPError.streamEnded"},
        {"input required", [] { throw MCPError::inputRequired(); }, false, "input_required", "MCPError.inputRequired"},
        {"document 403 with a key", [] { throw duzudevi::HTTPRequestError::document(403); }, true, "key_refused",
         "RequestError.document(403)"},
        {"document 401 signed in", [] { throw duzudevi::HTTPRequestError::document(401); }, false, "needs_sign_in",
         "RequestError.document(401)"},
        {"document 500", [] { throw duzudevi::HTTPRequestError::document(500); }, true, "document_unreadable",
         "RequestError.document(500)"},
        {"outside base", [] { throw duzudevi::HTTPRequestError::outsideBase("/x", "https://a"); }, false,
         "invalid_arguments", "RequestError.outsideBase"},
        {"bad argument", [] { throw duzudevi::HTTPRequestError::badArgument("the text"); }, false, "invalid_arguments",
         "RequestError.badArgument"},
        {"not JSON", [] { throw duzudevi::OpenAPIReadError(duzudevi::OpenAPIReadError::Kind::notJSON); }, false,
         "document_invalid", "ReadError.notJSON"},
        {"idle time-out", [] { throw duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::idleTimeout); }, false,
         "timed_out", "URLError(5)"},
        {"network time-out", [] { throw duzudevi::HttpError::transport(QNetworkReply::TimeoutError, "slow"); }, false,
         "timed_out", "URLError(4)"},
        {"refused connection", [] { throw duzudevi::HttpError::transport(QNetworkReply::ConnectionRefusedError, "no"); },
         false, "network", "URLError(1)"},
        {"a stopped exchange", [] { throw duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::cancelled); }, false,
         "cancelled", "URLError(5)"},
        {"key not saved", [] { throw vosk::IntegrationConnectError::keyNotSaved(); }, true, "key_not_saved",
         "key_not_saved"},
        {"already added", [] { throw vosk::IntegrationConnectError::alreadyAdded("Shop"); }, false, "already_added",
         "already_added"},
        {"anything else", [] { throw std::runtime_error("a message"); }, false, "other", "std::exception"},
    };
    for (const auto& item : cases) {
        try {
            item.raise();
            // Reached when the function returns without throwing; otherwise such a case would pass
            // unchecked.
            ADD_FAILURE() << item.what;
        } catch (const std::exception& error) {
            // Catching by reference keeps the error's real type, which both functions need to tell
            // the cases apart. Every error in the table must therefore derive from std::exception,
            // or it would get past this handler.
            EXPECT_EQ(IntegrationFailureReason::reason(error, item.usesKey), item.reason) << item.what;
            EXPECT_EQ(duzudevi::integrationErrorDetail(error), item.detail) << item.what;
        }
    }
}

namespace {

// A projects manager of the test's own with one project, which the chat
// lookup reads.
class CaptureForChatTest : public ::testing::Test {
protected:
    CaptureForChatTest()
    {
        // The shared locations are replaced before the manager is built, so the manager and code
        // that asks for the shared ones work with the same object.
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        // The project is just a folder, made before the manager so that projectNamed("Shop") can
        // find it.
        environment.temp.makeFolder("app/UserProjects/Shop");
        manager = std::make_unique<duzudevi::ProjectsManager>(false, duzudevi::StoreContext{locations, sessions.chats()});
        ChatLookup::setProjectsManager(manager.get());
    }
    // Undoes the setup in reverse. ChatLookup was given a raw pointer, so it has to be cleared
    // before the manager is destroyed.
    ~CaptureForChatTest() override
    {
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    tests::ScopedProjectsEnvironment environment;
    // Must stay below the environment, whose temporary folder its initialiser uses. The order also
    // means that the sessions are destroyed before the environment.
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    // Declared after the sessions and locations it is built from; the destructor resets it while
    // both are still alive.
    std::unique_ptr<duzudevi::ProjectsManager> manager;
    vosk::testing::ScopedRecordingAnalytics analytics;
};

} // namespace

TEST_F(CaptureForChatTest, AnEventForAChatNamesTheChatAndItsProjectFromTheEventLoop)
{
    const std::shared_ptr<duzudevi::ProjectModel> shop = manager->projectNamed(QStringLiteral("Shop"));
    ASSERT_TRUE(shop);
    // One chat belongs to the project and the next to none, so the events can show which
    // properties the project adds.
    const QString shopChat = sessions.chats().createThread(shop->id(), "Chat")->id();
    const QString loneChat = sessions.chats().createThread(std::nullopt, "Chat")->id();

    // The same event is sent for no chat, a chat without a project and a chat in a project. The
    // checks below rely on the events arriving in this order.
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationAdded, {{"kind", "mcp_server"}}, std::nullopt);
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationAdded, {{"kind", "mcp_server"}}, loneChat);
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationAdded, {{"kind", "mcp_server"}}, shopChat);
    EXPECT_TRUE(analytics.client().events().isEmpty()) << "sent from the event loop, not in the caller's turn";
    // Lets the waiting events go out; without this turn of the loop the list would still be empty.
    QCoreApplication::processEvents();

    const auto sent = analytics.client().events("integration_added");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].properties, (QVariantMap{{"kind", "mcp_server"}}));
    EXPECT_EQ(sent[1].properties, (QVariantMap{{"kind", "mcp_server"}, {"chat_id", loneChat}}));
    // The project's id and the flag "has_server_project_id" come together, and only for the chat
    // in a project. The flag is sent even when it is false.
    EXPECT_EQ(sent[2].properties, (QVariantMap{{"kind", "mcp_server"}, {"chat_id", shopChat}, {"project_id", shop->id()},
                                               {"has_server_project_id", false}}));
}
