/*
 * Tests the parts of ChatGPT sign-in that need no running server: request headers, user agent,
 * configured addresses, account JSON, token claims, error texts and change notifications. The
 * claim tests wrap a payload in a token with claimsOf() and hand the decoded result to one reader,
 * so decoding runs on the way. Configuration and application version are shared by the whole
 * process, so a test that changes them puts them back before it ends.
 */
#include "FakeOpenAIAuthServer.h"
#include "RunTask.h"
#include "ScopedChatGPTAuthConfiguration.h"

#include "ChatGPTAuth/ChatGPTAccount.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTClaims.h"
#include "ChatGPTAuth/ChatGPTCredentials.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using namespace duzudevi;
using testsupport::FakeOpenAIAuthServer;

namespace {

const char* const authClaim = "https://api.openai.com/auth";

Json claimsOf(const Json& payload)
{
    return ChatGPTAuth::jwtClaims(FakeOpenAIAuthServer::makeJwt(payload));
}

} // namespace

TEST(ChatGPTCredentials, RequestHeadersCarryResidencyAndFedRAMPOnlyWhenSet)
{
    const ChatGPTCredentials plain{"access", "account-1", std::nullopt, false};
    const QMap<QString, QString> headers = plain.requestHeaders();
    // QMap returns its keys sorted, and capitals come before small letters, which puts originator
    // last here. Comparing the whole list also proves that the residency and FedRAMP headers are
    // absent, not merely empty.
    EXPECT_EQ(headers.keys(), QStringList({"ChatGPT-Account-Id", "User-Agent", "originator"}));
    EXPECT_EQ(headers.value("ChatGPT-Account-Id"), "account-1");
    EXPECT_EQ(headers.value("originator"), "tarnwick");
    EXPECT_EQ(headers.value("User-Agent"), ChatGPTAuth::userAgent());
    EXPECT_FALSE(headers.values().contains("access")) << "the caller sends the bearer token itself";

    const ChatGPTCredentials everything{"access", "account-1", QStringLiteral("eu"), true};
    const QMap<QString, QString> all = everything.requestHeaders();
    EXPECT_EQ(all.size(), 5);
    EXPECT_EQ(all.value("x-openai-internal-codex-residency"), "eu");
    EXPECT_EQ(all.value("X-OpenAI-Fedramp"), "true");
}

TEST(ChatGPTCredentials, TheUserAgentNamesOriginatorVersionAndSystem)
{
    const QString savedVersion = QCoreApplication::applicationVersion();
    // This object only holds the pattern; %1 is filled in below before matching. With "0" it
    // accepts tarnwick/0 (Linux 6.1.0), and the system version must have three numeric parts.
    const QRegularExpression linuxVersion(QStringLiteral("^tarnwick/%1 \\(Linux \\d+\\.\\d+\\.\\d+\\)$"));

    QCoreApplication::setApplicationVersion({});
    EXPECT_TRUE(QRegularExpression(linuxVersion.pattern().arg("0")).match(ChatGPTAuth::userAgent()).hasMatch())
        << ChatGPTAuth::userAgent().toStdString();
    QCoreApplication::setApplicationVersion("2.4");
    EXPECT_TRUE(QRegularExpression(linuxVersion.pattern().arg("2\\.4")).match(ChatGPTAuth::userAgent()).hasMatch())
        << ChatGPTAuth::userAgent().toStdString();

    ChatGPTAuth::setOriginator("other");
    EXPECT_TRUE(ChatGPTAuth::userAgent().startsWith("other/2.4 (Linux "));
    ChatGPTAuth::setConfiguration({});
    QCoreApplication::setApplicationVersion(savedVersion);
}

TEST(ChatGPTCredentials, SettingsHaveTheServiceDefaultsAndFollowTheConfiguration)
{
    EXPECT_EQ(ChatGPTAuth::loopbackPorts(), QList<quint16>({1455, 1457}));
    EXPECT_EQ(ChatGPTAuth::callbackPath, "/auth/callback");
    EXPECT_EQ(ChatGPTAuth::issuer().scheme(), "https");
    EXPECT_EQ(ChatGPTAuth::codexBaseURL(), "https://chatgpt.com/backend-api/codex");
    EXPECT_EQ(ChatGPTAuth::securitySettingsURL().toString(), "https://chatgpt.com/#settings/Security");

    ChatGPTAuthConfiguration configuration;
    // The issuer ends in a slash and the origin below does not. Both must join their path with a
    // single slash, so oauth/token follows the port as /oauth/token.
    configuration.issuer = QUrl("http://127.0.0.1:9/");
    configuration.chatGPTOrigin = "http://127.0.0.1:8";
    ChatGPTAuth::setConfiguration(configuration);
    EXPECT_EQ(ChatGPTAuth::issuerURL("oauth/token").toString(), "http://127.0.0.1:9/oauth/token");
    EXPECT_EQ(ChatGPTAuth::codexBaseURL(), "http://127.0.0.1:8/backend-api/codex");
    ChatGPTAuth::setConfiguration({});
}

TEST(ChatGPTCredentials, ABuildWithoutAClientIdRefusesToSignIn)
{
    ChatGPTAuthConfiguration configuration;
    configuration.clientID = "";
    ChatGPTAuth::setConfiguration(configuration);
    EXPECT_THROW(ChatGPTAuth::clientID(), ChatGPTAuth::AuthError);
    // The same call succeeds once the configuration carries an id, so the check has to be made at
    // the call and not once at the start.
    configuration.clientID = "app_0123456789abcdefghijklmn";
    ChatGPTAuth::setConfiguration(configuration);
    EXPECT_EQ(ChatGPTAuth::clientID(), "app_0123456789abcdefghijklmn");
    ChatGPTAuth::setConfiguration({});
}

TEST(ChatGPTCredentials, PlanDisplayNames)
{
    // Pairs of plan type and expected label; an absent type has no label. proLITE shows that the
    // special names are matched without regard to case, while a name without an entry of its own
    // only gets its first letter raised: plus becomes Plus, and PRO stays PRO instead of turning
    // into Pro.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {std::nullopt, std::nullopt},
        {QString(""), std::nullopt},
        {QString("plus"), QString("Plus")},
        {QString("PRO"), QString("PRO")},
        {QString("proLITE"), QString("Pro Lite")},
        {QString("promax"), QString("Pro Max")},
        {QString("self_serve_business_usage_based"), QString("Business")},
        {QString("Business"), QString("Business")},
        {QString("team"), QString("Team")},
    };
    for (const auto& [planType, label] : cases) {
        const ChatGPTAccount account{"id", std::nullopt, planType};
        EXPECT_EQ(account.planDisplayName(), label) << planType.value_or("<none>").toStdString();
    }
}

TEST(ChatGPTCredentials, AccountJsonLeavesOutAbsentFieldsAndNeedsTheAccountID)
{
    const ChatGPTAccount full{"account-1", QString("a@example.com"), QString("plus")};
    EXPECT_EQ(decodeJson<ChatGPTAccount>(full.toJson()), full);
    const ChatGPTAccount bare{"account-2", std::nullopt, std::nullopt};
    // Absent fields must be missing from the text, not written as null. Reading is more lenient:
    // the next check accepts a null email and treats it as absent.
    EXPECT_EQ(JsonText::compact(bare.toJson()), R"({"accountID":"account-2"})");
    EXPECT_EQ(decodeJson<ChatGPTAccount>(Json::parse(R"({"accountID":"account-2","email":null})")), bare);
    EXPECT_THROW(decodeJson<ChatGPTAccount>(Json::parse(R"({"email":"a@example.com"})")), JsonDecodeError);
}

TEST(ChatGPTCredentials, TokenPayloadsThatCannotBeReadGiveEmptyClaims)
{
    EXPECT_EQ(ChatGPTAuth::jwtClaims("onlyonepiece"), Json::object());
    EXPECT_EQ(ChatGPTAuth::jwtClaims(""), Json::object());
    EXPECT_EQ(ChatGPTAuth::jwtClaims("header.!!!.signature"), Json::object());
    // "[1,2]" as the payload: JSON, but not an object.
    EXPECT_EQ(ChatGPTAuth::jwtClaims("header.WzEsMl0.signature"), Json::object());
    // {"a":1} is "eyJhIjoxfQ" unpadded (10 characters): "=" is added before decoding.
    EXPECT_EQ(ChatGPTAuth::jwtClaims("header.eyJhIjoxfQ.signature"), Json({{"a", 1}}));
    // Empty pieces are dropped: the payload is still the second piece.
    EXPECT_EQ(ChatGPTAuth::jwtClaims("header..eyJhIjoxfQ"), Json({{"a", 1}}));
}

TEST(ChatGPTCredentials, ClaimReadersTakeTheFirstValueOfTheRightType)
{
    // The claim names depend on the configured API origin, so it is fixed to the one that
    // authClaim begins with; under another origin the nested objects below would not be found.
    const testsupport::ScopedChatGPTAuthConfiguration production(QStringLiteral("https://api.openai.com"));
    // Account id: the auth object first, then the top level, then the first organization only.
    EXPECT_EQ(ChatGPTAuth::accountIDClaim(claimsOf({{authClaim, {{"chatgpt_account_id", "auth"}}},
                                                    {"chatgpt_account_id", "top"}})),
              QString("auth"));
    // A number is not a usable id. The reader moves on to the top level instead of converting 7 to
    // text or giving up.
    EXPECT_EQ(ChatGPTAuth::accountIDClaim(claimsOf({{authClaim, {{"chatgpt_account_id", 7}}},
                                                    {"chatgpt_account_id", "top"}})),
              QString("top"));
    EXPECT_EQ(ChatGPTAuth::accountIDClaim(claimsOf({{"organizations", {{{"id", "org-1"}}, {{"id", "org-2"}}}}})),
              QString("org-1"));
    EXPECT_EQ(ChatGPTAuth::accountIDClaim(claimsOf({{"organizations", {{{"name", "x"}}, {{"id", "org-2"}}}}})),
              std::nullopt);

    EXPECT_EQ(ChatGPTAuth::emailClaim(claimsOf({{"https://api.openai.com/profile", {{"email", "p@example.com"}}}})),
              QString("p@example.com"));
    // For the email the order is reversed: the top level wins over the nested profile object,
    // whereas the account id prefers the nested value.
    EXPECT_EQ(ChatGPTAuth::emailClaim(claimsOf({{"email", "top@example.com"},
                                                {"https://api.openai.com/profile", {{"email", "p@example.com"}}}})),
              QString("top@example.com"));
    EXPECT_EQ(ChatGPTAuth::planTypeClaim(claimsOf({{authClaim, {{"chatgpt_plan_type", "pro"}}}})), QString("pro"));

    EXPECT_EQ(ChatGPTAuth::expiryClaim(claimsOf({{"exp", 1700000000}})), Date::fromUnixSeconds(1700000000));
    // The expiry must be a JSON number; the same digits as a string count as no expiry.
    EXPECT_EQ(ChatGPTAuth::expiryClaim(claimsOf({{"exp", "1700000000"}})), std::nullopt);

    // Residency is read from the auth object and also from the top level. The value no_constraint
    // means there is no residency to send, so it gives nullopt and not a header value.
    EXPECT_EQ(ChatGPTAuth::residencyClaim(claimsOf({{authClaim, {{"chatgpt_compute_residency", "eu"}}}})), QString("eu"));
    EXPECT_EQ(ChatGPTAuth::residencyClaim(claimsOf({{"chatgpt_compute_residency", "us"}})), QString("us"));
    EXPECT_EQ(ChatGPTAuth::residencyClaim(claimsOf({{"chatgpt_compute_residency", "no_constraint"}})), std::nullopt);
    EXPECT_EQ(ChatGPTAuth::residencyClaim(claimsOf({{authClaim, {{"chatgpt_compute_residency", ""}}}})), std::nullopt);

    // This flag is stricter than residency: it takes only a real boolean inside the auth object.
    // The string "true" and a top-level true both leave it off.
    EXPECT_TRUE(ChatGPTAuth::fedRAMPClaim(claimsOf({{authClaim, {{"chatgpt_account_is_fedramp", true}}}})));
    EXPECT_FALSE(ChatGPTAuth::fedRAMPClaim(claimsOf({{authClaim, {{"chatgpt_account_is_fedramp", "true"}}}})));
    EXPECT_FALSE(ChatGPTAuth::fedRAMPClaim(claimsOf({{"chatgpt_account_is_fedramp", true}})));
}

TEST(ChatGPTCredentials, ClaimNamesFollowTheConfiguredAPIOrigin)
{
    ChatGPTAuthConfiguration configuration;
    configuration.openAIAPIOrigin = "https://api.example.test";
    ChatGPTAuth::setConfiguration(configuration);
    EXPECT_EQ(ChatGPTAuth::planTypeClaim(claimsOf({{"https://api.example.test/auth", {{"chatgpt_plan_type", "pro"}}}})),
              QString("pro"));
    EXPECT_EQ(ChatGPTAuth::planTypeClaim(claimsOf({{authClaim, {{"chatgpt_plan_type", "pro"}}}})), std::nullopt);
    ChatGPTAuth::setConfiguration({});
}

TEST(ChatGPTCredentials, ContextScopeIsTheAccountsShortDigest)
{
    const QString scope = ChatGPTAuth::contextScope("account-1");
    // The expected text is fixed so that a change in the derivation is noticed: the same account
    // must keep the same scope from one run to the next. Its 27 characters are the 15 of
    // "openAI.chatgpt." plus 12 hex digits of the digest.
    EXPECT_EQ(scope, "openAI.chatgpt.07e998012c11");
    EXPECT_EQ(scope.size(), 27);
    EXPECT_NE(ChatGPTAuth::contextScope("account-2"), scope);
}

TEST(ChatGPTCredentials, ErrorsShowTheirSentencesAndCompareByCaseAndMessage)
{
    using ChatGPTAuth::AuthError;
    EXPECT_EQ(AuthError::notSignedIn().message(), "Sign in with ChatGPT in Accounts to start coding.");
    EXPECT_EQ(AuthError::sessionExpired().message(), "Your ChatGPT sign-in has expired. Sign in again in Accounts.");
    EXPECT_EQ(AuthError::cancelled().message(), "Sign-in was cancelled.");
    EXPECT_EQ(AuthError::expired().message(), "The code expired before it was approved. Start again for a new one.");
    EXPECT_EQ(AuthError::stateMismatch().message(), "The sign-in response did not match this request. Try again.");
    EXPECT_EQ(AuthError::failed("x").message(), "x");
    EXPECT_EQ(AuthError::failed("x"), AuthError::failed("x"));
    EXPECT_FALSE(AuthError::failed("x") == AuthError::failed("y"));
    EXPECT_FALSE(AuthError::expired() == AuthError::cancelled());
}

TEST(ChatGPTCredentials, ChangeNotificationsArriveLaterOnTheMainThread)
{
    DuzudEviNotifications& hub = DuzudEviNotifications::shared();
    EXPECT_EQ(DuzudEviNotifications::chatGPTAuthDidChangeName, "DuzudEvi.ChatGPTAuthDidChange");
    // Delivers what earlier tests left in the event queue before the observer is connected, so
    // that their notifications are not counted here.
    QCoreApplication::sendPostedEvents();
    QList<QThread*> deliveredOn;
    // No receiver object is given, so the lambda runs directly in whichever thread emits the
    // signal. The recorded thread therefore shows where the notification was raised.
    const auto connection = QObject::connect(&hub, &DuzudEviNotifications::chatGPTAuthDidChange,
                                             [&] { deliveredOn.append(QThread::currentThread()); });

    ChatGPTAuth::notifyChange();
    EXPECT_TRUE(deliveredOn.isEmpty()) << "the sender does not wait for observers";
    std::thread([] { ChatGPTAuth::notifyChange(); }).join();

    EXPECT_TRUE(testsupport::waitUntil([&] { return deliveredOn.size() == 2; }));
    for (QThread* thread : deliveredOn)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    // The hub outlives this test, and the lambda refers to the local list, so the connection has
    // to go before the list does.
    QObject::disconnect(connection);
}
