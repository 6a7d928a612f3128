/*
 * Calls the one-shot client in each of its three request formats against a scripted server on
 * loopback, then compares the returned text, the request the server recorded, and the log.
 * Credentials are either built by hand with hosted() or resolved from the provider settings by
 * oneShotCredentials(), and are then passed to the send function of the chosen format. Answers are
 * scripted before the call and used up in the order they were scripted. Settings, ChatGPT
 * configuration, token store and keychain are process-wide, so the fixture installs its own before
 * each test and undoes that afterwards.
 */
#include "Core/Models/OneShotModelClient.h"

#include "CapturingLogger.h"
#include "FakeModelServer.h"
#include "FakeOpenAIAuthServer.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Errors/VidivError.h"
#include "Foundation/HttpError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "ClosedLoopbackPort.h"

#include <gtest/gtest.h>

#include <functional>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeModelServer;
using testsupport::runTask;
using testsupport::ScriptedAnswer;
using vosk::OneShotModelClient::Credentials;
namespace OneShotModelClient = vosk::OneShotModelClient;

namespace {

// Distinct enough to be searched for: several tests check that this text does not turn up in the
// log.
const QString gatewayKey = QStringLiteral("gateway-key-0001");
const QString systemText = QStringLiteral("Write a short title.");
const QString promptText = QStringLiteral("Fix the login page");

// The one-shot client against a fake model provider on loopback, with the
// ChatGPT backend pointed at it too, a fake sign-in
// service, an in-memory keychain, private settings and a capturing log.
class OneShotModelClientTest : public ::testing::Test {
protected:
    // Runs before each test. The in-memory keychain goes in first, so that the resets and
    // everything after them work on it and not on the user's own.
    void SetUp() override
    {
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        AIProviderSettings::resetForTesting();
        ChatGPTAuthConfiguration configuration;
        configuration.issuer = authServer.issuer();
        configuration.clientID = testsupport::FakeOpenAIAuthServer::clientID;
        // The empty prefix gives the bare origin. The client adds the backend's path itself, which
        // the ChatGPT test sees as codexPrefix.
        configuration.chatGPTOrigin = server.baseURL(QString());
        // Where the fake sign-in service's tokens name their account claims.
        configuration.openAIAPIOrigin = testsupport::FakeOpenAIAuthServer::claimOrigin;
        configuration.requestTimeout = 5s;
        ChatGPTAuth::setConfiguration(configuration);
        // Done once keychain and configuration are in place, so that no tokens held from before
        // are used with them.
        ChatGPTAuth::resetTokenStoreForTesting();
    }

    // Undoes SetUp in reverse. The previous keychain comes back last, so that both resets still
    // run on the in-memory one.
    void TearDown() override
    {
        ChatGPTAuth::resetTokenStoreForTesting();
        ChatGPTAuth::setConfiguration({});
        AIProviderSettings::resetForTesting();
        KeychainManager::shared().setBackend(previousKeychain);
    }

    // Credentials for a hosted model, ready to send without a look at the provider settings. The
    // closing false is usesChatGPTBackend, so the output limit is sent.
    Credentials hosted(AIProvider provider, const QMap<QString, QString>& headers = {}) const
    {
        return {provider, gatewayKey, server.baseURL(), QStringLiteral("glm-5"), headers, false};
    }

    // Picks the client function for the format. The credentials are taken by value and moved on,
    // because the call can suspend after the caller's temporaries are gone.
    static QCoro::Task<QString> send(AIProviderRequestFormat format, Credentials credentials, qint64 maxTokens = 512)
    {
        switch (format) {
        case AIProviderRequestFormat::anthropicMessages:
            return OneShotModelClient::anthropicMessages(std::move(credentials), systemText, promptText, maxTokens);
        case AIProviderRequestFormat::openAIChatCompletions:
            return OneShotModelClient::chatCompletions(std::move(credentials), systemText, promptText, maxTokens);
        // Leaves the switch for the return below it, so every path returns a task. Without a
        // default label, the compiler can warn when a new format is not handled here.
        case AIProviderRequestFormat::openAIResponses:
            break;
        }
        return OneShotModelClient::responses(std::move(credentials), systemText, promptText, maxTokens);
    }

    // The one request that reached the path.
    testsupport::HttpRequest sentTo(const QString& path) const
    {
        // Uses EXPECT because ASSERT needs a function that returns void. With no request it gives
        // back an empty one, so the caller's comparisons fail in the normal way instead of reading
        // past the end of a list.
        const auto requests = server.requests(path);
        EXPECT_EQ(requests.size(), 1) << path.toStdString();
        return requests.isEmpty() ? testsupport::HttpRequest{} : requests.last();
    }

    Json sentBody(const QString& path) const { return JsonText::parse(sentTo(path).body); }

    // Puts a signed-in state into the token store without going through a sign-in: the fake
    // service issues the tokens directly, and they are parsed like any token response.
    void signInToChatGPT()
    {
        ChatGPTAuth::saveTokens(ChatGPTAuth::parseTokenResponse(authServer.issueTokens()), std::nullopt);
    }

    // Keeps only events whose action begins with "oneShot", such as oneShotMakeRequest or
    // oneShotCredentials. Other parts write to the same logger, and their lines must not count.
    QList<testsupport::CapturedEvent> oneShotLog() const
    {
        QList<testsupport::CapturedEvent> events;
        for (const auto& event : logger->events())
            if (event.field("action").startsWith(QStringLiteral("oneShot")))
                events.append(event);
        return events;
    }

    testsupport::ScopedCapturingLogger logger;
    testsupport::ScopedUserDefaults defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    // Owns the replaced backend from SetUp until TearDown gives it back.
    std::shared_ptr<KeychainBackend> previousKeychain;
    FakeModelServer server;
    testsupport::FakeOpenAIAuthServer authServer;
};

// Runs the task and returns the VidivError it ends with. Any other exception passes through and
// fails the test. If the call succeeds, the failure is recorded, and the noData() value is there
// only because something must be returned.
template<class T>
VidivError vidivErrorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const VidivError& error) {
        return error;
    }
    ADD_FAILURE() << "the call did not fail with a VidivError";
    return VidivError::noData();
}

// The same for functions that throw directly instead of returning a task, such as makeRequest.
VidivError vidivErrorOfCall(const std::function<void()>& call)
{
    try {
        call();
    } catch (const VidivError& error) {
        return error;
    }
    ADD_FAILURE() << "the call did not fail with a VidivError";
    return VidivError::noData();
}

// Counts entries, since header() gives back one value and would not show a duplicate. Names are
// compared byte for byte, so callers pass them in lower case, as the recorded requests have them.
int headerCount(const testsupport::HttpRequest& request, const QByteArray& name)
{
    int count = 0;
    for (const auto& header : request.headers)
        count += header.first == name ? 1 : 0;
    return count;
}

HostedModel model(const QString& id, AIProviderRequestFormat format)
{
    return HostedModel{.id = id, .displayName = id, .requestFormat = format, .contextWindow = std::nullopt,
                       .acceptsImages = false};
}

} // namespace

TEST_F(OneShotModelClientTest, AnthropicMessagesSendsTheKeyAsXApiKeyAndAnswersTheFirstTextBlockAsReceived)
{
    const QString path = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    // A thinking block and two text blocks. The first text block is the answer, and its spaces and
    // line break must come back untouched; "later" is ignored.
    server.script(path, ScriptedAnswer::json(200, R"({"content":[{"type":"thinking","thinking":"hm"},
        {"type":"text","text":"  Login fix \n"},{"type":"text","text":"later"}]})"));
    // Three kinds of header: one passed on as it is, one that collides with the key under a
    // different spelling and must lose, and a content type that replaces the client's own.
    const Credentials credentials = hosted(AIProvider::premiumModels,
                                           {{QStringLiteral("x-vosk-mode"), QStringLiteral("fast")},
                                            {QStringLiteral("X-Api-Key"), QStringLiteral("stale")},
                                            {QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8")}});

    EXPECT_EQ(runTask(send(AIProviderRequestFormat::anthropicMessages, credentials)), QStringLiteral("  Login fix \n"));

    const testsupport::HttpRequest request = sentTo(path);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("x-api-key"), gatewayKey.toUtf8());
    EXPECT_EQ(headerCount(request, "x-api-key"), 1) << "the key replaces the credentials' header of that name";
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(headerCount(request, "authorization"), 0);
    EXPECT_EQ(request.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(headerCount(request, "content-type"), 1);
    EXPECT_EQ(request.header("x-vosk-mode"), "fast");
    // The whole body is compared, so an extra field would fail as well. This format carries the
    // system text in a field of its own and not as a message.
    const Json expected{{"model", "glm-5"},
                        {"max_tokens", 512},
                        {"system", systemText},
                        {"messages", Json::array({Json{{"role", "user"}, {"content", promptText}}})}};
    EXPECT_EQ(JsonText::parse(request.body), expected);
    EXPECT_TRUE(oneShotLog().isEmpty());
}

TEST_F(OneShotModelClientTest, ChatCompletionsSendsABearerTokenAndAsksFreeModelsAloneForLowEffort)
{
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIChatCompletions);
    const QByteArray answer = R"({"choices":[{"message":{"role":"assistant","content":" Login fix "}}]})";
    // Scripted twice, once for each of the two calls below.
    server.script(path, ScriptedAnswer::json(200, answer));
    server.script(path, ScriptedAnswer::json(200, answer));
    const QMap<QString, QString> headers{{QStringLiteral("authorization"), QStringLiteral("Bearer stale")}};

    // The free model is asked first, so it is requests[0] and the premium one is requests[1]. The
    // limit of 40 reaches the server as given; this format does not raise it.
    EXPECT_EQ(runTask(send(AIProviderRequestFormat::openAIChatCompletions, hosted(AIProvider::freeModels, headers), 40)),
              QStringLiteral(" Login fix "));
    EXPECT_EQ(runTask(send(AIProviderRequestFormat::openAIChatCompletions, hosted(AIProvider::premiumModels, headers), 40)),
              QStringLiteral(" Login fix "));

    const auto requests = server.requests(path);
    ASSERT_EQ(requests.size(), 2);
    const Json messages = Json::array(
        {Json{{"role", "system"}, {"content", systemText}}, Json{{"role", "user"}, {"content", promptText}}});
    // Built for the premium request first. The free request differs in a single field, which is
    // added before the second comparison.
    Json expected{{"model", "glm-5"}, {"max_tokens", 40}, {"messages", messages}};
    EXPECT_EQ(JsonText::parse(requests[1].body), expected) << "premium models get no effort";
    expected["reasoning_effort"] = "low";
    EXPECT_EQ(JsonText::parse(requests[0].body), expected);
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("authorization"), "Bearer " + gatewayKey.toUtf8());
        EXPECT_EQ(headerCount(request, "authorization"), 1);
        EXPECT_EQ(request.header("content-type"), "application/json");
    }
}

TEST_F(OneShotModelClientTest, ResponsesReadsTheWholeEventStreamsTextDeltasAndRaisesTheOutputLimitTo16)
{
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIResponses);
    // The stream mixes what a reader must cope with: event lines, a tab after "data:", CRLF
    // endings, a done event with a text of its own, and a [DONE] that is not JSON. Only the two
    // deltas count: "Fix" and " login" make "Fix login".
    const QByteArray stream = "event: response.created\n"
                              "data: {\"type\":\"response.created\",\"response\":{}}\n\n"
                              "event: response.output_text.delta\n"
                              "data: {\"type\":\"response.output_text.delta\",\"delta\":\"Fix\"}\n\n"
                              "event: response.output_text.delta\n"
                              "data:\t {\"type\":\"response.output_text.delta\",\"delta\":\" login\"}\r\n\r\n"
                              "data: {\"type\":\"response.output_text.done\",\"text\":\"ignored\"}\n\n"
                              "data: [DONE]\n\n";
    server.script(path, ScriptedAnswer::whole(200, stream, ScriptedAnswer::eventStreamHeaders()));
    // Pieces of 7 bytes cut lines and JSON apart, so the reader has to hold a partial line until
    // its rest arrives.
    server.script(path, ScriptedAnswer::streamInChunks(stream, 7));
    // Must not reach the server: the client reads an event stream, so its own Accept header
    // replaces this one.
    const QMap<QString, QString> headers{{QStringLiteral("Accept"), QStringLiteral("application/json")}};

    EXPECT_EQ(runTask(send(AIProviderRequestFormat::openAIResponses, hosted(AIProvider::freeModels, headers), 8)),
              QStringLiteral("Fix login"));
    EXPECT_EQ(runTask(send(AIProviderRequestFormat::openAIResponses, hosted(AIProvider::premiumModels), 600)),
              QStringLiteral("Fix login")) << "a stream in small chunks reads the same";

    const auto requests = server.requests(path);
    ASSERT_EQ(requests.size(), 2);
    // Starts with the premium request, whose 600 is sent unchanged. The free request asked for 8,
    // which is below the minimum and goes out as 16, and it also gets the low effort.
    Json expected{{"model", "glm-5"},
                  {"instructions", systemText},
                  {"input", Json::array({Json{{"role", "user"}, {"content", promptText}}})},
                  {"store", false},
                  {"stream", true},
                  {"max_output_tokens", 600}};
    EXPECT_EQ(JsonText::parse(requests[1].body), expected);
    expected["max_output_tokens"] = 16;
    expected["reasoning"] = Json{{"effort", "low"}};
    EXPECT_EQ(JsonText::parse(requests[0].body), expected);
    EXPECT_EQ(requests[0].header("accept"), "text/event-stream");
    EXPECT_EQ(headerCount(requests[0], "accept"), 1);
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + gatewayKey.toUtf8());
}

TEST_F(OneShotModelClientTest, AnAnswerWithoutUsableTextIsAnInvalidResponse)
{
    // The name appears only in a failure's output, to tell which body was accepted.
    struct Case {
        const char* name;
        AIProviderRequestFormat format;
        QByteArray body;
    };
    // Every body arrives with status 200, so only its content can make it fail. An empty first
    // text block is not skipped in favour of the later one. For the stream, the joined text is
    // what counts: " " and "\n" together are still blank. Wrong types, such as 5 or 7 in place of
    // a string, are treated like absent text.
    const QList<Case> cases{
        {"first text block empty, a later one not", AIProviderRequestFormat::anthropicMessages,
         R"({"content":[{"type":"text","text":""},{"type":"text","text":"later"}]})"},
        {"text block of white space", AIProviderRequestFormat::anthropicMessages, R"({"content":[{"type":"text","text":" \n\t"}]})"},
        {"no text block", AIProviderRequestFormat::anthropicMessages, R"({"content":[{"type":"thinking","thinking":"x"}]})"},
        {"text not a string", AIProviderRequestFormat::anthropicMessages, R"({"content":[{"type":"text","text":5}]})"},
        {"no content", AIProviderRequestFormat::anthropicMessages, R"({"id":"msg"})"},
        {"content of spaces and newlines", AIProviderRequestFormat::openAIChatCompletions,
         R"({"choices":[{"message":{"content":"  \n \n"}}]})"},
        {"content null", AIProviderRequestFormat::openAIChatCompletions, R"({"choices":[{"message":{"content":null}}]})"},
        {"no choices", AIProviderRequestFormat::openAIChatCompletions, R"({"choices":[]})"},
        {"choice without message", AIProviderRequestFormat::openAIChatCompletions, R"({"choices":[{"text":"x"}]})"},
        {"only blank deltas", AIProviderRequestFormat::openAIResponses,
         "data: {\"type\":\"response.output_text.delta\",\"delta\":\" \"}\ndata: {\"type\":\"response.output_text.delta\",\"delta\":\"\\n\"}\n"},
        {"no deltas", AIProviderRequestFormat::openAIResponses, "event: done\ndata: [DONE]\n"},
        {"delta not a string", AIProviderRequestFormat::openAIResponses, "data: {\"type\":\"response.output_text.delta\",\"delta\":7}\n"},
    };
    for (const Case& testCase : cases) {
        server.script(FakeModelServer::route(testCase.format), ScriptedAnswer::whole(200, testCase.body));
        const VidivError error = vidivErrorOf(send(testCase.format, hosted(AIProvider::freeModels)));
        EXPECT_EQ(error.kind(), VidivError::Kind::invalidResponse) << testCase.name;
    }
    EXPECT_TRUE(oneShotLog().isEmpty()) << "an answer without text is not logged";
}

TEST_F(OneShotModelClientTest, AFailedStatusIsAnApiErrorWithTheBodysMessageAndOnlyTheJsonFormatsLogIt)
{
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    // The message is taken from error.message when the body has one. HTML is not JSON, and in the
    // third body "error" is a string and not an object, so both fall back to "Request failed".
    const QList<Case> cases{
        {401, R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})",
         QStringLiteral("Incorrect API key provided.")},
        {500, "<html><body>Internal Server Error</body></html>", QStringLiteral("Request failed")},
        {429, R"({"error":"slow down"})", QStringLiteral("Request failed")},
    };
    // Three formats with three bodies each make nine calls, all of which must give the same error.
    // Only the log differs.
    for (const AIProviderRequestFormat format : {AIProviderRequestFormat::anthropicMessages, AIProviderRequestFormat::openAIChatCompletions, AIProviderRequestFormat::openAIResponses}) {
        for (const Case& testCase : cases) {
            // Without this the count of one log line would be wrong from the second round on.
            logger->clear();
            server.script(FakeModelServer::route(format), ScriptedAnswer::whole(testCase.status, testCase.body));
            const VidivError error = vidivErrorOf(send(format, hosted(AIProvider::premiumModels)));
            EXPECT_EQ(error.kind(), VidivError::Kind::apiError);
            EXPECT_EQ(error.statusCode(), testCase.status);
            EXPECT_EQ(error.detail(), testCase.message);
            EXPECT_EQ(error.providerName(), QStringLiteral("Premium Models"));

            const auto logged = oneShotLog();
            if (format == AIProviderRequestFormat::openAIResponses) {
                EXPECT_TRUE(logged.isEmpty()) << "the stream's failure writes no log line";
                continue;
            }
            ASSERT_EQ(logged.size(), 1);
            EXPECT_EQ(logged[0].level, VidivLogLevel::error);
            EXPECT_EQ(logged[0].message, QStringLiteral("One-shot model call failed"));
            EXPECT_EQ(logged[0].field("action"), QStringLiteral("oneShotResponseJSON"));
            EXPECT_EQ(logged[0].field("provider"), QStringLiteral("Premium Models"));
            EXPECT_EQ(logged[0].fields.value("statusCode").toLongLong(), testCase.status);
            // The log keeps the body as received, even where the error itself says only "Request
            // failed", so the HTML page can still be found there.
            EXPECT_EQ(logged[0].field("responseBody"), QString::fromUtf8(testCase.body));
        }
    }
}

TEST_F(OneShotModelClientTest, TheLoggedErrorBodyIsCutTo300CharactersLeavesOutTheKeyAndIsLeftOutWhenNotUtf8)
{
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIChatCompletions);
    // A server can repeat the key in its error text. The logged body must then show [redacted] in
    // the key's place.
    const QByteArray echo = R"({"error":{"message":"Key )" + gatewayKey.toUtf8() + R"( is revoked"}})";
    server.script(path, ScriptedAnswer::whole(401, echo));
    // 400 characters go in and 300 are expected in the log.
    server.script(path, ScriptedAnswer::whole(502, QByteArray(400, 'x')));
    // The bytes ff and fe cannot occur in UTF-8, so the body field is left out, while the status
    // is still logged. The space after \xfe also ends the escape, which would otherwise take in
    // the "b" and "e" that can be hex digits.
    server.script(path, ScriptedAnswer::whole(502, QByteArray("bad \xff\xfe bytes")));

    // The returned error is not needed, but the helper still reports a call that succeeds.
    for (int attempt = 0; attempt < 3; ++attempt)
        vidivErrorOf(send(AIProviderRequestFormat::openAIChatCompletions, hosted(AIProvider::freeModels)));

    const auto logged = oneShotLog();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_FALSE(logged[0].field("responseBody").contains(gatewayKey));
    EXPECT_TRUE(logged[0].field("responseBody").contains(QStringLiteral("[redacted]")));
    EXPECT_EQ(logged[1].field("responseBody"), QString(300, u'x'));
    EXPECT_FALSE(logged[2].fields.contains(QStringLiteral("responseBody")));
    EXPECT_EQ(logged[2].fields.value("statusCode").toLongLong(), 502);
}

TEST_F(OneShotModelClientTest, ASuccessfulBodyThatIsNotAJsonObjectIsInvalidAndUnreadableJsonPassesThrough)
{
    const QString path = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    // Readable JSON, but a list at the root: this is the case that becomes an invalidResponse and
    // gets a log line.
    server.script(path, ScriptedAnswer::json(200, R"(["content"])"));
    server.script(path, ScriptedAnswer::whole(200, "not json"));

    EXPECT_EQ(vidivErrorOf(send(AIProviderRequestFormat::anthropicMessages, hosted(AIProvider::freeModels))).kind(),
              VidivError::Kind::invalidResponse);
    const auto logged = oneShotLog();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("One-shot model call returned non-JSON-object body"));
    EXPECT_EQ(logged[0].field("provider"), QStringLiteral("Free Models"));

    // Text that cannot be parsed keeps its own exception type, so a caller that catches VidivError
    // alone does not see it.
    EXPECT_THROW(runTask(send(AIProviderRequestFormat::anthropicMessages, hosted(AIProvider::freeModels))), JsonDecodeError);
}

TEST_F(OneShotModelClientTest, ATransportFailurePassesThroughUnchanged)
{
    Credentials credentials = hosted(AIProvider::freeModels);
    // Nothing listens on this port, so the connection fails before there is any status. Kept for
    // the whole test, because the address is used until the last call.
    const testsupport::ClosedLoopbackPort closed;
    // Plain http is accepted for loopback. For another host the call would end earlier, with a
    // serviceError in place of the HttpError.
    credentials.baseURL = closed.address(QStringLiteral("http"), QStringLiteral("/v1")).toString();
    // One format that reads a JSON answer and one that reads a stream, since a transport failure
    // has to come through both unchanged.
    for (const AIProviderRequestFormat format : {AIProviderRequestFormat::anthropicMessages, AIProviderRequestFormat::openAIResponses})
        EXPECT_THROW(runTask(send(format, credentials)), HttpError);
}

TEST_F(OneShotModelClientTest, MakeRequestAppendsThePathAndSendsWithin30Seconds)
{
    const Json body{{"model", "m"}};
    const QMap<QString, QString> headers{{QStringLiteral("X-Extra"), QStringLiteral("1")}};
    // With or without the slash at the end, the result is the same address: no double slash, and
    // "v1" is kept. Plain URL resolution would replace "v1" when the slash is absent.
    for (const QString& base : {QStringLiteral("https://models.example.com/v1"), QStringLiteral("https://models.example.com/v1/")}) {
        const HttpRequest request = OneShotModelClient::makeRequest(base, QStringLiteral("chat/completions"), headers, body);
        EXPECT_EQ(request.url, QUrl(QStringLiteral("https://models.example.com/v1/chat/completions")));
        EXPECT_EQ(request.method, "POST");
        // The content type is added by makeRequest, as the headers passed in have none.
        EXPECT_EQ(request.headers, (HttpHeaders{{"Content-Type", "application/json"}, {"X-Extra", "1"}}));
        EXPECT_EQ(request.body, QByteArray(R"({"model":"m"})"));
        EXPECT_EQ(request.idleTimeout, 30s);
    }
    // A base without any path still gets exactly one slash before the appended part.
    const HttpRequest loopback =
        OneShotModelClient::makeRequest(QStringLiteral("http://localhost:8080"), QStringLiteral("messages"), {}, body);
    EXPECT_EQ(loopback.url, QUrl(QStringLiteral("http://localhost:8080/messages")));
}

TEST_F(OneShotModelClientTest, AnUnreadableBaseUrlIsAConfigurationErrorAndAPlainHttpAddressElsewhereIsRefusedUnsent)
{
    // An empty text, one with a space and no scheme, and one with a space in the host. None gives
    // a usable URL, so makeRequest throws at once and no task is involved.
    for (const QString& base : {QString(), QStringLiteral("models example"), QStringLiteral("http://exa mple.com/v1")}) {
        logger->clear();
        const VidivError error = vidivErrorOfCall(
            [&] { OneShotModelClient::makeRequest(base, QStringLiteral("messages"), {}, Json::object()); });
        EXPECT_EQ(error.kind(), VidivError::Kind::configurationError) << base.toStdString();
        const auto logged = oneShotLog();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].message, QStringLiteral("One-shot model call has an invalid base URL"));
        EXPECT_EQ(logged[0].field("action"), QStringLiteral("oneShotMakeRequest"));
        EXPECT_EQ(logged[0].field("path"), QStringLiteral("messages"));
    }

    // These can be parsed but are refused: http to a public name, http to a private network
    // address, which is not loopback, and a scheme other than http on loopback.
    for (const QString& base : {QStringLiteral("http://models.example.com/v1"), QStringLiteral("http://10.0.0.7:8080/v1"),
                                QStringLiteral("ftp://127.0.0.1/v1")}) {
        logger->clear();
        Credentials credentials = hosted(AIProvider::freeModels);
        // Puts the key in the query. The logged address must equal the base alone, so the query
        // has to be cut off as a whole before logging.
        credentials.baseURL = base + QStringLiteral("?key=") + gatewayKey;
        const VidivError error = vidivErrorOf(send(AIProviderRequestFormat::openAIChatCompletions, credentials));
        EXPECT_EQ(error.kind(), VidivError::Kind::serviceError) << base.toStdString();
        EXPECT_EQ(error.message(), QStringLiteral("The model's address is not a secure (https) address, so nothing was "
                                                  "sent to it."));
        const auto logged = oneShotLog();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].field("address"), base);
        EXPECT_FALSE(logged[0].field("address").contains(gatewayKey));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OneShotModelClientTest, HostedEndpointCredentialsCarryTheEndpointsKeyAndTheModelsHeadersIntoTheRequest)
{
    // glm-5 is the default model and has no headers of its own, while claude-x has one and uses a
    // different format. The two calls below depend on these differences.
    AIProviderSettings::setFreeModelCatalog(HostedModelCatalog(
        {model(QStringLiteral("glm-5"), AIProviderRequestFormat::openAIChatCompletions), model(QStringLiteral("claude-x"), AIProviderRequestFormat::anthropicMessages)},
        QStringLiteral("glm-5")));
    HostedModelEndpoint endpoint;
    endpoint.baseURL = server.baseURL();
    endpoint.apiKey = gatewayKey;
    endpoint.modelHeaders = {{QStringLiteral("claude-x"), {{QStringLiteral("x-vosk-mode"), QStringLiteral("think")}}}};
    AIProviderSettings::setFreeModelsEndpoint(endpoint);

    // "gone" is not in the catalogue, so the default glm-5 takes its place, with empty headers.
    const Credentials defaulted = runTask(OneShotModelClient::oneShotCredentials(AIProvider::freeModels, QStringLiteral("gone")));
    EXPECT_EQ(defaulted, (Credentials{AIProvider::freeModels, gatewayKey, server.baseURL(), QStringLiteral("glm-5"), {}, false}));

    // The blank and the line break around the name are trimmed before the lookup; otherwise this
    // would fall back to glm-5 as well.
    const Credentials credentials =
        runTask(OneShotModelClient::oneShotCredentials(AIProvider::freeModels, QStringLiteral(" claude-x\n")));
    EXPECT_EQ(credentials, (Credentials{AIProvider::freeModels, gatewayKey, server.baseURL(), QStringLiteral("claude-x"),
                                        {{QStringLiteral("x-vosk-mode"), QStringLiteral("think")}}, false}));
    // The credentials do not hold the format. It is looked up from model and provider, and the
    // path scripted next is right only if it is this one.
    ASSERT_EQ(AIProviderSettings::requestFormat(credentials.model, credentials.provider), AIProviderRequestFormat::anthropicMessages);
    server.script(FakeModelServer::route(AIProviderRequestFormat::anthropicMessages),
                  ScriptedAnswer::json(200, R"({"content":[{"type":"text","text":"Login fix"}]})"));

    EXPECT_EQ(runTask(send(AIProviderRequestFormat::anthropicMessages, credentials)), QStringLiteral("Login fix"));

    const testsupport::HttpRequest request = sentTo(FakeModelServer::route(AIProviderRequestFormat::anthropicMessages));
    EXPECT_EQ(request.header("x-api-key"), gatewayKey.toUtf8());
    EXPECT_EQ(request.header("x-vosk-mode"), "think");
    EXPECT_EQ(JsonText::parse(request.body).at("model"), "claude-x");
}

TEST_F(OneShotModelClientTest, ApiKeyCredentialsReachTheOpenAIApiWithTheStoredKey)
{
    // The API's origin also names the tokens' claims, so only this test moves it.
    ChatGPTAuthConfiguration configuration = ChatGPTAuth::configuration();
    // The bare origin again: the credentials below come back with server.baseURL(), so the client
    // adds the prefix.
    configuration.openAIAPIOrigin = server.baseURL(QString());
    ChatGPTAuth::setConfiguration(configuration);
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
    const QString key = QStringLiteral("sk-test-0123456789abcdefghij");
    // Asserted, because without a stored key the credentials call would throw.
    ASSERT_TRUE(AIProviderSettings::saveAPIKey(key, AIProvider::openAI));

    // An empty model name means the model selected in the settings.
    const Credentials credentials = runTask(OneShotModelClient::oneShotCredentials(AIProvider::openAI, QString()));
    EXPECT_EQ(credentials, (Credentials{AIProvider::openAI, key, server.baseURL(), AIProviderSettings::selectedOpenAIModel(),
                                        {}, false}));
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIResponses);
    // Ends after one line break, with neither the blank line that closes an event nor a [DONE].
    // The delta must still be read.
    server.script(path, ScriptedAnswer::whole(200, "data: {\"type\":\"response.output_text.delta\",\"delta\":\"Title\"}\n"));

    // The 8 is raised to 16 for this provider too.
    EXPECT_EQ(runTask(send(AIProviderRequestFormat::openAIResponses, credentials, 8)), QStringLiteral("Title"));

    const testsupport::HttpRequest request = sentTo(path);
    EXPECT_EQ(request.header("authorization"), "Bearer " + key.toUtf8());
    const Json body = JsonText::parse(request.body);
    EXPECT_EQ(body.at("max_output_tokens"), 16);
    EXPECT_FALSE(body.contains("reasoning")) << "OpenAI requests carry no effort";
}

TEST_F(OneShotModelClientTest, ChatGPTCredentialsReachTheCodexBackendWithTheAccessTokenAndNoOutputLimit)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);
    // Has to come before the credentials are asked for: in ChatGPT mode they are made from the
    // stored tokens.
    signInToChatGPT();
    const QString accessToken = ChatGPTAuth::storedTokens()->accessToken;

    const Credentials credentials =
        runTask(OneShotModelClient::oneShotCredentials(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    EXPECT_EQ(credentials.apiKey, accessToken);
    EXPECT_EQ(credentials.baseURL, server.baseURL(FakeModelServer::codexPrefix));
    EXPECT_EQ(credentials.model, QStringLiteral("gpt-6-sol"));
    const ChatGPTAuth::StoredTokens tokens = *ChatGPTAuth::storedTokens();
    // Built from the same stored tokens, so account, residency and the FedRAMP mark must all have
    // been carried over.
    EXPECT_EQ(credentials.headers,
              (ChatGPTCredentials{accessToken, tokens.account.accountID, tokens.residency, tokens.isFedRAMP}.requestHeaders()));
    EXPECT_TRUE(credentials.usesChatGPTBackend);
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIResponses, FakeModelServer::codexPrefix);
    server.script(path, ScriptedAnswer::whole(200, "data: {\"type\":\"response.output_text.delta\",\"delta\":\"Title\"}\n"));

    // With usesChatGPTBackend set, the limit is neither raised nor sent: the 8 given here must not
    // appear in the body at all.
    EXPECT_EQ(runTask(send(AIProviderRequestFormat::openAIResponses, credentials, 8)), QStringLiteral("Title"));

    const testsupport::HttpRequest request = sentTo(path);
    EXPECT_EQ(request.header("authorization"), "Bearer " + accessToken.toUtf8());
    EXPECT_EQ(request.header("chatgpt-account-id"), "account-1");
    EXPECT_EQ(request.header("originator"), ChatGPTAuth::originator().toUtf8());
    const Json body = JsonText::parse(request.body);
    EXPECT_FALSE(body.contains("max_output_tokens"));
    EXPECT_FALSE(body.contains("reasoning"));
}

TEST_F(OneShotModelClientTest, CredentialsThatCannotBeHadFailWithTheirSentence)
{
    struct Case {
        const char* name;
        // Brings the settings into the state in which this row's credentials cannot be had.
        std::function<void()> arrange;
        AIProvider provider;
        QString message;
    };
    const QList<Case> cases{
        {"no API key", [] { AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey); }, AIProvider::openAI,
         QStringLiteral("Please add your OpenAI API key in Accounts.")},
        {"no free endpoint",
         [] {
             // The catalogue holds glm-5, so the model is found and the absent endpoint is what
             // makes the call fail.
             AIProviderSettings::setFreeModelCatalog(
                 HostedModelCatalog({model(QStringLiteral("glm-5"), AIProviderRequestFormat::openAIChatCompletions)}, std::nullopt));
         },
         AIProvider::freeModels, QStringLiteral("Free models are not available in this build.")},
        {"no premium endpoint", [] {}, AIProvider::premiumModels, QStringLiteral("Premium models are not available right now.")},
    };
    for (const Case& testCase : cases) {
        // The changes add up from row to row, as SetUp runs once for the whole test. The API-key
        // mode set by the first row stays on, but the later rows ask for other providers.
        testCase.arrange();
        const VidivError error =
            vidivErrorOf(OneShotModelClient::oneShotCredentials(testCase.provider, QStringLiteral("glm-5")));
        EXPECT_EQ(error.kind(), VidivError::Kind::serviceError) << testCase.name;
        EXPECT_EQ(error.message(), testCase.message) << testCase.name;
    }
    EXPECT_TRUE(oneShotLog().isEmpty());
}

TEST_F(OneShotModelClientTest, NoResolvedModelIsLoggedAndNamesTheProvider)
{
    // The name is blank once trimmed, and this test sets no catalogue whose default could replace
    // it.
    const VidivError error = vidivErrorOf(OneShotModelClient::oneShotCredentials(AIProvider::freeModels, QStringLiteral(" \n")));

    EXPECT_EQ(error.kind(), VidivError::Kind::serviceError);
    EXPECT_EQ(error.message(), QStringLiteral("No model is configured for Free Models."));
    // Unlike the failures in the test before, this one is logged, and only once.
    const auto logged = oneShotLog();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, VidivLogLevel::error);
    EXPECT_EQ(logged[0].message, QStringLiteral("One-shot model call has no resolved model"));
    EXPECT_EQ(logged[0].field("action"), QStringLiteral("oneShotCredentials"));
    EXPECT_EQ(logged[0].field("provider"), QStringLiteral("Free Models"));
}

TEST_F(OneShotModelClientTest, ChatGPTModeWithoutASignInPassesTheSignInsErrorThrough)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);

    // Written out because the expected type is AuthError, which the helper for VidivError is not
    // made to return. If no exception comes, FAIL() ends the test here.
    try {
        runTask(OneShotModelClient::oneShotCredentials(AIProvider::openAI, QString()));
        FAIL() << "credentials without a sign-in";
    } catch (const ChatGPTAuth::AuthError& error) {
        EXPECT_EQ(error, ChatGPTAuth::AuthError::notSignedIn());
    }
    // The failure comes before any request is made to the model server.
    EXPECT_TRUE(server.requests().isEmpty());
}
