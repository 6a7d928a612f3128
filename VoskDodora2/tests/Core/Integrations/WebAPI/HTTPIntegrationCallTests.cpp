/*
 * Runs whole calls of HTTPIntegrations::send against a server on the loopback interface. The
 * fixture's call builds the integration, waits for the task, delivers the posted state changes and
 * returns the outcome. Tests then look at four places: the outcome, the requests the server
 * received, the reasons passed to the recorder and the state published to the sink. Keys come from
 * a keychain in memory that the fixture puts in place of the shared one, and sign-in tokens from
 * RenewableCredentials.
 */
#include "FakeWebAPIServer.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"

#include "Core/Integrations/WebAPI/RenewableCredentials.h"

#include "Core/Integrations/WebAPI/HTTPIntegrationCall.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStateSink.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPCredentials.h"
#include "MCP/MCPHTTPRequest.h"
#include "MCP/MCPSharedSession.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

#include <gtest/gtest.h>

using duzudevi::CancellationToken;
using duzudevi::CatalogTool;
using duzudevi::HTTPAPI;
using duzudevi::HTTPOperation;
using duzudevi::HttpClient;
using duzudevi::Integration;
using duzudevi::IntegrationKind;
using duzudevi::IntegrationSecretStore;
using duzudevi::IntegrationState;
using duzudevi::IntegrationStateSink;
using duzudevi::JSONValue;
using duzudevi::KeychainBackend;
using duzudevi::KeychainManager;
using duzudevi::MCPAuth;
using duzudevi::MCPAuthChallenge;
using duzudevi::MCPCredentials;
using duzudevi::MCPHeaderFields;
using duzudevi::MCPHTTPRequest;
using duzudevi::MCPTimeouts;
using testsupport::HttpResponder;
using ServerRequest = testsupport::HttpRequest;
using vosk::PackToolOutcome;

namespace {

// Used both as the integration's id and in the keychain account name, so a key put in by storeKey
// is found by the call.
const QString integrationID = QStringLiteral("6C0D7E51-0000-4000-8000-0000000000A1");

// Keeps the last state per integration and counts the calls to setState. The count shows that
// nothing was published at all, which the stored state alone could not tell from a state set to
// nullopt.
class RecordingStateSink final : public IntegrationStateSink {
public:
    std::optional<IntegrationState> state(const QString& id) const override
    {
        const auto found = states.find(id);
        // An id that was never set and one that was set to nullopt both give nullopt.
        return found == states.end() ? std::nullopt : found->second;
    }
    void setState(const QString& id, std::optional<IntegrationState> state) override
    {
        states[id] = state;
        // Counts repeated states as well, so a call that publishes the same state again is still
        // noticed.
        ++changes;
    }

    std::map<QString, std::optional<IntegrationState>> states;
    int changes = 0;
};

// A bearer token that one refresh may renew.
std::shared_ptr<RenewableCredentials> bearerCredentials(bool canRenew)
{
    const auto bearer = [](const char* token) {
        return MCPHeaderFields{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
    };
    // The second value is what a refresh yields; nullopt stands for a sign-in that cannot be
    // renewed.
    return std::make_shared<RenewableCredentials>(bearer("first"),
                                                  canRenew ? std::optional(bearer("renewed")) : std::nullopt);
}

// The defaulted comparison lets a whole vector of records be checked at once, which covers their
// number and order too.
struct Recorded {
    QString reason;
    std::optional<QString> detail;
    bool operator==(const Recorded&) const = default;
};

// Has no HTTP operation attached, so the method, path, query and body come from the arguments. The
// get_item test shows the other kind, where the operation fixes the method and the path template.
CatalogTool webRequestTool()
{
    CatalogTool tool;
    tool.name = QStringLiteral("request");
    return tool;
}

// A web API on a loopback server, the app's integration session, and the
// keychain in memory.
class HTTPIntegrationCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setBackend returns the backend it replaces, which is kept for TearDown.
        m_previousKeychain = KeychainManager::shared().setBackend(keychain);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The keychain manager is shared by the process; without this, later tests would keep
        // using this fixture's keychain.
        KeychainManager::shared().setBackend(m_previousKeychain);
        QLocale::setDefault(m_previousLocale);
    }

    // The base address ends in /v1, so the path /users/42 in the arguments arrives at the server
    // as /v1/users/42.
    HTTPAPI api(MCPAuth auth) const { return HTTPAPI{server->url("/v1"), std::move(auth), std::nullopt}; }

    // Credentials are passed for APIs with a sign-in; the default null suits APIs with key headers
    // or with no authentication. The recorder adds to recorded and does not clear it, so a test
    // with several calls sees their records in sequence unless it empties the list itself.
    PackToolOutcome call(const CatalogTool& tool, const JSONValue& arguments, const HTTPAPI& webAPI,
                         std::shared_ptr<MCPCredentials> credentials = nullptr, CancellationToken cancellation = {})
    {
        Integration integration;
        integration.id = integrationID;
        integration.slug = QStringLiteral("billing");
        integration.name = QStringLiteral("Billing");
        integration.kind = IntegrationKind::http(webAPI);
        // Captures the fixture by pointer, which holds because runTask returns the finished
        // outcome while the fixture is still alive.
        vosk::HTTPIntegrations::OutcomeRecorder recorder = [this](QString reason, std::optional<QString> detail) {
            recorded.push_back({std::move(reason), std::move(detail)});
        };
        const PackToolOutcome outcome = testsupport::runTask(
            vosk::HTTPIntegrations::send(tool, arguments, integration, MCPTimeouts{60, 300}, webAPI,
                                         std::move(credentials), session.get(), recorder, states, cancellation));
        // State changes arrive from the event loop, after the outcome.
        QCoreApplication::sendPostedEvents();
        return outcome;
    }

    // Gives nullopt as long as no call has published a state for the integration.
    std::optional<IntegrationState> publishedState() const { return states->state(integrationID); }

    // Must run before the call that is to send the key; a header name without a stored value is
    // left out of the request.
    void storeKey(const QString& name, const QByteArray& value)
    {
        keychain->putItem(IntegrationSecretStore::service, IntegrationSecretStore::headerAccount(integrationID, name),
                          value);
    }

    // These members are initialised when the fixture is constructed, before SetUp, so the keychain
    // already exists when SetUp installs it. Every test gets a new server with an empty list of
    // requests.
    std::unique_ptr<testsupport::FakeWebAPIServer> server = testsupport::FakeWebAPIServer::start();
    std::unique_ptr<HttpClient> session = duzudevi::MCPSharedSession::make();
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<RecordingStateSink> states = std::make_shared<RecordingStateSink>();
    std::vector<Recorded> recorded;

private:
    std::shared_ptr<KeychainBackend> m_previousKeychain;
    QLocale m_previousLocale;
};

// Registers a fixed answer. The handler runs later, during the call, so it captures copies of the
// status, body and headers instead of references to the parameters.
void answer(testsupport::LoopbackHttpServer& server, const QByteArray& method, const QString& path, int status,
            QByteArray body, HttpResponder::Headers headers = {})
{
    server.route(method, path, [status, body, headers](const ServerRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(status, body, headers);
    });
}

} // namespace

TEST_F(HTTPIntegrationCall, AGetIsSignedWithTheStoredKeyAndItsAnswerRendered)
{
    storeKey(QStringLiteral("X-Api-Key"), "stored-key");
    answer(*server, "GET", "/v1/users/42", 200, R"({"ok":true})",
           {{"Content-Type", "application/json"}, {"Set-Cookie", "session=1"}});
    // The query value holds a space and an ampersand to test the encoding. It must arrive as
    // a%20b%26c, since a bare ampersand would end the value of q and begin another parameter.
    const JSONValue arguments = JSONValue::object({{"path", "/users/42"}, {"query", JSONValue::object({{"q", "a b&c"}})}});

    const PackToolOutcome outcome = call(webRequestTool(), arguments, api(MCPAuth::headers({"X-Api-Key"})));

    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    // The message shows the address in encoded form, so the expected text is built with
    // FullyEncoded as well.
    const QString address = server->url("/v1/users/42?q=a%20b%26c").toString(QUrl::FullyEncoded);
    EXPECT_TRUE(outcome.message.startsWith("GET " + address + "\nHTTP 200\n")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith("\n\n{\"ok\":true}"));
    // The cookie that the server sets is left out of the rendered headers.
    EXPECT_FALSE(outcome.message.contains("session=1"));
    ASSERT_EQ(server->requests().size(), 1);
    const ServerRequest sent = server->requests().first();
    EXPECT_EQ(sent.target, "/v1/users/42?q=a%20b%26c");
    EXPECT_EQ(sent.header("x-api-key"), "stored-key");
    EXPECT_EQ(sent.header("accept"), "application/json, text/plain;q=0.9, */*;q=0.8");
    EXPECT_TRUE(recorded.empty());
    // An answer that does not refuse the credentials marks the integration as ready, even if it
    // had no state before.
    EXPECT_EQ(publishedState(), IntegrationState::ready());
}

TEST_F(HTTPIntegrationCall, BodiesGoByTheirContentType)
{
    // An empty 201 for any request is enough here, because the test is about what was sent.
    server->setFallback([](const ServerRequest&, std::shared_ptr<HttpResponder> responder) { responder->respond(201, {}); });
    struct Case {
        JSONValue body;
        std::optional<QString> contentType;
        QByteArray sent;
        QByteArray declared;
    };
    // Without a content type the body's kind decides: an object goes out as compact JSON with
    // sorted keys, a string as plain text. A declared type wins over that, so the string "not
    // json" is sent with its quotes when JSON is declared. Form fields are sorted too, n before q,
    // and a space becomes %20.
    const Case cases[] = {
        {JSONValue::object({{"b", 1}, {"a", "x/y"}}), std::nullopt, R"({"a":"x/y","b":1})", "application/json"},
        {JSONValue("note"), std::nullopt, "note", "text/plain; charset=utf-8"},
        {JSONValue::object({{"q", "a b"}, {"n", 2}}), "application/x-www-form-urlencoded", "n=2&q=a%20b",
         "application/x-www-form-urlencoded"},
        {JSONValue("not json"), "application/json", "\"not json\"", "application/json"},
    };
    for (const Case& sample : cases) {
        // Leaves the row's own request as the first and only one, which the checks below rely on.
        server->clearRequests();
        JSONValue::Object arguments{{"method", "POST"}, {"path", "/notes"}, {"body", sample.body}};
        if (sample.contentType)
            arguments.emplace("content_type", *sample.contentType);
        const PackToolOutcome outcome = call(webRequestTool(), JSONValue(arguments), api(MCPAuth::none()));
        EXPECT_TRUE(outcome.success);
        EXPECT_TRUE(outcome.message.endsWith("\n\n(No body.)"));
        ASSERT_EQ(server->requests().size(), 1);
        EXPECT_EQ(server->requests().first().method, "POST");
        EXPECT_EQ(server->requests().first().body, sample.sent);
        EXPECT_EQ(server->requests().first().header("content-type"), sample.declared);
    }
}

TEST_F(HTTPIntegrationCall, RefusedArgumentsSendNothingAndLeaveTheStateAlone)
{
    // The four ways to be refused are a path that climbs above /v1, an absolute address on another
    // host, a header that the app sets itself, and a header value with a line break. That break
    // would end X-A and turn the rest, X-B: 2, into a header of its own.
    const std::pair<JSONValue, QString> cases[] = {
        {JSONValue::object({{"path", "/../../admin"}}),
         "/../../admin is not under " + api(MCPAuth::none()).baseURL.toString() +
             ", the only address this API's requests go to."},
        {JSONValue::object({{"path", "https://evil.example/v1/x"}}),
         "https://evil.example/v1/x is not under " + api(MCPAuth::none()).baseURL.toString() +
             ", the only address this API's requests go to."},
        {JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"Host", "evil.example"}})}}),
         "Host is set by Tarnwick, which signs the request itself: leave it out."},
        {JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"X-A", "1\r\nX-B: 2"}})}}),
         "The value of the header X-A holds a line break or a NUL character, which no header may carry."},
    };
    for (const auto& [arguments, message] : cases) {
        recorded.clear();
        const PackToolOutcome outcome = call(webRequestTool(), arguments, api(MCPAuth::none()));
        EXPECT_EQ(outcome, PackToolOutcome::failure(message));
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].reason, "invalid_arguments");
    }
    // Checked after the loop, so it covers the four cases together: arguments are judged before
    // anything is sent.
    EXPECT_TRUE(server->requests().isEmpty());
    // A mistake in the arguments says nothing about the API, so its state must not change.
    EXPECT_EQ(states->changes, 0);
}

TEST_F(HTTPIntegrationCall, AFailingStatusIsShownAndRecorded)
{
    answer(*server, "GET", "/v1/missing", 404, "no such thing", {{"Content-Type", "text/plain"}});
    // The path has no leading slash and still resolves below the base address, to /v1/missing.
    const PackToolOutcome outcome =
        call(webRequestTool(), JSONValue::object({{"path", "missing"}}), api(MCPAuth::none()));
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.message.contains("\nHTTP 404\n"));
    EXPECT_TRUE(outcome.message.endsWith("\n\nno such thing"));
    // A failing status is recorded as tool_error with the status as its detail, yet the state
    // becomes ready, since the API was reached and did not refuse the credentials.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{"tool_error", "HTTP 404"}}));
    EXPECT_EQ(publishedState(), IntegrationState::ready());
}

TEST_F(HTTPIntegrationCall, A401ThatRenewsTheSignInIsSentOnceMore)
{
    // The answer depends on the token, so the call can succeed only if the second request carries
    // the renewed one.
    server->route("GET", "/v1/me", [](const ServerRequest& request, std::shared_ptr<HttpResponder> responder) {
        if (request.header("authorization") == "Bearer renewed")
            responder->respond(200, "me", {{"Content-Type", "text/plain"}});
        else
            responder->respond(401, {}, {{"WWW-Authenticate", R"(Bearer error="invalid_token", scope="read")"}});
    });
    const auto credentials = bearerCredentials(true);

    const PackToolOutcome outcome = call(webRequestTool(), JSONValue::object({{"path", "/me"}}),
                                         api(MCPAuth::oauth({})), credentials);

    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(outcome.message.endsWith("\n\nme"));
    ASSERT_EQ(server->requests().size(), 2);
    EXPECT_EQ(server->requests()[0].header("authorization"), "Bearer first");
    EXPECT_EQ(server->requests()[1].header("authorization"), "Bearer renewed");
    // One renewal took place, and it was given the parsed challenge of the 401, including its
    // scope.
    ASSERT_EQ(credentials->challenges.size(), 1u);
    ASSERT_TRUE(credentials->challenges[0]);
    EXPECT_EQ(credentials->challenges[0]->scopes, QStringList{"read"});
    // The first 401 was settled by the renewal, so it leaves no record.
    EXPECT_TRUE(recorded.empty());
}

// The server refuses the renewed token as well. Two requests and one renewal are the most a call
// may make; renewing after each 401 would go on for as long as the server refused.
TEST_F(HTTPIntegrationCall, ASecond401IsNeverRenewed)
{
    answer(*server, "GET", "/v1/me", 401, {});
    const auto credentials = bearerCredentials(true);
    const PackToolOutcome outcome = call(webRequestTool(), JSONValue::object({{"path", "/me"}}),
                                         api(MCPAuth::oauth({})), credentials);
    EXPECT_EQ(outcome, PackToolOutcome::failure("Billing needs the user to sign in again. Tell them to sign in from "
                                                "the bar above the chat's composer, then try again."));
    EXPECT_EQ(server->requests().size(), 2);
    EXPECT_EQ(credentials->challenges.size(), 1u);
}

TEST_F(HTTPIntegrationCall, RefusedCredentialsAskThePersonThroughTheBar)
{
    struct Case {
        const char* name;
        int status;
        QByteArray challenge;
        MCPAuth auth;
        bool canRenew;
        // The number of requests the server should see. It is 1 even for the 403 row, whose
        // credentials could renew: a missing scope does not lead to a second request.
        int exchanges;
        IntegrationState state;
        Recorded recorded;
        QString message;
    };
    const Case cases[] = {
        {"sign-in that cannot renew", 401, {}, MCPAuth::oauth({}), false, 1, IntegrationState::needsSignIn(std::nullopt),
         {"needs_sign_in", "HTTP 401"},
         "Billing needs the user to sign in again. Tell them to sign in from the bar above the chat's composer, then "
         "try again."},
        {"sign-in without the scope", 403, R"(Bearer error="insufficient_scope", scope="read write")",
         MCPAuth::oauth({}), true, 1, IntegrationState::needsSignIn(QStringList{"read", "write"}),
         {"needs_sign_in", "HTTP 403"},
         "Billing's sign-in does not allow this request. Tell the user to sign in again from the bar above the chat's "
         "composer to allow it, then try again."},
        {"key header", 401, {}, MCPAuth::headers({"X-Api-Key"}), false, 1, IntegrationState::keyRefused(),
         {"key_refused", "HTTP 401"},
         "Billing did not accept its key. Tell the user to enter a new one from the bar above the chat's composer, "
         "then try again."},
    };
    for (const Case& sample : cases) {
        server->clearRequests();
        recorded.clear();
        HttpResponder::Headers headers;
        // An empty challenge means that the header is left out, not sent with an empty value.
        if (!sample.challenge.isEmpty())
            headers.append({"WWW-Authenticate", sample.challenge});
        // The same path is registered again in each row, so the rows depend on the latest answer
        // taking the place of the earlier one.
        answer(*server, "GET", "/v1/me", sample.status, "refused", headers);
        // Sign-in APIs get token credentials; the key header row passes null. No key is stored for
        // it, and its 401 still counts as a refused key.
        const std::shared_ptr<MCPCredentials> credentials =
            sample.auth.oauthConfiguration() ? bearerCredentials(sample.canRenew) : nullptr;
        const PackToolOutcome outcome =
            call(webRequestTool(), JSONValue::object({{"path", "/me"}}), api(sample.auth), credentials);
        // Comparing the whole outcome also shows that the server's body, "refused", is replaced by
        // the advice to the user.
        EXPECT_EQ(outcome, PackToolOutcome::failure(sample.message)) << sample.name;
        EXPECT_EQ(server->requests().size(), sample.exchanges) << sample.name;
        EXPECT_EQ(publishedState(), sample.state) << sample.name;
        EXPECT_EQ(recorded, std::vector<Recorded>{sample.recorded}) << sample.name;
    }
}

// Both answers look like refusals but ask nothing of the person: the first API has no credentials
// to renew or replace, and the 403 of the second names no missing scope.
TEST_F(HTTPIntegrationCall, RefusalsOfAnAPIWithoutSignInOrWithoutTheScopeChallengeAreOrdinaryAnswers)
{
    answer(*server, "GET", "/v1/open", 401, "who?", {{"Content-Type", "text/plain"}});
    answer(*server, "GET", "/v1/closed", 403, "no", {{"Content-Type", "text/plain"}});
    const PackToolOutcome open = call(webRequestTool(), JSONValue::object({{"path", "/open"}}), api(MCPAuth::none()));
    // The content-length line is not among the headers given to answer; 4 is the length of "who?".
    EXPECT_TRUE(open.message.endsWith("HTTP 401\ncontent-length: 4\ncontent-type: text/plain\n\nwho?"))
        << open.message.toStdString();
    const PackToolOutcome closed = call(webRequestTool(), JSONValue::object({{"path", "/closed"}}),
                                        api(MCPAuth::oauth({})), bearerCredentials(true));
    EXPECT_TRUE(closed.message.endsWith("\n\nno"));
    // The list is not cleared between the two calls, so it holds one record from each, in call
    // order.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{"tool_error", "HTTP 401"}, {"tool_error", "HTTP 403"}}));
    EXPECT_EQ(publishedState(), IntegrationState::ready());
}

// No key is stored beforehand. The request still goes out, without the header, and it is the
// server's 401 that leads to the request for a new key.
TEST_F(HTTPIntegrationCall, AMissingKeyLeavesItsHeaderOutAndTheRefusalAsksForANewOne)
{
    answer(*server, "GET", "/v1/me", 401, {});
    const PackToolOutcome outcome =
        call(webRequestTool(), JSONValue::object({{"path", "/me"}}), api(MCPAuth::headers({"X-Api-Key"})));
    EXPECT_TRUE(outcome.message.startsWith("Billing did not accept its key."));
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_TRUE(server->requests().first().header("x-api-key").isNull());
}

TEST_F(HTTPIntegrationCall, TheKeyReplacesAnOperationParameterOfItsName)
{
    storeKey(QStringLiteral("X-Api-Key"), "stored-key");
    answer(*server, "GET", "/v1/items/7", 200, "[]", {{"Content-Type", "application/json"}});
    CatalogTool operation;
    operation.name = QStringLiteral("get_item");
    // In each parameter the first string is the name in the request, the second its place and the
    // third the argument that fills it. So the argument id, 7, completes the path to /items/7, and
    // key would fill the header x-api-key.
    operation.http = HTTPOperation{"GET", "/items/{id}", {{"id", "path", "id"}, {"x-api-key", "header", "key"}}, std::nullopt};
    const PackToolOutcome outcome = call(operation, JSONValue::object({{"id", 7}, {"key", "the model's"}}),
                                         api(MCPAuth::headers({"X-Api-Key"})));
    EXPECT_TRUE(outcome.success);
    ASSERT_EQ(server->requests().size(), 1);
    // The stored key must win over the value from the arguments. The parameter is written
    // x-api-key and the credential X-Api-Key, so the two names have to be matched without regard
    // to case.
    EXPECT_EQ(server->requests().first().header("x-api-key"), "stored-key");
}

TEST_F(HTTPIntegrationCall, ARedirectToAnotherOriginIsShownNotFollowed)
{
    // A second server on the same machine listens on a port of its own, and a different port
    // already makes a different origin.
    const std::unique_ptr<testsupport::FakeWebAPIServer> elsewhere = testsupport::FakeWebAPIServer::start();
    answer(*elsewhere, "GET", "/v1/moved", 200, "elsewhere");
    // The target exists and would answer 200, so a followed redirect would show up in both the
    // outcome and the requests of the other server.
    answer(*server, "GET", "/v1/moved", 302, {}, {{"Location", elsewhere->url("/v1/moved").toEncoded()}});
    storeKey(QStringLiteral("X-Api-Key"), "stored-key");

    const PackToolOutcome outcome =
        call(webRequestTool(), JSONValue::object({{"path", "/moved"}}), api(MCPAuth::headers({"X-Api-Key"})));

    // The 302 itself is the answer, and it lies in the range from 200 to 399 that counts as a
    // success.
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(outcome.message.contains("\nHTTP 302\n"));
    EXPECT_TRUE(outcome.message.contains("\nlocation: " + elsewhere->url("/v1/moved").toString()));
    // Since nothing arrives there, the stored key that signs the first request is not carried to
    // the other origin.
    EXPECT_TRUE(elsewhere->requests().isEmpty());
}

TEST_F(HTTPIntegrationCall, ABodyPastTheLimitIsNotReadWhole)
{
    // The lambda below uses this without capturing it, which the language allows for a const
    // integer initialised from a constant. Dropping const would mean adding a capture.
    const qint64 limit = MCPHTTPRequest::maximumBodyBytes;
    server->route("GET", "/v1/dump", [](const ServerRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->beginStream(200, {{"Content-Type", "application/octet-stream"}});
        const QByteArray megabyte(1024 * 1024, 'x');
        // The comparison is <= so that the body passes the limit: with 33,554,432 bytes, sent runs
        // from 0 to 32 megabytes, which makes 33 chunks, one more than fit.
        for (qint64 sent = 0; sent <= limit; sent += megabyte.size())
            responder->sendChunk(megabyte);
        responder->endStream();
    });
    const PackToolOutcome outcome = call(webRequestTool(), JSONValue::object({{"path", "/dump"}}), api(MCPAuth::none()));
    EXPECT_TRUE(outcome.success);
    // A failure prints only the first 300 characters, as the message could otherwise hold
    // megabytes of the body.
    EXPECT_TRUE(outcome.message.endsWith("\n\n(body over 33,554,432 bytes, not read)")) << outcome.message.left(300).toStdString();
    EXPECT_TRUE(recorded.empty());
}

TEST_F(HTTPIntegrationCall, ACancelledCallStopsWithoutTouchingTheState)
{
    // Holds on to the responder after the handler returns, so the request stays open without an
    // answer and the call can end only through the cancellation.
    std::shared_ptr<HttpResponder> held;
    CancellationToken cancellation;
    server->route("GET", "/v1/slow", [&held, cancellation](const ServerRequest&, std::shared_ptr<HttpResponder> responder) {
        held = std::move(responder);
        // The timer fires once control is back in the event loop, so the cancellation comes while
        // the request is under way. The token is captured by value, and cancelling that copy has
        // to stop the call that was given another.
        QTimer::singleShot(0, [cancellation] { cancellation.cancel(); });
    });
    const PackToolOutcome outcome =
        call(webRequestTool(), JSONValue::object({{"path", "/slow"}}), api(MCPAuth::none()), nullptr, cancellation);
    EXPECT_EQ(outcome, PackToolOutcome::failure("Stopped."));
    // A cancelled call has its own reason and no detail, unlike failures that carry a status.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{"cancelled", std::nullopt}}));
    // Stopping a call tells nothing about whether the API works, so no state is published.
    EXPECT_EQ(states->changes, 0);
}

TEST_F(HTTPIntegrationCall, ABrokenConnectionNamesTheRequestAndMarksTheAPIUnreachable)
{
    // The connection is dropped without a status line, so there is no HTTP answer to render and
    // the call has to report a failure of the transport.
    server->setFallback([](const ServerRequest&, std::shared_ptr<HttpResponder> responder) { responder->abort(); });
    const PackToolOutcome read = call(webRequestTool(), JSONValue::object({{"path", "/x"}}), api(MCPAuth::none()));
    const QString address = server->url("/v1/x").toString();
    EXPECT_FALSE(read.success);
    EXPECT_TRUE(read.message.startsWith("GET " + address + " failed: ")) << read.message.toStdString();
    // A GET can simply be repeated, so it carries no warning about a possible effect.
    EXPECT_FALSE(read.message.contains("It may or may not have taken effect"));
    // Stops the test here if no state was published, because the next lines dereference it.
    ASSERT_TRUE(publishedState());
    EXPECT_EQ(publishedState()->kind, IntegrationState::Kind::unreachable);
    // The outcome and the state give the same cause; the outcome puts the method and address in
    // front of it.
    EXPECT_TRUE(read.message.endsWith(publishedState()->message));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].reason, "network");

    const PackToolOutcome change =
        call(webRequestTool(), JSONValue::object({{"method", "DELETE"}, {"path", "/x"}}), api(MCPAuth::none()));
    EXPECT_TRUE(change.message.startsWith("DELETE " + address + " failed: "));
    // A DELETE may have been carried out before the connection broke, so its message must warn
    // against sending it again unchecked.
    EXPECT_TRUE(change.message.endsWith(" It may or may not have taken effect; check before sending it again."));
}
