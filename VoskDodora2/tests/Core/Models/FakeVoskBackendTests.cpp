/*
 * Sends real HTTP requests to a fake backend held by the test itself, and checks its tokens,
 * scripted answers and request log. Each test builds its own backend, so issued tokens and
 * recorded requests do not carry over to the next test. A request is put together by request(),
 * sent by the coroutine sendTo() and waited for by runTask(), which hands back a plain
 * HttpResponse. Scripted answers and sign-in outcomes have to be set before the request that
 * should meet them is sent.
 */
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Json/Json.h"
#include "Core/Models/HostedModelsCatalogue.h"

#include "FakeVoskBackend.h"
#include "RunTask.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::FakeVoskBackend;
using testsupport::runTask;

namespace {

// The request is taken by value and the client is a local, so both live in the coroutine frame
// until the answer has arrived. A reference parameter could dangle once the coroutine suspends.
QCoro::Task<HttpResponse> sendTo(HttpRequest request)
{
    HttpClient client;
    co_return co_await client.send(std::move(request));
}

// Paths passed here start with a slash, while enqueue(), count() and requests() name the same
// route without it: "/auth/configs" is sent, "auth/configs" is scripted.
HttpRequest request(const FakeVoskBackend& backend, const QByteArray& method, const QString& path,
                    const QByteArray& bearer = {}, std::optional<QByteArray> body = std::nullopt)
{
    HttpRequest built;
    built.url = backend.url(path);
    built.method = method;
    // If redirects were followed, the 302 of the sign-in page and its Location header, which leads
    // to an app scheme, would not come back as the answer.
    built.followsRedirects = false;
    // An empty bearer leaves the header out altogether, which is how a test asks a protected route
    // with no token.
    if (!bearer.isEmpty())
        built.setHeader("Authorization", "Bearer " + bearer);
    built.body = std::move(body);
    return built;
}

} // namespace

TEST(FakeVoskBackend, BearerRoutesAnswerOnlyTokensItIssued)
{
    FakeVoskBackend backend;
    const FakeVoskBackend::Tokens tokens = backend.issueTokens();

    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/me/balance", "made-up"))).status, 401);
    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/me/balance"))).status, 401);
    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/me/balance", tokens.accessToken.toUtf8()))).status, 200);

    backend.withdrawAccessToken(tokens.accessToken);
    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/me/balance", tokens.accessToken.toUtf8()))).status, 401);
    // Refused requests are counted too: three answered 401 and one answered 200 make 4.
    EXPECT_EQ(backend.count("GET", "auth/me/balance"), 4);
}

TEST(FakeVoskBackend, TheModelListNeedsATokenAndListsOneFreeModel)
{
    FakeVoskBackend backend;
    const FakeVoskBackend::Tokens tokens = backend.issueTokens();
    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/models"))).status, 401);
    const HttpResponse answer = runTask(sendTo(request(backend, "GET", "/auth/models", tokens.accessToken.toUtf8())));
    EXPECT_EQ(answer.status, 200);
    const vosk::HostedModelsCatalogue catalogue = vosk::HostedModelsCatalogue::decode(answer.body);
    ASSERT_EQ(catalogue.listings.size(), 1u);
    EXPECT_EQ(catalogue.listings.front().id, "glm-fast");
    EXPECT_TRUE(catalogue.hasFreeListing());
}

TEST(FakeVoskBackend, ScriptedAnswersComeFirstInOrderThenTheStandingOne)
{
    FakeVoskBackend backend;
    const QByteArray token = backend.issueTokens().accessToken.toUtf8();
    // An entry serves one request and is then used up, so the 503 goes to the first request, the
    // key to the second, and the third falls through to the standing "{}".
    backend.enqueue("GET", "auth/configs", 503, R"({"detail":"busy"})");
    backend.enqueue("GET", "auth/configs", 200, R"({"api_key":"k"})");

    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/configs", token))).status, 503);
    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/configs", token))).body, R"({"api_key":"k"})");
    EXPECT_EQ(runTask(sendTo(request(backend, "GET", "/auth/configs", token))).body, "{}");
}

TEST(FakeVoskBackend, RefreshIssuesNewTokensOnlyForARefreshTokenItKnows)
{
    FakeVoskBackend backend;
    const FakeVoskBackend::Tokens tokens = backend.issueTokens();
    // The literals on both sides bring the quotes, so a token T gives {"refresh_token":"T"}. The
    // token is spliced in unescaped and must hold no quote or backslash.
    const QByteArray body = R"({"refresh_token":")" + tokens.refreshToken.toUtf8() + R"("})";

    const HttpResponse refreshed = runTask(sendTo(request(backend, "POST", "/auth/refresh", {}, body)));
    ASSERT_EQ(refreshed.status, 200);
    const Json answer = Json::parse(refreshed.body.toStdString());
    EXPECT_TRUE(backend.isValidAccessToken(QString::fromStdString(answer["access_token"].get<std::string>())));
    EXPECT_NE(answer["refresh_token"].get<std::string>(), tokens.refreshToken.toStdString());
    EXPECT_EQ(answer["expires_in"].get<int>(), 1800);
    EXPECT_FALSE(answer.contains("user"));

    backend.setRefreshAnswerCarriesUser(true);
    // The first refresh used up the original token, so this one has to send the token that came
    // with the first answer.
    const QByteArray rotated = R"({"refresh_token":")" + QByteArray::fromStdString(answer["refresh_token"].get<std::string>()) + R"("})";
    const HttpResponse withUser = runTask(sendTo(request(backend, "POST", "/auth/refresh", {}, rotated)));
    EXPECT_EQ(Json::parse(withUser.body.toStdString())["user"]["id"], 42);

    // The old refresh token was rotated away.
    EXPECT_EQ(runTask(sendTo(request(backend, "POST", "/auth/refresh", {}, body))).status, 401);
}

TEST(FakeVoskBackend, AStalledAnswerNeverComes)
{
    FakeVoskBackend backend;
    backend.enqueue("POST", "auth/revoke", FakeVoskBackend::Answer::stalled());
    HttpRequest stalled = request(backend, "POST", "/auth/revoke", {}, QByteArray("{}"));
    // With this limit the wait ends in an HttpError after about 200 ms without data.
    stalled.idleTimeout = std::chrono::milliseconds(200);
    EXPECT_THROW(runTask(sendTo(stalled)), HttpError);
    // The stall was scripted for one request only, so the same route answers normally again.
    EXPECT_EQ(runTask(sendTo(request(backend, "POST", "/auth/revoke", {}, QByteArray("{}")))).status, 200);
}

TEST(FakeVoskBackend, RevokeRecordsTheTokenAndEndsIt)
{
    FakeVoskBackend backend;
    const FakeVoskBackend::Tokens tokens = backend.issueTokens();
    const QByteArray body = R"({"refresh_token":")" + tokens.refreshToken.toUtf8() + R"("})";

    EXPECT_EQ(runTask(sendTo(request(backend, "POST", "/auth/revoke", {}, body))).status, 200);
    EXPECT_EQ(backend.revokedRefreshTokens(), QStringList{tokens.refreshToken});
    EXPECT_EQ(runTask(sendTo(request(backend, "POST", "/auth/refresh", {}, body))).status, 401);
}

TEST(FakeVoskBackend, AppleSignInPageRedirectsToTheAppWithTheStateTokenAndUser)
{
    FakeVoskBackend backend;
    // A new request goes out per call, so the redirect reflects the outcome set just before it.
    // The status check is an EXPECT because ASSERT returns without a value, which does not compile
    // in a lambda returning a QUrl.
    const auto location = [&] {
        const HttpResponse page = runTask(sendTo(request(backend, "GET", "/account/apple-sign-in?state=S-1")));
        EXPECT_EQ(page.status, 302);
        return QUrl::fromEncoded(page.header("Location").value_or(QByteArray()));
    };

    const QUrl signedIn = location();
    EXPECT_EQ(signedIn.scheme(), "tarnwick");
    EXPECT_EQ(signedIn.host(), "apple-sign-in");
    const QUrlQuery query(signedIn);
    EXPECT_EQ(query.queryItemValue("state"), "S-1");
    EXPECT_EQ(query.queryItemValue("id_token"), "apple-identity-token");
    // The user travels as JSON inside a query item and must be fully decoded before parsing, as
    // the default form may leave some characters percent-encoded.
    EXPECT_EQ(Json::parse(query.queryItemValue("user", QUrl::FullyDecoded).toStdString())["email"], "ada@example.com");

    backend.setAppleSignInOutcome({QStringLiteral("user_cancelled_authorize"), std::nullopt, std::nullopt});
    const QUrlQuery cancelled(location());
    EXPECT_EQ(cancelled.queryItemValue("error"), "user_cancelled_authorize");
    EXPECT_FALSE(cancelled.hasQueryItem("id_token"));

    // With no outcome value set the page still redirects, but carries neither a token nor an
    // error.
    backend.setAppleSignInOutcome({std::nullopt, std::nullopt, std::nullopt});
    const QUrlQuery withoutToken(location());
    EXPECT_FALSE(withoutToken.hasQueryItem("id_token"));
    EXPECT_FALSE(withoutToken.hasQueryItem("error"));
}

TEST(FakeVoskBackend, SignInAnswersCarryTheUserAndRecordTheRequest)
{
    FakeVoskBackend backend;
    const HttpResponse answer =
        runTask(sendTo(request(backend, "POST", "/auth/google", {}, QByteArray(R"({"identity_token":"t"})"))));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(Json::parse(answer.body.toStdString())["user"]["id"], 42);
    // Has to stop the test when nothing was recorded, since first() below needs a non-empty list.
    ASSERT_EQ(backend.count("POST", "auth/google"), 1);
    EXPECT_EQ(backend.requests("POST", "auth/google").first().body, R"({"identity_token":"t"})");
}
