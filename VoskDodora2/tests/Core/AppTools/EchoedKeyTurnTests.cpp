// A web API and an MCP server that repeat, in their error answers, the key
// or header value they were sent: real turns through the shared runner and
// the app's tool manager, whose integration tools send the keychain's values
// to the loopback servers, and the fake model server as the provider. The
// model and the chat's files get the mask, never the key.

#include "Core/AppTools/AppToolManager.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Integrations/IntegrationSecretStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "Logging/SecretValues.h"
#include "ToolEngine/VidivToolManager.h"

#include "FakeMcpServer.h"
#include "FakeWebAPIServer.h"
#include "InMemoryKeychainBackend.h"
#include "SelfSignedCertificate.h"

#include "Core/AppTools/IntegrationCallFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QUuid>

namespace vosk::testing::echoed_key_turn_tests {
namespace {

using duzudevi::Json;
using duzudevi::SecretValues::mask;
using testsupport::FakeMcpServer;
using testsupport::HttpResponder;

// The servers' handlers look this header up as "x-api-key", which matches because HTTP header
// names ignore case. A new name here must also be given to those handlers and to the test's
// checks.
const QString keyHeader = QStringLiteral("X-Api-Key");

// A secret of this run alone, with characters that percent-encoding and
// JSON's escaping of "/" both change.
QString freshKey(const char* prefix)
{
    // For "sk-live" this gives "sk-live/<uuid>+echo". Percent-encoding turns the slash into %2F
    // and the plus into %2B, and JSON may write the slash as \/, so the three forms of one key are
    // three different byte strings. Without these two characters the forms would be equal and the
    // encoded cases would prove nothing.
    return QString::fromLatin1(prefix) + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral("+echo");
}

QByteArray jsonEscapedSlashes(const QByteArray& text)
{
    // QByteArray::replace changes the array it is called on, so it works on a copy and the
    // caller's key stays as it was.
    return QByteArray(text).replace("/", "\\/");
}

// The forms in which a server repeats a value it was sent.
QList<QByteArray> echoedForms(const QString& key)
{
    // These match what the fake servers below write: the key as sent, percent-encoded, and with
    // escaped slashes. A handler that repeats the key in a further form needs that form added
    // here, or the searches would miss it.
    return {key.toUtf8(), QUrl::toPercentEncoding(key), jsonEscapedSlashes(key.toUtf8())};
}

// The id is passed in fixed, not generated, because the keychain account of a header value is
// derived from it.
duzudevi::Integration integrationOf(const char* id, const char* slug, duzudevi::IntegrationKind kind)
{
    duzudevi::Integration integration;
    integration.id = QString::fromLatin1(id);
    integration.slug = QString::fromLatin1(slug);
    integration.name = integration.slug;
    integration.kind = std::move(kind);
    integration.addedAt = duzudevi::Date::now();
    return integration;
}

// A web API answering each path with an error that repeats the key in one
// form, and an MCP server whose one read-only tool does the same with its
// header value. Both keys are in the keychain, read only as the calls read
// them, as after a restart of the app.
class EchoedKeyTurnTest : public IntegrationCallFixture {
protected:
    // The order matters: the keychain is swapped and filled before any call can read it, and the
    // servers' handlers are in place before refreshCatalog talks to the MCP server. The shared
    // runner gets its tool manager last, once both integrations are in the store.
    void SetUp() override
    {
        // The keychain manager is shared by the whole process, so the backend it had is kept for
        // TearDown to put back.
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
        // The account is built from the same id and header name that the integration declares. If
        // the two differed, the call would find no value to send and the server would have nothing
        // to repeat.
        keychain->putItem(duzudevi::IntegrationSecretStore::service,
                          duzudevi::IntegrationSecretStore::headerAccount(billing.id, keyHeader), apiKey.toUtf8());
        keychain->putItem(duzudevi::IntegrationSecretStore::service,
                          duzudevi::IntegrationSecretStore::headerAccount(tickets.id, keyHeader), headerValue.toUtf8());
        echoKeyInWebAPIErrors();
        echoHeaderInMCPErrors();

        // The web API's catalog is written by hand with its one tool, "request". The MCP
        // integration is added without a catalog and gets "lookup" from the server's own
        // tools/list answer.
        duzudevi::CatalogTool request;
        request.name = QStringLiteral("request");
        duzudevi::IntegrationCatalog catalog;
        catalog.tools = {request};
        catalog.fetchedAt = duzudevi::Date::now();
        store.add(billing, catalog, std::nullopt);
        store.add(tickets, std::nullopt, std::nullopt);
        // This is a real exchange with the fake MCP server, run to its end here, so that the tool
        // is known before the turn asks for its name.
        testsupport::runTask(services->connections().refreshCatalog(tickets, &store));
        manager = AppToolManager::installInSharedRunner(
            std::make_shared<duzudevi::VidivToolManager>(environment.logger), services);
    }

    void TearDown() override
    {
        // An ASSERT that fails in mid-turn leaves the model running. The turn is paused and the
        // runner's traces are waited out first, so that no call is still using the manager or the
        // keychain when they are taken away.
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        duzudevi::AgentRunner::shared().configure(nullptr);
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    void echoKeyInWebAPIErrors()
    {
        struct Echo {
            const char* path;
            int status;
            std::function<QByteArray(const QByteArray& key)> body;
        };
        // Each entry pairs a status with a way of repeating the key. The paths carry the /v1 of
        // the integration's base URL, so the model's "/plain" arrives as "/v1/plain".
        const Echo echoes[] = {
            {"/v1/plain", 400, [](const QByteArray& key) { return "invalid key: " + key; }},
            {"/v1/refused", 403, [](const QByteArray& key) { return "key " + key + " may not read this"; }},
            {"/v1/encoded", 422, [](const QByteArray& key) { return "rejected: key=" + QUrl::toPercentEncoding(key); }},
            {"/v1/escaped", 500,
             [](const QByteArray& key) { return R"({"error":"bad key","key":")" + jsonEscapedSlashes(key) + "\"}"; }},
        };
        for (const Echo& echo : echoes) {
            // The handler runs after this function has returned, so it holds its own copy of the
            // entry. It repeats the header that arrived, not the fixture's apiKey, so a mask in
            // the outcome shows that the key really made the round trip.
            webAPI->route("GET", QString::fromLatin1(echo.path),
                          [echo](const testsupport::HttpRequest& sent, std::shared_ptr<HttpResponder> responder) {
                              responder->respond(echo.status, echo.body(sent.header("x-api-key")),
                                                 {{"Content-Type", "text/plain"}});
                          });
        }
    }

    void echoHeaderInMCPErrors()
    {
        // The server declares the tools capability, which in MCP is what tells a client that it
        // may ask for tools/list.
        mcpServer->onMethod(QStringLiteral("initialize"), [](const FakeMcpServer::Call& call,
                                                             std::shared_ptr<HttpResponder> responder) {
            const Json result = {{"protocolVersion", "2025-11-25"},
                                 {"serverInfo", {{"name", "tickets"}}},
                                 {"capabilities", {{"tools", Json::object()}}}};
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, result),
                                      {{QByteArrayLiteral("Mcp-Session-Id"), QByteArrayLiteral("session-1")}});
        });
        mcpServer->onMethod(QStringLiteral("tools/list"), [](const FakeMcpServer::Call& call,
                                                             std::shared_ptr<HttpResponder> responder) {
            const Json lookup = {{"name", "lookup"},
                                 {"inputSchema", {{"type", "object"}, {"properties", {{"form", {{"type", "string"}}}}}}},
                                 {"annotations", {{"readOnlyHint", true}}}};
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"tools", {lookup}}}));
        });
        mcpServer->onMethod(QStringLiteral("tools/call"), [](const FakeMcpServer::Call& call,
                                                             std::shared_ptr<HttpResponder> responder) {
            // The value comes from the HTTP request that carried the call, as an MCP call's own
            // parameters do not hold it.
            const QByteArray sent = call.http.header("x-api-key");
            const std::string form = call.params["arguments"].value("form", "");
            // The id goes into a body written by hand below, so it is taken as JSON text: a string
            // id keeps its quotes and a number stays bare.
            const QByteArray id = QByteArray::fromStdString(call.id->dump());
            if (form == "result") {
                // The tool's own failure: the HTTP status and the JSON-RPC answer are both
                // successful, and isError alone marks the outcome as an error.
                const Json content = {{{"type", "text"}, {"text", ("unknown key " + sent).toStdString()}}};
                FakeMcpServer::answerJson(*responder,
                                          FakeMcpServer::result(*call.id, {{"content", content}, {"isError", true}}));
            } else if (form == "error") {
                // Written by hand so that the escaped slashes reach the wire as they are. A client
                // that parses this body gets the plain key back, so masking the raw bytes for the
                // plain form alone would not be enough.
                responder->respond(200,
                                   R"({"jsonrpc":"2.0","id":)" + id + R"(,"error":{"code":-32000,"message":"bad key )"
                                       + jsonEscapedSlashes(sent) + "\"}}",
                                   {{"Content-Type", "application/json"}});
            } else {
                // The failure of the transport: an HTTP error with plain text, which is no
                // JSON-RPC message at all. The test's form "status" ends here, as would a call
                // without a form.
                responder->respond(500, "server failed for key=" + QUrl::toPercentEncoding(sent),
                                   {{"Content-Type", "text/plain"}});
            }
        });
    }

    // Every file of the chats' folder that holds one of the forms.
    QStringList chatFilesHolding(const QList<QByteArray>& forms) const
    {
        QStringList found;
        // Hidden files and subfolders are searched too, so a key left in a temporary or dot file
        // is found as well.
        QDirIterator files(chatsFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (std::any_of(forms.begin(), forms.end(), [&](const QByteArray& form) { return bytes.contains(form); }))
                found.append(file.fileName());
        }
        return found;
    }

    QByteArray savedHistory() const
    {
        // A file that is not there yet reads as empty, so the test can poll this while the history
        // is still being written.
        QFile file(chatsFolder() + "/" + chat->id() + "/history.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The provider transcripts the saved history keeps, decoded.
    QByteArray savedProviderTranscript() const
    {
        // The transcripts are Base64 inside the history, where a search for the key's bytes would
        // find nothing, so they are decoded and joined. Entries without a provider context add
        // nothing.
        QByteArray transcripts;
        for (const Json& entry : duzudevi::JsonText::parse(savedHistory())) {
            const auto context = entry.find("providerContext");
            if (context != entry.end() && context->contains("transcriptData"))
                transcripts += QByteArray::fromBase64(
                    QByteArray::fromStdString(context->at("transcriptData").get<std::string>()));
        }
        return transcripts;
    }

    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    // The servers are declared before the integrations because members are initialised in this
    // order and both integrations take their URLs from running servers.
    std::unique_ptr<testsupport::FakeWebAPIServer> webAPI = testsupport::FakeWebAPIServer::start();
    std::unique_ptr<FakeMcpServer> mcpServer = FakeMcpServer::start();
    // Trusts the MCP server's self-signed certificate for as long as the fixture lives, and so
    // must come after the server it reads it from.
    testsupport::ScopedCertificateTrust mcpTrust{mcpServer->certificate()};
    QString apiKey = freshKey("sk-live");
    QString headerValue = freshKey("tickets-key");
    duzudevi::Integration billing = integrationOf(
        "7A1B2C3D-0000-4000-8000-0000000000B1", "billing",
        duzudevi::IntegrationKind::http({webAPI->url("/v1"), duzudevi::MCPAuth::headers({keyHeader}), std::nullopt}));
    duzudevi::Integration tickets = integrationOf(
        "7A1B2C3D-0000-4000-8000-0000000000B2", "tickets",
        duzudevi::IntegrationKind::mcp({mcpServer->url(), duzudevi::MCPAuth::headers({keyHeader})}));
    std::shared_ptr<AppToolManager> manager;
};

TEST_F(EchoedKeyTurnTest, AKeyAServerRepeatsInItsErrorsReachesNeitherTheModelNorTheChatsFiles)
{
    const QString request = agentToolName(billing, QStringLiteral("request"));
    const QString lookup = agentToolName(tickets, QStringLiteral("lookup"));
    // The first character, the slash, is skipped for the call's id: "/plain" becomes
    // "toolu_plain".
    for (const char* path : {"/plain", "/encoded", "/escaped", "/refused"})
        scriptIntegrationCall(QStringLiteral("toolu_") + QString::fromLatin1(path + 1), request, {{"path", path}});
    for (const char* form : {"result", "error", "status"})
        scriptIntegrationCall(QStringLiteral("toolu_mcp_") + QString::fromLatin1(form), lookup, {{"form", form}});
    // The closing text is also what the test looks for in the saved history to know that the turn
    // has been written.
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Look up the invoices and the tickets"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    // Each server was sent its key and repeated it.
    const QList<testsupport::HttpRequest> apiCalls = webAPI->requests();
    // Without these counts and header checks the test could pass with no key ever sent, since a
    // key that never left cannot leak.
    ASSERT_EQ(apiCalls.size(), 4);
    for (const testsupport::HttpRequest& sent : apiCalls)
        EXPECT_EQ(sent.header("x-api-key"), apiKey.toUtf8());
    const QList<FakeMcpServer::Call> toolCalls = mcpServer->calls(QStringLiteral("tools/call"));
    ASSERT_EQ(toolCalls.size(), 3);
    for (const FakeMcpServer::Call& sent : toolCalls)
        EXPECT_EQ(sent.http.header("x-api-key"), headerValue.toUtf8());

    // The model got each outcome with the mask where the key stood.
    const std::vector<Json> sentToModel = bodies();
    // Seven tool calls and the closing text make eight requests to the model. The first holds no
    // tool result yet, so the loop starts at 1, where each body ends with the outcome of the call
    // before it.
    ASSERT_EQ(sentToModel.size(), 8u);
    const QList<QByteArray> forms = echoedForms(apiKey) + echoedForms(headerValue);
    for (size_t index = 1; index < sentToModel.size(); ++index) {
        const std::string outcome = resultText(lastToolResult(sentToModel[index]));
        EXPECT_NE(outcome.find(mask.toStdString()), std::string::npos) << "no mask in " << outcome;
    }
    // The raw bodies are searched, not the parsed results, so a key anywhere in a request counts,
    // and so does one in its encoded forms.
    for (const testsupport::HttpRequest& sent : server.requests()) {
        for (const QByteArray& form : forms)
            EXPECT_FALSE(sent.body.contains(form)) << "the model was sent " << form.toStdString();
    }

    // The chat's files keep the masked outcomes, never the key. The
    // transcript is written in the background, whole, the answer last; the
    // provider's own transcript goes in it as Base64.
    ASSERT_TRUE(testsupport::waitUntil([&] { return savedHistory().contains("Done."); }));
    const QByteArray transcript = savedProviderTranscript();
    // One mask for each of the four web API calls and three MCP calls: a lower count means a lost
    // outcome, a higher one a value repeated or kept twice.
    EXPECT_EQ(transcript.count(mask.toUtf8()), 7) << "the chat kept another outcome: " << transcript.toStdString();
    for (const QByteArray& form : forms)
        EXPECT_FALSE(transcript.contains(form)) << "the chat's transcript keeps " << form.toStdString();
    // The Base64 of a whole key finds a key that was encoded by itself. Inside a longer encoded
    // text its letters depend on where it starts, modulo three bytes, which is why the transcript
    // was decoded and searched apart.
    const QStringList leaking = chatFilesHolding(forms + QList<QByteArray>{apiKey.toUtf8().toBase64(),
                                                                            headerValue.toUtf8().toBase64()});
    EXPECT_TRUE(leaking.isEmpty()) << leaking.join(u' ').toStdString();
}

} // namespace
} // namespace vosk::testing::echoed_key_turn_tests
