/*
 * Runs requests through VoskAPI against a fake backend and checks both what is sent and what the
 * caller gets. A pinned request checks the address, session and account, refreshes an expired
 * token, sends, and after a 401 refreshes and sends once more. Other failure statuses come back as
 * responses, which routeAnswer then turns into logged errors. The last tests need no backend and
 * fix the texts made from error bodies and error objects.
 */
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Foundation/HttpError.h"
#include "Support/VoskBackendFixture.h"
#include "Core/ToolResults/ToolFailure.h"

#include "ClosedLoopbackPort.h"

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testing::errorOf;
using testsupport::FakeVoskBackend;
using testsupport::runTask;
namespace Store = VoskAuth::SessionStore;

// The same text is expected when the account differs before the first send and when it changes
// before the retry.
const QString pinMessage =
    QStringLiteral("The Tarnwick account changed during the request. Retry from the intended account.");

// Only the method and path are set. Tests add a query, body or expected account where they need
// one.
VoskAPI::Request get(const QString& path)
{
    VoskAPI::Request request;
    request.method = "GET";
    request.path = path;
    return request;
}

class VoskAPITests : public testing::VoskBackendFixture {
protected:
    // Waits for the task and lets its failure out as an exception. Tests that want the failure
    // itself use errorOf instead.
    duzudevi::HttpResponse send(const VoskAPI::Request& request) { return runTask(VoskAPI::accountPinnedRequest(request)); }
};

TEST_F(VoskAPITests, WithoutABaseAddressNothingIsAskedOrSent)
{
    // The negative lifetime makes the access token already expired, so a request would normally
    // begin with a refresh. The empty list below shows that not even the refresh is sent without a
    // base address.
    signIn(-1);
    testing::ScopedBackendConfiguration none(configurationFor(QUrl()));
    EXPECT_EQ(errorOf<VoskAuthError>(VoskAPI::accountPinnedRequest(get("auth/me/balance"))).kind(),
              VoskAuthError::Kind::notConfigured);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(VoskAPITests, TheRequestCarriesSortedQueryClientHeadersTokenAndSortedBody)
{
    const FakeVoskBackend::Tokens tokens = signIn();
    VoskAPI::Request request = get("auth/me/balance");
    // Given as b then a, and expected as a then b. The space must arrive as %20, not as a plus
    // sign.
    request.query = {{"b", "2"}, {"a", "x y"}};
    // Accept and X-Client-Type clash with headers the client sets itself, and the client's values
    // win. X-Route has no such rival and passes through.
    request.headers = {{"Accept", "text/plain"}, {"X-Route", "yes"}, {"X-Client-Type", "other"}};
    EXPECT_EQ(send(request).status, 200);

    // The request object is used again, so the query is cleared to get a target without a question
    // mark.
    request.query.clear();
    request.method = "POST";
    request.path = "payments/cancel-subscription";
    request.body = duzudevi::Json{{"zeta", true}, {"alpha", duzudevi::Json::object()}};
    EXPECT_EQ(send(request).status, 200);

    const QList<testsupport::HttpRequest> sent = backend.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].target, "/auth/me/balance?a=x%20y&b=2");
    EXPECT_EQ(sent[0].header("accept"), "application/json");
    EXPECT_EQ(sent[0].header("x-route"), "yes");
    EXPECT_EQ(sent[0].header("x-client-type"), "quiver_box");
    EXPECT_EQ(sent[0].header("x-app-version"), BackendConfiguration::fromBuild().appVersion.toUtf8());
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + tokens.accessToken.toUtf8());
    // Without a body there is no content type either.
    EXPECT_TRUE(sent[0].header("content-type").isEmpty());
    EXPECT_TRUE(sent[0].body.isEmpty());
    EXPECT_EQ(sent[1].target, "/payments/cancel-subscription");
    EXPECT_EQ(sent[1].header("content-type"), "application/json");
    // Compared as bytes: the keys are sorted and the empty object stays {} instead of being
    // dropped.
    EXPECT_EQ(sent[1].body, R"({"alpha":{},"zeta":true})");
}

TEST_F(VoskAPITests, TheDeviceIdGoesOnlyWhileAnalyticsHasOne)
{
    signIn();
    // Three states follow: a device ID, an empty one, and analytics started without a client. The
    // request goes out in all three, and only the first carries the header.
    analytics.client().setDeviceID(QStringLiteral("device-9"));
    send(get("auth/me/balance"));
    analytics.client().setDeviceID(QString());
    send(get("auth/me/balance"));
    ProductAnalyticsManager::start(nullptr);
    send(get("auth/me/balance"));

    const QList<testsupport::HttpRequest> sent = backend.requests("GET", "auth/me/balance");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].header("x-device-id"), "device-9");
    EXPECT_TRUE(sent[1].header("x-device-id").isEmpty());
    EXPECT_TRUE(sent[2].header("x-device-id").isEmpty());
}

TEST_F(VoskAPITests, ACallerOnAnotherThreadGetsTheDeviceIdFromTheMainThread)
{
    signIn();
    analytics.client().setDeviceID(QStringLiteral("device-9"));
    QThread worker;
    worker.start();
    auto* context = new QObject;
    context->moveToThread(&worker);
    // Zero means no answer yet, so the status also serves as the finished mark. A request that
    // throws leaves it at zero and the wait below fails.
    std::atomic_int status = 0;
    QMetaObject::invokeMethod(context, [&status] {
        // A coroutine lambda's captures die with the lambda, possibly while it is suspended. This
        // one captures nothing and takes the pointer as a parameter, which the coroutine's frame
        // keeps.
        [](std::atomic_int* into) -> QCoro::Task<> {
            const duzudevi::HttpResponse answer = co_await VoskAPI::accountPinnedRequest(get("auth/me/balance"));
            *into = answer.status;
        }(&status);
    });
    // The worker needs the main thread for the device ID, so the test must not block that thread
    // here.
    ASSERT_TRUE(testsupport::waitUntil([&] { return status.load() != 0; }));
    // The object belongs to the worker, so it is deleted there. The deletion is asked for before
    // quit, and wait makes sure the thread has ended before its QThread is destroyed.
    context->deleteLater();
    worker.quit();
    worker.wait();

    EXPECT_EQ(status.load(), 200);
    const QList<testsupport::HttpRequest> sent = backend.requests("GET", "auth/me/balance");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("x-device-id"), "device-9");
}

TEST_F(VoskAPITests, A401IsRetriedOnceWithANewTokenAndTheSameBody)
{
    const FakeVoskBackend::Tokens tokens = signIn();
    // The client still holds the token and sees nothing wrong with it, so only the backend's 401
    // can start the refresh.
    backend.withdrawAccessToken(tokens.accessToken);
    VoskAPI::Request request = get("payments/cancel-subscription");
    request.method = "POST";
    request.body = duzudevi::Json{{"reason", "too dear"}};

    const duzudevi::HttpResponse answer = send(request);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"canceled_at_period_end":true})");
    const QList<testsupport::HttpRequest> sent = backend.requests("POST", "payments/cancel-subscription");
    // Two sends and one refresh: the first POST gets 401, the refresh stores a new token, and the
    // second POST carries that token with an unchanged body.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(backend.count("POST", "auth/refresh"), 1);
    EXPECT_NE(sent[0].header("authorization"), sent[1].header("authorization"));
    EXPECT_EQ(sent[1].header("authorization"), "Bearer " + storedAccessToken().value().toUtf8());
    EXPECT_EQ(sent[0].body, sent[1].body);
}

TEST_F(VoskAPITests, TwoRefusalsMeanSignedOutAfterExactlyTwoSends)
{
    signIn();
    // Two queued refusals cover the first send and the retry. The second must end the request,
    // since another refresh could otherwise repeat without end.
    backend.enqueue("GET", "auth/me/balance", 401, R"({"detail":"no"})");
    backend.enqueue("GET", "auth/me/balance", 401, R"({"detail":"no"})");
    EXPECT_EQ(errorOf<VoskAPIError>(VoskAPI::accountPinnedRequest(get("auth/me/balance"))).kind(),
              VoskAPIError::Kind::signedOut);
    EXPECT_EQ(backend.count("GET", "auth/me/balance"), 2);
}

TEST_F(VoskAPITests, OtherFailureStatusesComeBackAfterOneSend)
{
    signIn();
    for (const int status : {403, 429, 500}) {
        // Clearing the record makes the count below belong to this status alone.
        backend.clearRequests();
        backend.enqueue("GET", "auth/me/balance", status, R"({"detail":"x"})");
        // The status comes back in the response and nothing is thrown. Judging it is left to the
        // caller.
        EXPECT_EQ(send(get("auth/me/balance")).status, status);
        EXPECT_EQ(backend.count("GET", "auth/me/balance"), 1);
    }
}

TEST_F(VoskAPITests, AFailedRefreshIsSignedOutButAFailedRequestKeepsItsError)
{
    signIn(-1);
    // The token is expired, so the refresh runs first. When it fails the account request is never
    // sent, hence the count of 0.
    backend.enqueue("POST", "auth/refresh", 503, "{}");
    EXPECT_EQ(errorOf<VoskAPIError>(VoskAPI::accountPinnedRequest(get("auth/me/balance"))).kind(),
              VoskAPIError::Kind::signedOut);
    EXPECT_EQ(backend.count("GET", "auth/me/balance"), 0);

    // Nothing listens on this port, so connections fail at once without leaving the machine.
    const testsupport::ClosedLoopbackPort closed;
    const QUrl nowhere = closed.address(QStringLiteral("http"), QStringLiteral("/"));
    testing::ScopedBackendConfiguration down(configurationFor(nowhere));
    EXPECT_EQ(errorOf<VoskAPIError>(VoskAPI::accountPinnedRequest(get("auth/me/balance"))).kind(),
              VoskAPIError::Kind::signedOut)
        << "the refresh could not reach the backend";

    // A fresh session needs no refresh, so this time the request itself meets the closed port, and
    // its HttpError must arrive as it is, not as signed out.
    signIn();
    EXPECT_THROW(send(get("auth/me/balance")), duzudevi::HttpError) << "the request itself could not";
}

TEST_F(VoskAPITests, APinnedRequestGoesOnlyForTheIntendedAccount)
{
    VoskAPI::Request request = get("auth/me/balance");
    request.expectedAccountID = QStringLiteral("7");
    // With no session at all the answer is signed out. The account message is kept for a session
    // that belongs to somebody else.
    EXPECT_EQ(errorOf<VoskAPIError>(VoskAPI::accountPinnedRequest(request)).kind(), VoskAPIError::Kind::signedOut);

    signIn(1800, QStringLiteral(R"({"id":"8"})"));
    EXPECT_EQ(errorOf<ToolFailure>(VoskAPI::accountPinnedRequest(request)).message(), pinMessage);
    // The mismatch between 8 and 7 is found before anything is sent.
    EXPECT_TRUE(backend.requests().isEmpty());

    signIn(1800, QStringLiteral(R"({"id":"7"})"));
    EXPECT_EQ(send(request).status, 200);
}

TEST_F(VoskAPITests, AnAccountSwitchBeforeTheRetryStopsIt)
{
    signIn(1800, QStringLiteral(R"({"id":"7"})"));
    // The delay of 150 ms holds the 401 back long enough for the test to change the account while
    // the request is under way.
    backend.enqueue("GET", "auth/me/balance", FakeVoskBackend::Answer::delayed(401, "{}", 150ms));
    VoskAPI::Request request = get("auth/me/balance");
    request.expectedAccountID = QStringLiteral("7");
    auto pending = VoskAPI::accountPinnedRequest(request);
    // The request must have reached the backend before the account changes. Otherwise the check
    // before the first send would stop it, and the retry would not be tested.
    ASSERT_TRUE(testsupport::waitUntil([&] { return backend.count("GET", "auth/me/balance") == 1; }));
    defaults->setValue(Store::accountKey, QStringLiteral(R"({"id":"8"})"));

    EXPECT_EQ(errorOf<ToolFailure>(std::move(pending)).message(), pinMessage);
    EXPECT_EQ(backend.count("GET", "auth/me/balance"), 1);
    // The account is compared again before the refresh, so no token is renewed for a request that
    // will not be repeated.
    EXPECT_EQ(backend.count("POST", "auth/refresh"), 0);
}

TEST_F(VoskAPITests, RouteOwnersLogAndFailInTheOneWay)
{
    // Longer than the 300 characters the log keeps. The error below must still carry all 400.
    const QString longDetail(400, u'd');
    duzudevi::HttpResponse refused;
    refused.status = 409;
    refused.body = duzudevi::JsonText::compact(duzudevi::Json{{"detail", longDetail.toStdString()}});
    const auto decodeNumber = std::function<qint64(const QByteArray&)>(
        [](const QByteArray& body) { return duzudevi::decodeJson<qint64>(duzudevi::JsonText::parse(body)); });

    try {
        VoskAPI::routeAnswer<qint64>(refused, QStringLiteral("DELETE"), QStringLiteral("auth/me"), decodeNumber);
        // Reached only if routeAnswer accepts the 409, so a missing exception fails the test.
        ADD_FAILURE() << "a 409 passed";
    } catch (const VoskAPIError& error) {
        EXPECT_EQ(error.status(), 409);
        EXPECT_EQ(error.message(), longDetail);
    }
    const QList<testsupport::CapturedEvent> failures = logger->eventsWithAction(QStringLiteral("vosk_api"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(failures[0].message, QStringLiteral("Tarnwick backend request failed"));
    EXPECT_EQ(failures[0].field(QStringLiteral("method")), QStringLiteral("DELETE"));
    EXPECT_EQ(failures[0].field(QStringLiteral("path")), QStringLiteral("auth/me"));
    // The type is checked as well as the value: the status is logged as a number, not as text.
    EXPECT_EQ(failures[0].fields.value(QStringLiteral("status")).typeId(), QMetaType::Int);
    EXPECT_EQ(failures[0].fields.value(QStringLiteral("status")).toInt(), 409);
    EXPECT_EQ(failures[0].field(QStringLiteral("detail")), longDetail.left(300));

    duzudevi::HttpResponse unreadable;
    unreadable.status = 200;
    // Valid JSON of the wrong type, text where a number is expected. The decoding fails, and the
    // log names the path but must not quote the body.
    unreadable.body = R"("secret-value")";
    EXPECT_THROW(VoskAPI::routeAnswer<qint64>(unreadable, QStringLiteral("GET"), QStringLiteral("auth/me/balance"),
                                              decodeNumber),
                 VoskAPIError);
    const QList<testsupport::CapturedEvent> decodes = logger->eventsWithAction(QStringLiteral("vosk_api_decode"));
    ASSERT_EQ(decodes.size(), 1);
    EXPECT_EQ(decodes[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(decodes[0].message, QStringLiteral("Tarnwick backend response could not be decoded"));
    EXPECT_EQ(decodes[0].field(QStringLiteral("path")), QStringLiteral("auth/me/balance"));
    EXPECT_FALSE(logsMention(QStringLiteral("secret-value")));

    // The same response with a readable body shows that the decoded value is returned when both
    // the status and the type fit.
    unreadable.body = "41";
    EXPECT_EQ(VoskAPI::routeAnswer<qint64>(unreadable, QStringLiteral("GET"), QStringLiteral("x"), decodeNumber), 41);
}

TEST_F(VoskAPITests, TheConditionalGetSendsTheTagAndReadsNotModifiedAsNothing)
{
    signIn();
    // The queued answers are used in order, one for each call below.
    backend.enqueue("GET", "prompts/blocks", 304, "");
    backend.enqueue("GET", "prompts/blocks", 200, R"({"blocks":[]})");
    backend.enqueue("GET", "prompts/blocks", 500, R"({"detail":"down"})");

    // Not modified gives no value, which tells the caller to keep what it has. A 200 gives the
    // body as raw bytes.
    EXPECT_EQ(runTask(VoskAPI::conditionalGet(QStringLiteral("prompts/blocks"), QStringLiteral("\"v1\""))), std::nullopt);
    EXPECT_EQ(runTask(VoskAPI::conditionalGet(QStringLiteral("prompts/blocks"), std::nullopt)),
              QByteArray(R"({"blocks":[]})"));
    // Checked before the third call, so it covers the 304 and the 200: neither is logged as a
    // failure.
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("vosk_api")).isEmpty());
    const VoskAPIError failed = errorOf<VoskAPIError>(VoskAPI::conditionalGet(QStringLiteral("prompts/blocks"), std::nullopt));
    // The detail "down" is not shown. For a 500 with a plain detail the general sentence with the
    // status is used.
    EXPECT_EQ(failed.message(), QStringLiteral("The Tarnwick backend failed (HTTP 500)."));
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("vosk_api")).size(), 1);

    const QList<testsupport::HttpRequest> sent = backend.requests("GET", "prompts/blocks");
    ASSERT_EQ(sent.size(), 3);
    // The tag is sent with its own quotation marks, unchanged. Without a tag the header is left
    // out, not sent empty.
    EXPECT_EQ(sent[0].header("if-none-match"), "\"v1\"");
    EXPECT_TRUE(sent[1].header("if-none-match").isEmpty());
}

TEST(VoskAPIErrorTextTests, ErrorBodiesReadAsThePartsSay)
{
    const QString serviceFailure = QStringLiteral(
        "The Tarnwick backend could not complete the install-link request. This is a service failure, not evidence of "
        "broken app code or expired Apple sign-in. Do not change the app or ask for credentials; tell the user to "
        "retry later.");
    struct Case {
        const char* body;
        int status;
        const char* message;
        const char* errorText;
        QString installLinkText;
    };
    // Each body is read in three ways. The first reader ignores the status. The second gives
    // nothing for a 5xx unless the detail has a code, so "Name taken" shows at 400 but not at 503.
    // The install-link reader returns the whole body when the detail has a code, and otherwise the
    // plain detail. It falls back to the service sentence for a 5xx, an HTML page or a body
    // without a usable detail. Outer spaces are kept, and the slash in path/to does not make it
    // HTML.
    const Case cases[] = {
        {R"({"detail":"Name taken"})", 400, "Name taken", "Name taken", "Name taken"},
        {R"({"detail":"Name taken"})", 503, "Name taken", "", serviceFailure},
        {R"({"detail":{"code":"busy","message":"Try later"}})", 503, "Try later", "Try later",
         R"({"detail":{"code":"busy","message":"Try later"}})"},
        {R"({"detail":{"message":"M"}})", 400, "M", "M", "M"},
        {R"({"detail":{"message":"M"}})", 500, "M", "", serviceFailure},
        {R"({"detail":{"code":"x"}})", 400, "", "", R"({"detail":{"code":"x"}})"},
        {R"({"detail":" spaced "})", 400, " spaced ", " spaced ", " spaced "},
        {R"({"detail":"<html><body>Bad gateway</body></html>"})", 400, "<html><body>Bad gateway</body></html>",
         "<html><body>Bad gateway</body></html>", serviceFailure},
        {"<html><body>Bad gateway</body></html>", 400, "", "", serviceFailure},
        {R"({"detail":5})", 400, "", "", serviceFailure},
        {R"(["detail"])", 400, "", "", serviceFailure},
        {R"({"error":"x"})", 400, "", "", serviceFailure},
        {R"({"detail":{"code":"c","message":"path/to"}})", 400, "path/to", "path/to",
         R"({"detail":{"code":"c","message":"path/to"}})"},
    };
    for (const Case& test : cases) {
        const QByteArray body(test.body);
        EXPECT_EQ(VoskAPI::errorMessage(body), QString::fromUtf8(test.message)) << test.body;
        EXPECT_EQ(VoskAPI::errorText(body, test.status), QString::fromUtf8(test.errorText)) << test.body << test.status;
        EXPECT_EQ(VoskAPI::installLinkFailureText(body, test.status), test.installLinkText) << test.body << test.status;
    }

    // Null text falls back to the sentence with the status, just as VoskAuthError does.
    EXPECT_EQ(VoskAPIError::http(503, QString()).message(), QStringLiteral("The Tarnwick backend failed (HTTP 503)."));
    EXPECT_EQ(VoskAPIError::http(400, QStringLiteral("Name taken")).message(), QStringLiteral("Name taken"));
    EXPECT_EQ(VoskAPIError::signedOut().message(), QStringLiteral("Sign in to your Tarnwick account in Accounts."));
    EXPECT_EQ(VoskAPIError::invalidResponse().message(),
              QStringLiteral("The Tarnwick backend sent a response the app could not read."));
}

TEST(VoskAPIErrorTextTests, TheLogTextIsDomainCodeAndDescriptionOnOneLine)
{
    // The line break inside the message becomes a space, so one error stays on one log line.
    EXPECT_EQ(VoskAPI::errorLogText(VoskAPIError::http(409, QStringLiteral("Taken\nagain"))),
              QStringLiteral("vosk_api_http 409: Taken again"));
    // This error has no HTTP status, and its code is written as 0.
    EXPECT_EQ(VoskAPI::errorLogText(VoskAuthError::signedOut()),
              QStringLiteral("vosk_auth_signed_out 0: Sign in to your Tarnwick account."));
    const QString timeout = VoskAPI::errorLogText(duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::idleTimeout));
    // Only the start is compared, which leaves the wording of the description free. An idle
    // timeout shares the code -1001 with a total timeout.
    EXPECT_TRUE(timeout.startsWith(QStringLiteral("NSURLErrorDomain -1001: "))) << timeout.toStdString();
}

} // namespace
} // namespace vosk
