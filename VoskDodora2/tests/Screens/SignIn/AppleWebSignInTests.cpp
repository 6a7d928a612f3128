#include "Core/SignIn/AppleWebSignIn.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Core/SignIn/BrowserSignInError.h"
#include "Support/BrowserSignInTesting.h"
#include "Support/NoSecretsLogged.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/TaskOutcome.h"

#include "CapturingLogger.h"
#include "FakeVoskBackend.h"
#include "RunTask.h"
#include "ScriptedBrowser.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::waitUntil;
using vosk::VoskAuthError;
using vosk::testing::finished;
using vosk::testing::startTask;
using vosk::testing::TaskOutcome;
namespace AppleWebSignIn = vosk::AppleWebSignIn;

namespace {

using Credential = AppleWebSignIn::Credential;
using SignInOutcome = std::shared_ptr<TaskOutcome<std::optional<Credential>>>;

const QString identityToken = QStringLiteral("eyJhbGciOiJSUzI1NiJ9.eyJpc3MiOiJhcHBsZSJ9.c2lnbmF0dXJl");

QUrl link(const QString& text)
{
    return QUrl(text);
}

vosk::BackendConfiguration backendAt(const QString& baseURL)
{
    vosk::BackendConfiguration configuration;
    configuration.baseURLText = baseURL;
    return configuration;
}

class AppleWebSignInTest : public ::testing::Test {
protected:
    AppleWebSignInTest()
    {
        channel.setDeepLinkHandler([this](const QUrl& url) { routed.append(url); });
        browser.setLinkHandler([this](const QUrl& url) { channel.open(url); });
    }

    void TearDown() override { vosk::testing::endPendingBrowserSignIn(); }

    SignInOutcome start() { return startTask(AppleWebSignIn::signIn(browser.opener())); }
    // A sign-in whose page opened but did not load yet.
    SignInOutcome startWaiting()
    {
        return vosk::testing::startWithPageOpened(browser, AppleWebSignIn::signIn(browser.opener()));
    }

    QString stateOf(qsizetype page) const
    {
        return QUrlQuery(browser.openedPages().value(page)).queryItemValue(QStringLiteral("state"));
    }

    testsupport::ScopedCapturingLogger logger;
    testsupport::FakeVoskBackend backend;
    vosk::testing::ScopedBackendConfiguration configuration{backendAt(backend.baseURL().toString())};
    vosk::OpenURLChannel channel;
    QList<QUrl> routed;
    testsupport::ScriptedBrowser browser;
};

Credential credentialWith(const std::optional<QString>& email, const std::optional<QString>& name)
{
    return {identityToken, email, name};
}

} // namespace

TEST_F(AppleWebSignInTest, SignsInThroughTheBackendPageAndTheApplicationsLink)
{
    testsupport::FakeVoskBackend::AppleSignInOutcome apple;
    apple.idToken = identityToken;
    apple.userJson = R"({"name":{"firstName":"Jane","lastName":"Doe"},"email":"j@privaterelay.appleid.com"})";
    backend.setAppleSignInOutcome(apple);
    const SignInOutcome outcome = finished(start());
    ASSERT_FALSE(outcome->error) << outcome->errorText();
    EXPECT_EQ(*outcome->value, credentialWith(QStringLiteral("j@privaterelay.appleid.com"), QStringLiteral("Jane Doe")));
    EXPECT_TRUE(routed.isEmpty()) << "the answer was consumed";

    // The page was asked for with exactly one item: a fresh upper-case UUID.
    const QList<testsupport::HttpRequest> asked = backend.requests("GET", QStringLiteral("account/apple-sign-in"));
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(asked[0].query.queryItems().size(), 1);
    const QString state = asked[0].query.queryItemValue(QStringLiteral("state"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(state)
                    .hasMatch())
        << state.toStdString();
    vosk::testing::expectNoSecretLogged(*logger, {identityToken, state});
}

TEST_F(AppleWebSignInTest, ThePersonCancellingAtAppleEndsTheSignInWithoutACredential)
{
    testsupport::FakeVoskBackend::AppleSignInOutcome cancelled;
    cancelled.error = QStringLiteral("user_cancelled_authorize");
    backend.setAppleSignInOutcome(cancelled);
    const SignInOutcome outcome = finished(start());
    ASSERT_FALSE(outcome->error) << outcome->errorText();
    EXPECT_EQ(*outcome->value, std::nullopt);
    EXPECT_TRUE(routed.isEmpty());

    cancelled.error = QStringLiteral("invalid_request");
    backend.setAppleSignInOutcome(cancelled);
    const SignInOutcome failed = finished(start());
    const std::optional<VoskAuthError> error = failed->errorAs<VoskAuthError>();
    ASSERT_TRUE(error) << failed->errorText();
    EXPECT_EQ(error->kind(), VoskAuthError::Kind::invalidResponse);
}

TEST_F(AppleWebSignInTest, LinksWithAnotherStateGoOnToTheOtherRoutingAndOtherSchemesNowhereWhileTheSignInWaits)
{
    const SignInOutcome outcome = startWaiting();
    const QString state = stateOf(0);
    const QList<QUrl> foreign{
        link("tarnwick://apple-sign-in?state=" + state.toLower() + "&id_token=forged"),
        link("tarnwick://apple-sign-in?state=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + "&id_token=forged"),
        link("tarnwick://apple-sign-in?id_token=forged"),
        link("tarnwick-signin://apple-sign-in?state=" + state + "&id_token=forged"),
        link("tarnwick://other?state=" + state + "&id_token=forged"),
    };
    for (const QUrl& each : foreign)
        channel.open(each);
    QList<QUrl> tarnwickLinks = foreign;
    tarnwickLinks.removeIf([](const QUrl& each) { return each.scheme() != QLatin1StringView("tarnwick"); });
    EXPECT_EQ(routed, tarnwickLinks) << "a link of another scheme is not taken at all";
    EXPECT_FALSE(outcome->finished);

    channel.open(link("tarnwick://apple-sign-in?state=" + state + "&id_token=" + identityToken));
    finished(outcome);
    ASSERT_FALSE(outcome->error) << outcome->errorText();
    EXPECT_EQ(*outcome->value, credentialWith(std::nullopt, std::nullopt));
    EXPECT_EQ(routed.size(), tarnwickLinks.size());
}

TEST_F(AppleWebSignInTest, ASecondSignInReplacesTheFirstWhoseAnswerThenGoesOn)
{
    const SignInOutcome first = startWaiting();
    const SignInOutcome second = startWaiting();
    finished(first);
    ASSERT_FALSE(first->error) << first->errorText();
    EXPECT_EQ(*first->value, std::nullopt);

    const QUrl firstAnswer = link("tarnwick://apple-sign-in?state=" + stateOf(0) + "&id_token=" + identityToken);
    channel.open(firstAnswer);
    EXPECT_EQ(routed, QList<QUrl>{firstAnswer});
    browser.load(browser.openedPages().value(1));
    finished(second);
    ASSERT_FALSE(second->error) << second->errorText();
    EXPECT_EQ((*second->value)->identityToken, QStringLiteral("apple-identity-token"));
}

TEST_F(AppleWebSignInTest, APageTheBrowserCannotOpenFailsAndTheNextLinkOfItsShapeIsNotConsumed)
{
    browser.setOpens(false);
    const SignInOutcome outcome = finished(start());
    const std::optional<vosk::BrowserSignInError> error = outcome->errorAs<vosk::BrowserSignInError>();
    ASSERT_TRUE(error) << outcome->errorText();
    EXPECT_EQ(error->kind(), vosk::BrowserSignInError::Kind::pageNotOpened);

    const QUrl late = link("tarnwick://apple-sign-in?state=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                           + "&id_token=" + identityToken);
    channel.open(late);
    EXPECT_EQ(routed, QList<QUrl>{late});
}

TEST_F(AppleWebSignInTest, WithoutABackendAddressNothingIsOpened)
{
    for (const char* baseURL : {"", "  ", "not a url"}) {
        SCOPED_TRACE(baseURL);
        const vosk::testing::ScopedBackendConfiguration unconfigured(backendAt(QString::fromLatin1(baseURL)));
        const SignInOutcome outcome = finished(start());
        const std::optional<VoskAuthError> error = outcome->errorAs<VoskAuthError>();
        ASSERT_TRUE(error) << outcome->errorText();
        EXPECT_EQ(error->kind(), VoskAuthError::Kind::notConfigured);
    }
    EXPECT_TRUE(browser.openedPages().isEmpty());
    EXPECT_FALSE(vosk::BrowserSignIn::waiting().has_value());
}

TEST(AppleWebSignInPageTest, ThePagePathIsAppendedToTheBaseAddressWithTheStateAsTheOnlyItem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.tarnwick.test", "https://api.tarnwick.test/account/apple-sign-in?state=S-1"},
        {"https://api.tarnwick.test/", "https://api.tarnwick.test/account/apple-sign-in?state=S-1"},
        {"https://api.tarnwick.test/v1", "https://api.tarnwick.test/v1/account/apple-sign-in?state=S-1"},
        {"https://api.tarnwick.test/v1/?channel=beta", "https://api.tarnwick.test/v1/account/apple-sign-in?state=S-1"},
    };
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(AppleWebSignIn::pageURL(QUrl(QString::fromLatin1(base)), QStringLiteral("S-1")),
                  QUrl(QString::fromLatin1(expected)))
            << base;
}

TEST(AppleWebSignInAnswerTest, TheAnswerMatchesSchemeHostAndStateExactly)
{
    const QString state = QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF");
    const auto accepts = [&](const QString& text) { return AppleWebSignIn::isAnswer(QUrl(text), state); };
    EXPECT_TRUE(accepts("tarnwick://apple-sign-in?state=" + state + "&id_token=t"));
    EXPECT_TRUE(accepts("tarnwick://apple-sign-in?error=user_cancelled_authorize&state=" + state));
    EXPECT_FALSE(accepts("tarnwick://apple-sign-in?state=" + state.toLower()));
    EXPECT_FALSE(accepts("tarnwick://apple-sign-in?state=" + state + "0"));
    EXPECT_FALSE(accepts("tarnwick://apple-sign-in?state=other&state=" + state));
    EXPECT_FALSE(accepts("tarnwick://apple-sign-in?id_token=t"));
    EXPECT_FALSE(accepts("tarnwick://github-oauth?state=" + state));
    EXPECT_FALSE(accepts("https://apple-sign-in?state=" + state));
    EXPECT_FALSE(accepts("apple-sign-in?state=" + state));
}

TEST(AppleWebSignInCredentialTest, TheAnswerGivesTheTokenNameAndEmailOrACancellation)
{
    const auto user = [](const char* json) { return QString::fromLatin1(QUrl::toPercentEncoding(json)); };
    struct Case {
        QString query;
        std::optional<Credential> expected;
    };
    const Case cases[] = {
        {"error=user_cancelled_authorize&id_token=" + identityToken, std::nullopt},
        {"id_token=" + identityToken, credentialWith(std::nullopt, std::nullopt)},
        {"id_token=" + identityToken + "&user=" + user(R"({"name":{"firstName":"Jane","lastName":"Doe"},"email":"j@x.test"})"),
         credentialWith(QStringLiteral("j@x.test"), QStringLiteral("Jane Doe"))},
        {"id_token=" + identityToken + "&user=" + user(R"({"name":{"lastName":"Doe"}})"),
         credentialWith(std::nullopt, QStringLiteral("Doe"))},
        {"id_token=" + identityToken + "&user=" + user(R"({"name":{"firstName":"","lastName":"Doe"}})"),
         credentialWith(std::nullopt, QStringLiteral(" Doe"))},
        {"id_token=" + identityToken + "&user=" + user(R"({"name":{"firstName":""}})"), credentialWith(std::nullopt, std::nullopt)},
        {"id_token=" + identityToken + "&user=" + user(R"({"name":{}})"), credentialWith(std::nullopt, std::nullopt)},
        {"id_token=" + identityToken + "&user=" + user(R"({"email":"j@x.test"})"), credentialWith(QStringLiteral("j@x.test"), std::nullopt)},
        {"id_token=" + identityToken + "&user=" + user("not json"), credentialWith(std::nullopt, std::nullopt)},
        {"id_token=" + identityToken + "&user=" + user(R"({"email":5,"name":{"firstName":"Jane"}})"),
         credentialWith(std::nullopt, std::nullopt)},
        {"id_token=" + identityToken + "&user=" + user(R"({"name":"Jane Doe"})"), credentialWith(std::nullopt, std::nullopt)},
        {"id_token=a%2Bb%2Fc&id_token=second", Credential{QStringLiteral("a+b/c"), std::nullopt, std::nullopt}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.query.toStdString());
        EXPECT_EQ(AppleWebSignIn::credential(QUrl("tarnwick://apple-sign-in?state=S&" + each.query)), each.expected);
    }
}

TEST(AppleWebSignInCredentialTest, AnyOtherErrorOrAMissingTokenIsAnInvalidResponse)
{
    for (const char* query : {"error=invalid_request&id_token=t", "error=&id_token=t", "user=%7B%7D", "id_token=",
                              "id_token"}) {
        SCOPED_TRACE(query);
        try {
            AppleWebSignIn::credential(QUrl(QStringLiteral("tarnwick://apple-sign-in?state=S&") + QString::fromLatin1(query)));
            ADD_FAILURE() << "no error";
        } catch (const VoskAuthError& error) {
            EXPECT_EQ(error.kind(), VoskAuthError::Kind::invalidResponse);
        }
    }
}
