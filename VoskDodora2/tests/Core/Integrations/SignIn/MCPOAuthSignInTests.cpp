#include "Core/Integrations/SignIn/MCPOAuthSignIn.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Integrations/SignIn/MCPOAuthAuthorization.h"
#include "Support/BrowserSignInTesting.h"
#include "Support/NoSecretsLogged.h"
#include "Support/TaskOutcome.h"

#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPError.h"
#include "MCP/NoMCPCredentials.h"
#include "MCP/OAuth/MCPOAuthCredentials.h"
#include "MCP/OAuth/MCPOAuthDiscover.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthSettings.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "CapturingLogger.h"
#include "FakeMcpServer.h"
#include "FakeOAuthServer.h"
#include "FollowingBrowser.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using duzudevi::MCPOAuthConfiguration;
using duzudevi::MCPOAuthDiscovery;
using duzudevi::MCPOAuthError;
using duzudevi::OAuthClientRegistration;
using testsupport::FakeOAuthServer;
using testsupport::HttpResponder;
using vosk::AnalyticsEvent;

namespace mcp_oauth_sign_in_tests {

const QString integrationID = QStringLiteral("2F9C4B1E-7A51-4C8F-9D0B-6B1E2A3C4D5E");

// The page of a sign-in as the screens show it: opened in the person's
// browser (which follows the server's consent redirect), with a waiting
// window whose Cancel the test presses.
class BrowserWebSession final : public vosk::MCPOAuthWebSession {
public:
    explicit BrowserWebSession(testsupport::FollowingBrowser& browser)
        : m_browser(browser)
    {
    }

    // The handler is stored before the browser loads the page. A cancel() that came during the
    // load could then still clear it; stored afterwards, it would leave isShowing() true for a
    // page that had already ended.
    bool start(const QUrl& page, EndHandler onEnd) override
    {
        pages.append(page);
        m_onEnd = std::move(onEnd);
        if (loadsPages)
            m_browser.opener()(page);
        return true;
    }
    // Drops the handler without calling it, because here the sign-in itself closes the page.
    // giveUp() is the other direction, where the person ends it and the sign-in has to be told.
    void cancel() override { m_onEnd = nullptr; }

    // The stored handler doubles as the state: present while the page waits, empty once either
    // side has ended it.
    bool isShowing() const { return bool(m_onEnd); }
    // Cancel in the waiting window.
    void giveUp()
    {
        // Taking the handler out first means it can be called once at most; a second press, or one
        // after cancel(), fails at the assertion.
        const EndHandler onEnd = std::exchange(m_onEnd, nullptr);
        ASSERT_TRUE(onEnd);
        // Queued, so the handler runs from the event loop and not inside the press. Nothing
        // happens until the loop turns again.
        QMetaObject::invokeMethod(QCoreApplication::instance(), onEnd, Qt::QueuedConnection);
    }

    // When false, the page is recorded but never loaded, so no answer comes and the sign-in stays
    // waiting.
    bool loadsPages = true;
    QList<QUrl> pages;

private:
    // Not owned. The fixture declares the browser before the page, so its own hold on the page is
    // released first.
    testsupport::FollowingBrowser& m_browser;
    EndHandler m_onEnd;
};

// Holds a loopback port the way another program would.
std::unique_ptr<QTcpServer> takePort(quint16 port)
{
    // The port stays taken only as long as the returned server lives, so callers keep it in a
    // variable for the whole test. EXPECT is used because a fatal assertion cannot stand in a
    // function that returns a value.
    auto taken = std::make_unique<QTcpServer>();
    EXPECT_TRUE(taken->listen(QHostAddress::LocalHost, port)) << "port " << port << " is already in use";
    return taken;
}

// The loopback ports of this run (each test program has its own pair, so that
// programs running side by side do not take each other's).
QList<quint16> fixedPorts()
{
    return duzudevi::MCPOAuth::settings().loopbackPorts;
}

QString loopbackRedirect(quint16 port)
{
    return QStringLiteral("http://localhost:%1/callback").arg(port);
}

// These settings with a client metadata document at address.
void useMetadataDocument(const QString& address)
{
    // Starts from a copy of the current settings so that the loopback ports stay as they are. The
    // fixture's destructor undoes the change.
    duzudevi::MCPOAuthSettings settings = duzudevi::MCPOAuth::settings();
    settings.clientMetadataDocumentAddress = address;
    duzudevi::MCPOAuth::setSettings(settings);
}

// Finds out by listening on the port. The probe closes when it goes out of scope, so asking does
// not keep the port taken.
bool isFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

QString queryValue(const QUrl& url, const QString& name)
{
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

// Meant for loopback redirects. An address without a port gives -1 from port(), which the cast
// would turn into 65535.
quint16 redirectPort(const QUrl& page)
{
    return quint16(QUrl(queryValue(page, QStringLiteral("redirect_uri"))).port());
}

class MCPOAuthSignInTest : public ::testing::Test {
protected:
    // The swap happens while previousKeychain is initialised. That member follows keychain, so the
    // in-memory backend already exists, and precedes the servers and the refresher, so the swap is
    // in place before they are built.
    MCPOAuthSignInTest()
        : previousKeychain(duzudevi::KeychainManager::shared().setBackend(keychain))
    {
        // Passes a link the browser is given on to the channel, in place of the system handing it
        // to the application.
        browser.openLink = [this](const QUrl& link) { links.open(link); };
        FakeOAuthServer::ResourceMetadata resource;
        // A sign-in for which no scopes were entered ends up with this one, as the first test's
        // configuration shows.
        resource.scopesSupported = QStringList{QStringLiteral("notes.read")};
        oauth->setResourceMetadata(resource);
        mcp->route("POST", testsupport::FakeMcpServer::mcpPath,
                   [this](const testsupport::HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
                       answerOnlySignedIn(request, *responder);
                   });
    }
    // The body runs before any member is destroyed, so a sign-in still pending is ended while the
    // servers, browser and channel exist. Settings and keychain go back afterwards, for the next
    // test in the process.
    ~MCPOAuthSignInTest() override
    {
        vosk::testing::endPendingBrowserSignIn();
        duzudevi::MCPOAuth::setSettings(previousSettings);
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    // The MCP server takes requests only with a token of the authorization server.
    void answerOnlySignedIn(const testsupport::HttpRequest& request, HttpResponder& responder)
    {
        // The 401 with its challenge is what discoverFromChallenge() starts from; after a sign-in
        // the same route lets the request through.
        if (!oauth->acceptsAuthorization(request.header("authorization"))) {
            responder.respond(401, {}, {{"WWW-Authenticate", oauth->challenge()}});
            return;
        }
        const nlohmann::json message = nlohmann::json::parse(request.body.toStdString());
        // A JSON-RPC message without an id is a notification. It expects no result, so it gets 202
        // and an empty body.
        if (!message.contains("id")) {
            responder.respond(202, {});
            return;
        }
        const std::string method = message.value("method", "");
        // A request for a method not named below gets this empty object as its result.
        nlohmann::json result = nlohmann::json::object();
        // The client's own protocol version is sent back, so the handshake cannot fail over
        // versions.
        if (method == "initialize")
            result = {{"protocolVersion", message["params"]["protocolVersion"]},
                      {"capabilities", {{"tools", nlohmann::json::object()}}},
                      {"serverInfo", {{"name", "notes"}, {"version", "1.0.0"}}}};
        else if (method == "tools/list")
            result = {{"tools", {{{"name", "create_note"}, {"inputSchema", {{"type", "object"}}}}}}};
        testsupport::FakeMcpServer::answerJson(responder, testsupport::FakeMcpServer::result(message["id"], result));
    }

    // What an unsigned first request's challenge leads discovery to.
    MCPOAuthDiscovery discoverFromChallenge()
    {
        duzudevi::MCPConnection unsignedConnection(mcp->url(), std::make_shared<duzudevi::NoMCPCredentials>(), session);
        std::optional<duzudevi::MCPAuthChallenge> challenge;
        try {
            testsupport::runTask(unsignedConnection.open());
            ADD_FAILURE() << "the server took an unsigned request";
        } catch (const duzudevi::MCPError& refused) {
            EXPECT_EQ(refused.kind(), duzudevi::MCPError::Kind::unauthorized);
            challenge = refused.challenge();
        }
        EXPECT_TRUE(challenge);
        return testsupport::runTask(duzudevi::MCPOAuth::discover(mcp->url(), challenge, &session));
    }

    vosk::MCPOAuthSignInServices services()
    {
        // Hands out pointers to members and lambdas that hold this, so a sign-in must not outlive
        // the fixture.
        return {&session, &refresher, [this](const QString& id) { return known(id); },
                [this](AnalyticsEvent event, QVariantMap properties) { captured.append({event, properties}); }};
    }

    // Not a coroutine itself: it only passes on the task, so the arguments are moved into the call
    // and not kept here. Leaving out the client ID and scopes stands for a person who typed
    // nothing in.
    QCoro::Task<std::optional<MCPOAuthConfiguration>>
    signIn(MCPOAuthDiscovery discovery, std::optional<QString> enteredClientID = std::nullopt,
           std::optional<QStringList> enteredScopes = std::nullopt, duzudevi::CancellationToken cancellation = {})
    {
        return vosk::MCPOAuth::signIn(integrationID, std::move(discovery), {}, std::move(enteredClientID),
                                      std::move(enteredScopes), page, services(), cancellation);
    }

    // Answers for one integration at most. With reconnecting unset, the sign-in counts as an "add"
    // with the server's host; when it is set and the id matches, it counts as a "reconnect" with
    // the integration's own host.
    std::optional<duzudevi::Integration> known(const QString& id) const
    {
        if (!reconnecting || reconnecting->id != id)
            return std::nullopt;
        return reconnecting;
    }

    // Whether the integration's tokens are in the keychain.
    bool hasKeptTokens() const
    {
        return duzudevi::MCPOAuth::storedOAuthTokens(duzudevi::IntegrationSecretStore::oauthAccount(integrationID))
            .isFound();
    }

    // Registrations are filed by issuer and not by integration, so this finds one that was kept
    // for any integration of the same server.
    std::optional<OAuthClientRegistration> keptRegistration() const
    {
        return duzudevi::MCPOAuth::storedClientRegistration(duzudevi::MCPOAuth::registrationAccount(oauth->issuer()))
            .record;
    }

    // Keeps the order in which events were captured. Callers often read value(0), which gives an
    // empty map when nothing was sent, so a missing event fails a comparison and does not crash
    // the test.
    QList<QVariantMap> sent(AnalyticsEvent event) const
    {
        QList<QVariantMap> properties;
        for (const auto& [name, values] : captured)
            if (name == event)
                properties.append(values);
        return properties;
    }

    // Keeps a registration for the issuer, as an earlier sign-in would have.
    void keepRegistration(const QString& redirectURI)
    {
        // Both sides have to know the client: the server, so that it accepts it, and the keychain,
        // so that the sign-in finds it. The redirect must be the same in both.
        oauth->addClient({QStringLiteral("kept-client"), std::nullopt, QStringLiteral("none"), {redirectURI}});
        duzudevi::MCPOAuth::storeRegistration(
            OAuthClientRegistration{QStringLiteral("kept-client"), std::nullopt, QStringLiteral("none"), redirectURI,
                                    oauth->issuer(), OAuthClientRegistration::Method::dynamic},
            duzudevi::MCPOAuth::registrationAccount(oauth->issuer()));
    }

    void acceptMetadataDocuments()
    {
        // Changes one flag in a copy of the present metadata so that the rest stays. It has to
        // come before discovery, which is when the sign-in learns of it.
        FakeOAuthServer::ServerMetadata metadata = oauth->serverMetadata();
        metadata.clientIDMetadataDocumentSupported = true;
        oauth->setServerMetadata(metadata);
    }

    // Custom-scheme registrations are refused for the redirect's sake.
    void refuseTheCustomScheme()
    {
        // This error makes the sign-in register again with a loopback redirect. The refusal cases
        // below show that a different error ends it.
        oauth->refuseRegistrations(400, R"({"error":"invalid_redirect_uri"})", QStringLiteral("tarnwick"));
    }

    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    // Read when the fixture is built, before a test body can change the settings.
    const duzudevi::MCPOAuthSettings previousSettings = duzudevi::MCPOAuth::settings();
    testsupport::ScopedCapturingLogger logger;
    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    std::unique_ptr<testsupport::FakeMcpServer> mcp = testsupport::FakeMcpServer::start();
    // Needs the certificate of the running server, so it follows the server in the declarations
    // and is withdrawn before the server goes.
    testsupport::ScopedCertificateTrust trustsTheAuthorizationServer{oauth->certificate()};
    testsupport::ScopedCertificateTrust trustsTheMcpServer{mcp->certificate()};
    duzudevi::HttpClient session;
    duzudevi::MCPTokenRefresher refresher;
    vosk::OpenURLChannel links;
    testsupport::FollowingBrowser browser;
    std::shared_ptr<BrowserWebSession> page = std::make_shared<BrowserWebSession>(browser);
    std::optional<duzudevi::Integration> reconnecting;
    QList<std::pair<AnalyticsEvent, QVariantMap>> captured;
};

TEST_F(MCPOAuthSignInTest, SignsInThroughTheSchemeLinkAndTheServerTakesItsRequests)
{
    const MCPOAuthDiscovery discovery = discoverFromChallenge();
    const std::optional<MCPOAuthConfiguration> configuration = testsupport::runTask(signIn(discovery));

    ASSERT_TRUE(configuration);
    // The last two values are the entered client ID and scopes, empty because nothing was typed
    // in.
    EXPECT_EQ(*configuration, (MCPOAuthConfiguration{oauth->issuer(), {QStringLiteral("notes.read")}, {}, {}}));
    ASSERT_EQ(page->pages.size(), 1);
    EXPECT_EQ(queryValue(page->pages[0], QStringLiteral("redirect_uri")), QStringLiteral("tarnwick://mcp-oauth"));
    EXPECT_FALSE(page->isShowing());
    EXPECT_EQ(keptRegistration()->redirectURI, QStringLiteral("tarnwick://mcp-oauth"));
    EXPECT_TRUE(hasKeptTokens());

    // Uses a new connection whose credentials are looked up by the integration's ID, so it works
    // only if the kept tokens are ones that the server accepts.
    duzudevi::MCPConnection signedIn(
        mcp->url(), std::make_shared<duzudevi::MCPOAuthCredentials>(integrationID, &refresher, &session), session);
    testsupport::runTask(signedIn.open());
    EXPECT_EQ(testsupport::runTask(signedIn.listTools()).tools.size(), 1u);

    ASSERT_EQ(sent(AnalyticsEvent::integrationSignInStarted).size(), 1);
    EXPECT_EQ(sent(AnalyticsEvent::integrationSignInStarted)[0],
              (QVariantMap{{QStringLiteral("purpose"), QStringLiteral("add")},
                           {QStringLiteral("host"), QStringLiteral("127.0.0.1")}}));
    ASSERT_EQ(sent(AnalyticsEvent::integrationSignInSucceeded).size(), 1);
    QVariantMap succeeded = sent(AnalyticsEvent::integrationSignInSucceeded)[0];
    // The latency differs from run to run, so it is taken out and checked alone. What remains is
    // compared as a whole, and an unexpected property fails the test.
    EXPECT_GE(succeeded.take(QStringLiteral("latency_ms")).toLongLong(), 0);
    EXPECT_EQ(succeeded, (QVariantMap{{QStringLiteral("purpose"), QStringLiteral("add")},
                                      {QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                                      {QStringLiteral("registration"), QStringLiteral("dynamic")},
                                      {QStringLiteral("redirect"), QStringLiteral("custom_scheme")}}));
    // The redirect link, the code inside it and the access token must not appear in the log, even
    // when everything goes well.
    vosk::testing::expectNoSecretLogged(*logger, {oauth->lastAuthorizationRedirect().toString(),
                                                  queryValue(oauth->lastAuthorizationRedirect(), QStringLiteral("code")),
                                                  refresher.storedTokens(integrationID)->accessToken});
}

TEST_F(MCPOAuthSignInTest, SignsInThroughTheLoopbackRedirectWhenTheSchemeIsRefused)
{
    refuseTheCustomScheme();
    const std::optional<MCPOAuthConfiguration> configuration = testsupport::runTask(signIn(discoverFromChallenge()));

    ASSERT_TRUE(configuration);
    ASSERT_EQ(page->pages.size(), 1);
    const quint16 port = redirectPort(page->pages[0]);
    const QString redirectURI = loopbackRedirect(port);
    EXPECT_EQ(queryValue(page->pages[0], QStringLiteral("redirect_uri")), redirectURI);
    // One request for the custom scheme, which is refused, and a second for the loopback address,
    // which is accepted.
    EXPECT_EQ(oauth->requests(FakeOAuthServer::registrationPath).size(), 2);
    EXPECT_EQ(keptRegistration()->redirectURI, redirectURI);
    // The sign-in ends once the listener has the callback; the browser reads its page after.
    EXPECT_TRUE(testsupport::waitUntil([&] { return browser.finalStatus != 0; }));
    // The status is 0 until the browser has read the final page, hence the wait above.
    EXPECT_EQ(browser.finalStatus, 200);
    EXPECT_TRUE(browser.finalPage.contains("Signed in"));
    EXPECT_TRUE(hasKeptTokens());
    EXPECT_TRUE(isFree(port)) << "the listener is stopped";
    EXPECT_EQ(sent(AnalyticsEvent::integrationSignInSucceeded).value(0).value(QStringLiteral("redirect")),
              QStringLiteral("loopback"));
}

TEST_F(MCPOAuthSignInTest, AnEnteredClientSignsInThroughTheSchemeAndKeepsWhatWasEntered)
{
    // The server has to know this client beforehand, since an entered ID is used without
    // registering. The "+" in it checks the encoding: the link must carry "typed%2Bclient".
    oauth->addClient({QStringLiteral("typed+client"), std::nullopt, QStringLiteral("none"), {QStringLiteral("tarnwick://mcp-oauth")}});
    // Granted fewer scopes than were asked for.
    oauth->queueTokenAnswer(200, R"({"access_token":"granted","token_type":"Bearer","scope":"notes.read"})");
    duzudevi::Integration notes;
    notes.id = integrationID;
    notes.slug = QStringLiteral("notes");
    notes.name = QStringLiteral("Notes");
    notes.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://notes.example/mcp")), duzudevi::MCPAuth::oauth({})});
    reconnecting = notes;
    const QStringList entered{QStringLiteral("notes.read"), QStringLiteral("notes.write")};

    const std::optional<MCPOAuthConfiguration> configuration =
        testsupport::runTask(signIn(discoverFromChallenge(), QStringLiteral("typed+client"), entered));

    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->enteredClientID, QStringLiteral("typed+client"));
    EXPECT_EQ(configuration->enteredScopes, entered);
    // The configuration keeps both scopes that were entered, while the token record, checked last,
    // keeps only the "notes.read" that the server granted.
    EXPECT_EQ(configuration->scopes, entered);
    EXPECT_TRUE(oauth->requests(FakeOAuthServer::registrationPath).isEmpty());
    EXPECT_FALSE(keptRegistration());
    ASSERT_EQ(page->pages.size(), 1);
    EXPECT_TRUE(page->pages[0].query(QUrl::FullyEncoded).contains(QStringLiteral("client_id=typed%2Bclient")));
    const QVariantMap succeeded = sent(AnalyticsEvent::integrationSignInSucceeded).value(0);
    EXPECT_EQ(succeeded.value(QStringLiteral("purpose")), QStringLiteral("reconnect"));
    EXPECT_EQ(succeeded.value(QStringLiteral("host")), QStringLiteral("notes.example")) << "the integration's own host stays";
    EXPECT_EQ(succeeded.value(QStringLiteral("registration")), QStringLiteral("entered"));
    EXPECT_EQ(refresher.storedTokens(integrationID)->scopes, QStringList{QStringLiteral("notes.read")});
}

TEST_F(MCPOAuthSignInTest, TheMetadataDocumentListensOnAFixedPortAndRegistersNothing)
{
    acceptMetadataDocuments();
    const QString document = QStringLiteral("https://tarnwick.example/oauth/client.json");
    useMetadataDocument(document);
    // The document's address itself serves as the client ID, so the server knows the client under
    // that name and no registration request is needed.
    oauth->addClient({document, std::nullopt, QStringLiteral("none"), {loopbackRedirect(fixedPorts().value(0))}});

    const std::optional<MCPOAuthConfiguration> configuration = testsupport::runTask(signIn(discoverFromChallenge()));

    ASSERT_TRUE(configuration);
    EXPECT_TRUE(fixedPorts().contains(redirectPort(page->pages.value(0))));
    EXPECT_EQ(queryValue(page->pages.value(0), QStringLiteral("client_id")), document);
    EXPECT_TRUE(oauth->requests(FakeOAuthServer::registrationPath).isEmpty());
    EXPECT_FALSE(keptRegistration());
    EXPECT_EQ(sent(AnalyticsEvent::integrationSignInSucceeded).value(0).value(QStringLiteral("registration")),
              QStringLiteral("metadata_document"));
}

TEST_F(MCPOAuthSignInTest, TheMetadataDocumentTriesNoOtherPortThanTheFixedOnes)
{
    acceptMetadataDocuments();
    useMetadataDocument(QStringLiteral("https://tarnwick.example/oauth/client.json"));
    const std::unique_ptr<QTcpServer> first = takePort(fixedPorts().value(0));
    const std::unique_ptr<QTcpServer> second = takePort(fixedPorts().value(1));
    // Done outside the try block, so an error from discovery cannot be taken for the one expected
    // from the sign-in.
    const MCPOAuthDiscovery discovery = discoverFromChallenge();

    try {
        testsupport::runTask(signIn(discovery));
        ADD_FAILURE() << "signed in without a listener";
    } catch (const duzudevi::LoopbackCallbackServer::ServerError& error) {
        EXPECT_TRUE(error.isNoFreePort());
    }
    // The listener has to be running before a page is opened, so with no port to listen on the
    // person never sees one.
    EXPECT_TRUE(page->pages.isEmpty());
    EXPECT_EQ(sent(AnalyticsEvent::integrationSignInFailed).size(), 1);
}

TEST_F(MCPOAuthSignInTest, ARefusedSchemeWhileTheFixedPortsAreTakenRegistersAFreePort)
{
    refuseTheCustomScheme();
    const std::unique_ptr<QTcpServer> first = takePort(fixedPorts().value(0));
    // With both fixed ports held, the sign-in has to pick another. A new registration can name
    // whatever port that is, unlike the metadata document in the test before.
    const std::unique_ptr<QTcpServer> second = takePort(fixedPorts().value(1));

    ASSERT_TRUE(testsupport::runTask(signIn(discoverFromChallenge())));

    const quint16 port = redirectPort(page->pages.value(0));
    EXPECT_FALSE(fixedPorts().contains(port));
    EXPECT_EQ(keptRegistration()->redirectURI, loopbackRedirect(port));
}

TEST_F(MCPOAuthSignInTest, AKeptRegistrationIsUsedAgainOnItsOwnRedirect)
{
    keepRegistration(QStringLiteral("tarnwick://mcp-oauth"));

    ASSERT_TRUE(testsupport::runTask(signIn(discoverFromChallenge())));

    // No registration request at all: the kept client is taken as it is, together with the
    // redirect it was registered for.
    EXPECT_TRUE(oauth->requests(FakeOAuthServer::registrationPath).isEmpty());
    EXPECT_EQ(queryValue(page->pages.value(0), QStringLiteral("client_id")), QStringLiteral("kept-client"));
}

TEST_F(MCPOAuthSignInTest, AKeptLoopbackRegistrationWhosePortIsTakenIsReplacedOnAFreePort)
{
    keepRegistration(loopbackRedirect(fixedPorts().value(1)));
    // Only the second fixed port is taken. The kept registration is bound to that port, so it
    // cannot be used, although the first fixed port is free.
    const std::unique_ptr<QTcpServer> taken = takePort(fixedPorts().value(1));

    ASSERT_TRUE(testsupport::runTask(signIn(discoverFromChallenge())));

    const quint16 port = redirectPort(page->pages.value(0));
    EXPECT_FALSE(fixedPorts().contains(port)) << "the first fixed port is not tried";
    ASSERT_EQ(oauth->requests(FakeOAuthServer::registrationPath).size(), 1);
    // The new registration replaces the old one under the same issuer, so a later sign-in finds
    // the client that matches the new port.
    EXPECT_NE(keptRegistration()->clientID, QStringLiteral("kept-client"));
    EXPECT_EQ(keptRegistration()->redirectURI, loopbackRedirect(port));
}

// Two ways to give up, crossed with two ways for the answer to arrive, make four cases. All must
// end in the same state.
struct GivingUp {
    const char* name;
    bool loopback;
    // Cancelling the sign-in's token rather than pressing Cancel.
    bool throughToken;
};

void PrintTo(const GivingUp& testCase, std::ostream* stream)
{
    *stream << testCase.name;
}

class MCPOAuthSignInGivingUpTest : public MCPOAuthSignInTest, public ::testing::WithParamInterface<GivingUp> { };

TEST_P(MCPOAuthSignInGivingUpTest, EndsWithNothingKeptAndCountsACancelledSignIn)
{
    if (GetParam().loopback)
        refuseTheCustomScheme();
    // Otherwise the browser would follow the redirect and finish the sign-in before it could be
    // given up.
    page->loadsPages = false;
    // Passed by value into the sign-in, yet cancelling this copy reaches it, so copies share one
    // state.
    duzudevi::CancellationToken cancellation;
    const auto outcome = vosk::testing::startTask(signIn(discoverFromChallenge(), std::nullopt, std::nullopt, cancellation));
    // Giving up is tested while the answer is awaited, so the page must be open first. In the
    // loopback cases that comes only after a refused registration and a second one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->pages.size() == 1; }));

    if (GetParam().throughToken)
        cancellation.cancel();
    else
        page->giveUp();

    vosk::testing::finished(outcome);
    // Giving up is not an error. The task finishes with a value, and that value is an empty
    // optional: the outer check rules out an exception, the inner one a configuration.
    EXPECT_TRUE(outcome->value && !*outcome->value) << outcome->errorText();
    EXPECT_FALSE(page->isShowing());
    EXPECT_FALSE(hasKeptTokens());
    EXPECT_FALSE(vosk::BrowserSignIn::waiting());
    if (GetParam().loopback) {
        EXPECT_TRUE(isFree(redirectPort(page->pages[0]))) << "the listener is stopped";
    }
    // Analytics counts it among the failures all the same, with "cancelled" as the reason.
    QVariantMap failed = sent(AnalyticsEvent::integrationSignInFailed).value(0);
    EXPECT_TRUE(failed.contains(QStringLiteral("latency_ms")));
    EXPECT_EQ(failed.value(QStringLiteral("reason")), QStringLiteral("cancelled"));
}

INSTANTIATE_TEST_SUITE_P(Ways, MCPOAuthSignInGivingUpTest,
                         ::testing::Values(GivingUp{"CancelWhileTheSchemeLinkIsAwaited", false, false},
                                           GivingUp{"CancelWhileTheLoopbackIsAwaited", true, false},
                                           GivingUp{"TokenWhileTheSchemeLinkIsAwaited", false, true},
                                           GivingUp{"TokenWhileTheLoopbackIsAwaited", true, true}),
                         [](const ::testing::TestParamInfo<GivingUp>& info) { return info.param.name; });

struct Refusal {
    const char* name;
    // Called after discovery, so it can change how the server answers registration, authorization
    // or token requests, but not what was discovered.
    std::function<void(FakeOAuthServer&)> arrange;
    MCPOAuthError expected;
};

void PrintTo(const Refusal& testCase, std::ostream* stream)
{
    *stream << testCase.name;
}

class MCPOAuthSignInRefusalTest : public MCPOAuthSignInTest, public ::testing::WithParamInterface<Refusal> { };

TEST_P(MCPOAuthSignInRefusalTest, FailsWithTheSentenceAndKeepsNoTokens)
{
    // Discovery is finished before the server is made to refuse, so the failure can come only from
    // the sign-in itself.
    const MCPOAuthDiscovery discovery = discoverFromChallenge();
    GetParam().arrange(*oauth);
    const auto outcome = vosk::testing::finished(vosk::testing::startTask(signIn(discovery)));

    EXPECT_EQ(outcome->errorAs<MCPOAuthError>(), GetParam().expected) << outcome->errorText();
    EXPECT_FALSE(hasKeptTokens());
    EXPECT_FALSE(page->isShowing());
    const QVariantMap failed = sent(AnalyticsEvent::integrationSignInFailed).value(0);
    // Both properties carry the error's short code and not its sentence, which may quote text sent
    // by the server.
    EXPECT_EQ(failed.value(QStringLiteral("reason")), GetParam().expected.code());
    EXPECT_EQ(failed.value(QStringLiteral("error")), GetParam().expected.code());
}

// The cases follow the sign-in's stages. A refused client name ends it at the first registration.
// "invalid_redirect_uri" without a scheme limit refuses the loopback attempt as well, and that
// second refusal is the one reported. "invalid_grant" comes last, when the code is exchanged for
// tokens.
INSTANTIATE_TEST_SUITE_P(
    Cases, MCPOAuthSignInRefusalTest,
    ::testing::Values(
        Refusal{"AuthorizationDenied",
                [](FakeOAuthServer& server) { server.setAuthorizationError(QStringLiteral("access_denied")); },
                MCPOAuthError::authorizationDenied(QStringLiteral("access_denied"))},
        Refusal{"AnswerFromAnotherIssuer",
                [](FakeOAuthServer& server) { server.setAuthorizationIss(QStringLiteral("https://elsewhere.example")); },
                MCPOAuthError::issuerMismatch()},
        Refusal{"RegistrationRefusedForAnotherReason",
                [](FakeOAuthServer& server) {
                    server.refuseRegistrations(400, R"({"error":"invalid_client_name","error_description":"No"})");
                },
                MCPOAuthError::registrationRefused(QStringLiteral("invalid_client_name: No"))},
        Refusal{"LoopbackRegistrationRefusedToo",
                [](FakeOAuthServer& server) { server.refuseRegistrations(400, R"({"error":"invalid_redirect_uri"})"); },
                MCPOAuthError::registrationRefused(QStringLiteral("invalid_redirect_uri"))},
        Refusal{"TokenRefused",
                [](FakeOAuthServer& server) { server.queueTokenAnswer(400, R"({"error":"invalid_grant"})"); },
                MCPOAuthError::tokenRefused(QStringLiteral("invalid_grant"))}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_F(MCPOAuthSignInTest, AServerWithNoWayToRegisterNeedsAClientID)
{
    FakeOAuthServer::ServerMetadata metadata = oauth->serverMetadata();
    // With registration withdrawn, no metadata document accepted and no ID entered, there is no
    // client to sign in with. The error names the issuer, and no page is opened. The metadata must
    // be set before discovery reads it.
    metadata.offersRegistration = false;
    oauth->setServerMetadata(metadata);
    const auto outcome = vosk::testing::finished(vosk::testing::startTask(signIn(discoverFromChallenge())));

    EXPECT_EQ(outcome->errorAs<MCPOAuthError>(), MCPOAuthError::needsClientID(oauth->issuer()));
    EXPECT_TRUE(page->pages.isEmpty());
}

TEST_F(MCPOAuthSignInTest, TokensTheKeychainWillNotTakeFailTheSignIn)
{
    // Entering a client means that no registration is stored, so the next keychain add, the one
    // made to fail below, is that of the tokens.
    oauth->addClient({QStringLiteral("typed"), std::nullopt, QStringLiteral("none"), {QStringLiteral("tarnwick://mcp-oauth")}});
    const MCPOAuthDiscovery discovery = discoverFromChallenge();
    keychain->failNext(testsupport::InMemoryKeychainBackend::Operation::add,
                       duzudevi::KeychainStatus::failure(-25308, QStringLiteral("User interaction is not allowed.")));

    const auto outcome = vosk::testing::finished(vosk::testing::startTask(signIn(discovery, QStringLiteral("typed"))));

    const std::optional<MCPOAuthError> error = outcome->errorAs<MCPOAuthError>();
    ASSERT_TRUE(error) << outcome->errorText();
    // The person gets a general sentence; the keychain's own status text is not part of it.
    EXPECT_EQ(error->message(), QStringLiteral("The sign-in could not be kept on this computer."));
    EXPECT_FALSE(hasKeptTokens());
    EXPECT_TRUE(sent(AnalyticsEvent::integrationSignInSucceeded).isEmpty());
    EXPECT_EQ(sent(AnalyticsEvent::integrationSignInFailed).value(0).value(QStringLiteral("reason")),
              QStringLiteral("sign_in_not_kept"));
    // The failure is logged exactly once, as an error with the server's host, apart from the
    // analytics event checked above.
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(QStringLiteral("keep_integration_token"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(logged[0].field(QStringLiteral("host")), QStringLiteral("127.0.0.1"));
}

} // namespace mcp_oauth_sign_in_tests
