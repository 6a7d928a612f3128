/*
 * Runs a window against a real keyring daemon, a fake OAuth server and a fake MCP server, and
 * follows one sign-in from expired, to renewed but unsaved, to saved. The launch options start
 * these peers, and a static holder keeps them for the whole suite. The test gets its tokens
 * through a code exchange dated in the past, stores them, and then adds an integration with the
 * same id, so that connecting has to renew them. The handler that locks the keyring and the order
 * to dismiss the prompt must both be in place before the integration is added.
 */
#include "ScreenHarness/ScreenTest.h"

#include "Core/Accounts/UnsavedSignInText.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Screens/Integrations/IntegrationsTabView.h"
#include "Screens/Integrations/MCPServerPage.h"
#include "Screens/Sidebar/IntegrationsTabPage.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Views/Controls/MacTabBar.h"

#include "Core/Integrations/Model/ConnectingModel.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Foundation/HttpClient.h"
#include "Foundation/Pkce.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "MCP/OAuth/MCPOAuthExchangeCode.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/PendingAuthorization.h"

#include "FakeMcpServer.h"
#include "FakeOAuthServer.h"
#include "LockedKeyring.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QLabel>
#include <QUrlQuery>
#include <QUuid>

#include <memory>
#include <optional>

// The page of an MCP server whose sign-in a refresh renewed while a keyring
// manager had locked the keyring, on a real gnome-keyring-daemon of the
// fixture's own on the screen tests' session bus: the person dismisses the
// one unlock prompt, the page says the sign-in goes with a quit, and an
// unlock outside the app saves it without another request.
namespace vosk::screens {
namespace {

using testsupport::LockedKeyringDaemon;

// The model tests' loopback server scripts, for the fixture's server.
struct KeyringServerScripts : testing::ConnectingModel {
    using ConnectingModel::speakLegacyWithOneTool;
};

// What the fixture runs beside the application: the keyring, an OAuth
// server and the MCP server that takes only its tokens.
struct SignInPeers {
    // Members are built from top to bottom and destroyed in reverse: both servers exist before
    // their certificates are read below, and the trust in a certificate ends before its server
    // goes.
    LockedKeyringDaemon keyring;
    std::unique_ptr<testsupport::FakeOAuthServer> oauth = testsupport::FakeOAuthServer::start();
    std::unique_ptr<testsupport::FakeMcpServer> server = testsupport::FakeMcpServer::start();
    testsupport::ScopedCertificateTrust oauthTrust{oauth->certificate()};
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
    duzudevi::HttpClient client;
};

class MCPServerPageKeyringScreenTest : public ScreenTest<MCPServerPageKeyringScreenTest> {
public:
    static inline const QString clientID = QStringLiteral("tarnwick-screen-tests");
    // Made once per process. The tokens' keychain account is derived from it and the integration
    // carries it, which is what ties the stored sign-in to the server on the page.
    static inline const QString integrationID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            peers() = std::make_unique<SignInPeers>();
            peers()->keyring.startWithNewLoginKeyring(LockedKeyringDaemon::Prompts::toTestPrompter);
            // From here on saves go to the daemon's keyring and no longer to the session's own
            // keychain, so the daemon must already run, and the sign-ins the window needs are
            // copied over next.
            duzudevi::KeychainManager::shared().setBackend(std::make_shared<duzudevi::SecretServiceKeychainBackend>());
            keepSignInsOf(session);
            // The server's script outlives this function, so it captures a plain pointer; the
            // OAuth server stays alive as long as the peers do.
            testsupport::FakeOAuthServer* issuer = peers()->oauth.get();
            KeyringServerScripts::speakLegacyWithOneTool(
                *peers()->server, [issuer](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
                    // No value leaves the request to the one-tool script; a request whose token
                    // the OAuth server does not accept gets that server's challenge instead.
                    if (issuer->acceptsAuthorization(request.header(QByteArrayLiteral("authorization"))))
                        return std::nullopt;
                    return issuer->challenge();
                });
        }};
    }

    static void TearDownTestSuite()
    {
        // The launch ends first, while the servers and the keyring it may still be talking to
        // exist; the peers go after it.
        ScreenTest::TearDownTestSuite();
        peers().reset();
    }

protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // After a skip or a fatal failure the peers may rightly be missing. Otherwise a null here
        // means that the launch never prepared them, and the test body would dereference it.
        if (!IsSkipped() && !HasFatalFailure())
            ASSERT_TRUE(peers());
    }

    static std::unique_ptr<SignInPeers>& peers()
    {
        // Empty until the launch is prepared. Being one static object, it is shared by the launch
        // options, the tests and the suite's teardown, which have no fixture instance in common.
        static std::unique_ptr<SignInPeers> started;
        return started;
    }

    // The session's key and Tarnwick sign-in, in the real keyring, so the
    // window goes past the welcome screen.
    static void keepSignInsOf(ScreenSession& session)
    {
        namespace Store = VoskAuth::SessionStore;
        ASSERT_TRUE(duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI));
        for (const QString& key : {Store::accessTokenKey, Store::refreshTokenKey}) {
            // Read from the session's keychain and written to the shared manager, which by now has
            // the daemon behind it.
            const auto item = session.keychain().item(Store::keychainService, key);
            ASSERT_TRUE(item);
            ASSERT_TRUE(duzudevi::KeychainManager::shared().save(Store::keychainService, key,
                                                                 QString::fromUtf8(item->data), true));
        }
    }

    // A sign-in at the OAuth server as the app's makes one, through its
    // consent page and the code grant, whose access token has expired.
    static duzudevi::OAuthTokens expiredSignIn()
    {
        testsupport::FakeOAuthServer& oauth = *peers()->oauth;
        // The test itself listens on no such port. The address just has to be the same in the
        // client's registration, the consent request and the code exchange.
        const duzudevi::OAuthRedirect redirect = duzudevi::OAuthRedirect::loopback(42814);
        oauth.addClient({clientID, std::nullopt, QStringLiteral("none"), {redirect.uri()}});
        duzudevi::AuthorizationServerMetadata metadata;
        metadata.issuer = oauth.issuer();
        metadata.authorizationEndpoint = oauth.url(testsupport::FakeOAuthServer::authorizationPath);
        metadata.tokenEndpoint = oauth.url(testsupport::FakeOAuthServer::tokenPath);
        metadata.codeChallengeMethodsSupported = QStringList{QStringLiteral("S256")};
        const QString resource = peers()->server->url().toString();
        duzudevi::PendingAuthorization pending{
            .url = metadata.authorizationEndpoint,
            .state = duzudevi::Pkce::randomURLSafeString(16),
            .codeVerifier = duzudevi::Pkce::randomURLSafeString(32),
            .registration = {clientID, std::nullopt, QStringLiteral("none"), redirect.uri(), oauth.issuer(),
                             duzudevi::OAuthClientRegistration::Method::entered},
            .redirect = redirect,
            .discovery = {std::nullopt, metadata, resource, std::nullopt},
            .scopes = {}};
        // Set after the pending authorization is built, because the query needs its state and
        // verifier. The consent request carries the S256 challenge of the verifier, and the
        // exchange later presents the verifier itself from the same object.
        pending.url.setQuery(QUrlQuery{{QStringLiteral("response_type"), QStringLiteral("code")},
                                       {QStringLiteral("client_id"), clientID},
                                       {QStringLiteral("redirect_uri"), redirect.uri()},
                                       {QStringLiteral("state"), pending.state},
                                       {QStringLiteral("code_challenge"), duzudevi::Pkce::codeChallenge(pending.codeVerifier)},
                                       {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                       {QStringLiteral("resource"), resource}});
        duzudevi::HttpRequest consent;
        consent.url = pending.url;
        // The code is read from the Location header of the redirect; following it would lead to
        // the loopback address instead.
        consent.followsRedirects = false;
        const duzudevi::HttpResponse answer = testsupport::runTask(peers()->client.send(consent));
        const QUrl back(QString::fromUtf8(answer.header("location").value_or(QByteArray())));
        const QString code = QUrlQuery(back).queryItemValue(QStringLiteral("code"));
        // Issued two hours ago, for one hour.
        const duzudevi::MCPOAuthClock issuedAt = [] { return duzudevi::Date::now().addingSeconds(-7200); };
        // The clock dates the grant 7200 seconds back, so a lifetime of 3600 seconds ended an hour
        // ago and the test need not wait for an expiry.
        return testsupport::runTask(duzudevi::MCPOAuth::exchangeCode(code, pending, &peers()->client, {}, issuedAt));
    }

    // Holds the issuer and the client id but no tokens; those lie in the keychain under the
    // account of the same id.
    static duzudevi::Integration signedInServer(const duzudevi::OAuthTokens& tokens)
    {
        duzudevi::Integration integration;
        integration.id = integrationID;
        integration.slug = QStringLiteral("guarded");
        integration.name = QStringLiteral("Guarded Tools");
        integration.kind = duzudevi::IntegrationKind::mcp(
            {peers()->server->url(), duzudevi::MCPAuth::oauth({tokens.issuer, {}, clientID, std::nullopt})});
        integration.addedAt = duzudevi::Date::now();
        return integration;
    }

    static std::optional<QString> keptRefreshToken()
    {
        // No value stands for two cases: no record could be read, as while the keyring is locked,
        // or the record has no refresh token.
        const duzudevi::StoredRecord<duzudevi::OAuthTokens> kept
            = duzudevi::MCPOAuth::storedOAuthTokens(duzudevi::IntegrationSecretStore::oauthAccount(integrationID));
        return kept.isFound() ? kept.record->refreshToken : std::nullopt;
    }

    // The Integrations tab, chosen in the floating tab bar of the wide window.
    static IntegrationsTabView* openIntegrationsTab()
    {
        auto* column = waitFor<ThreadsColumn>();
        if (!column)
            return nullptr;
        click(column->floatingBar()->tabButton(HomeTab::integrations));
        return waitFor<IntegrationsTabView>();
    }

    // Null means that the page shows no such sentence. Callers look it up afresh at each poll,
    // because the line comes and goes while the page stays open.
    static QLabel* unsavedLine(const MCPServerPage* page)
    {
        QWidget* part = page->part(QStringLiteral("unsavedSignIn"));
        return part ? part->findChild<QLabel*>(QStringLiteral("unsavedSignInText")) : nullptr;
    }
};

} // namespace

TEST_F(MCPServerPageKeyringScreenTest, ARenewedSignInTheKeyringRefusedIsNamedOnThePageUntilAnUnlockElsewhereSavesIt)
{
    const duzudevi::OAuthTokens signedIn = expiredSignIn();
    ASSERT_TRUE(signedIn.refreshToken);
    // Has to happen while the keyring is still open, so that there is an older record for the
    // renewed one to replace.
    ASSERT_TRUE(duzudevi::MCPOAuth::storeTokens(signedIn, duzudevi::IntegrationSecretStore::oauthAccount(integrationID)));
    // A keyring manager locks the keyring while the refresh is at the server;
    // the person dismisses the unlock prompt the save then shows.
    bool hasLocked = false;
    // Connected after the code exchange, which itself used the token path; the first token request
    // seen here is therefore the refresh, and the flag keeps later ones from locking again.
    QObject::connect(peers()->oauth.get(), &testsupport::FakeOAuthServer::requestReceived, peers()->oauth.get(),
                     [&hasLocked](const testsupport::HttpRequest& request) {
                         if (request.path == testsupport::FakeOAuthServer::tokenPath && !hasLocked) {
                             hasLocked = true;
                             LockedKeyringDaemon::lock();
                         }
                     });
    LockedKeyringDaemon::dismissNextPrompt();
    // Counting starts before the integration is added, so the expected count of one covers the
    // refresh from its beginning.
    testsupport::KeyringPromptCounter prompts;
    AppIntegrationStore::shared().add(signedInServer(signedIn), std::nullopt, std::nullopt);

    IntegrationsTabView* tab = openIntegrationsTab();
    ASSERT_TRUE(tab);
    QAbstractButton* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = tab->integrationRow(integrationID)) != nullptr; }));
    click(row);
    auto* page = waitFor<MCPServerPage>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return unsavedLine(page) != nullptr; }))
        << "the page does not say the renewed sign-in goes with a quit";
    EXPECT_EQ(unsavedLine(page)->text(), unsavedSignInText());
    EXPECT_TRUE(unsavedLine(page)->isVisible());
    // Listing the tools needs an accepted token, so the renewed sign-in works from memory although
    // the keyring did not take it.
    ASSERT_TRUE(waitUntil([&] { return !page->state().tools.empty(); })) << "the renewed tokens did not sign";
    // With the count of one below, this shows that the prompt came and was dismissed, and is not
    // still waiting for an answer.
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending()) << "the refresh never asked for the unlock";
    EXPECT_EQ(keptRefreshToken(), std::nullopt) << "the keyring was unlocked after all";
    EXPECT_EQ(prompts.count(), 1);

    // A keyring manager unlocks it: the held tokens are saved with no MCP
    // request, no refresh and no prompt, and the sentence goes.
    const qsizetype serverRequests = peers()->server->requests().size();
    // Both counts are taken once the tools are there and before the unlock, so that finding them
    // unchanged afterwards shows the save needed no traffic.
    const qsizetype tokenRequests = peers()->oauth->forms(testsupport::FakeOAuthServer::tokenPath).size();
    LockedKeyringDaemon::unlockWithPassword();
    ASSERT_TRUE(waitUntil([&] { return unsavedLine(page) == nullptr; })) << "the saved sign-in is still named unsaved";
    const std::optional<QString> kept = keptRefreshToken();
    ASSERT_TRUE(kept);
    // Differing from the first token shows a renewed one was saved; the next check adds that the
    // server still honours it.
    EXPECT_NE(*kept, *signedIn.refreshToken);
    EXPECT_TRUE(peers()->oauth->liveRefreshTokens().contains(*kept)) << "the keyring keeps a refresh token rotated away";
    EXPECT_EQ(peers()->server->requests().size(), serverRequests);
    EXPECT_EQ(peers()->oauth->forms(testsupport::FakeOAuthServer::tokenPath).size(), tokenRequests);
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(peers()->oauth->revokedTokens().isEmpty());
}

} // namespace vosk::screens
