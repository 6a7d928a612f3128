/*
 * Checks signing in to MCP servers and web APIs against a local authorization server, with a
 * scripted web session in the person's place. The usual path is connect, which ends in needsSignIn
 * with a discovery, then authorize with the same request and that discovery; signIn repeats this
 * later for a stored integration. The gate on the MCP server asks the authorization server whether
 * a token is valid, so invalidating tokens there makes the next call fail. Other tests cover
 * refused refreshes, removal, sign-ins that end early and the merging of scopes.
 */
#include "ConnectingModel.h"
#include "FollowingWebSession.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Keychain/KeychainChange.h"
#include "FakeOAuthServer.h"
#include "MCP/MCPError.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QSignalSpy>
#include <QUrlQuery>

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::IntegrationState;
using testsupport::FakeMcpServer;
using testsupport::FakeOAuthServer;
using testsupport::runTask;
using vosk::CustomMCPAuthentication;
using vosk::CustomMCPConnectResult;
using vosk::CustomMCPServerRequest;
using vosk::IntegrationsModel;
using vosk::testing::FollowingWebSession;

namespace {

// An MCP server that takes only the tokens its authorization server issued,
// asking for a sign-in (with the challenge naming its metadata) otherwise.
class SigningInAServer : public vosk::testing::ConnectingModel {
protected:
    // The servers are members with initialisers, so both run before this body installs the gate.
    SigningInAServer() { speakLegacyWithOneTool(*server, signedInOnly()); }

    // The gate's answer is either nothing, which lets the request through, or the challenge to
    // refuse it with. It keeps a plain pointer to the authorization server, which is declared
    // above the MCP server and so is destroyed after it.
    Gate signedInOnly() const
    {
        FakeOAuthServer* issuer = oauth.get();
        return [issuer](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
            if (issuer->acceptsAuthorization(request.header(QByteArrayLiteral("authorization"))))
                return std::nullopt;
            return issuer->challenge();
        };
    }

    CustomMCPServerRequest request(CustomMCPAuthentication authentication = CustomMCPAuthentication::automatic()) const
    {
        return {server->url(), std::nullopt, std::move(authentication)};
    }

    // Runs the first half of a sign-in. When no discovery comes back, the expectation fails and an
    // empty one is returned, so the test reports that instead of reading an empty optional.
    duzudevi::MCPOAuthDiscovery discovered(const CustomMCPServerRequest& attempt)
    {
        const CustomMCPConnectResult result = runTask(model->connect(attempt, {}));
        EXPECT_EQ(result.kind, CustomMCPConnectResult::Kind::needsSignIn);
        return result.discovery.value_or(duzudevi::MCPOAuthDiscovery());
    }

    // Added through connect, then authorize, with the person signing in.
    Integration added()
    {
        // The same request goes to connect and to authorize, since the discovery was made for
        // exactly this address and authentication.
        const CustomMCPServerRequest attempt = request();
        const duzudevi::MCPOAuthDiscovery discovery = discovered(attempt);
        const std::optional<Integration> integration
            = runTask(model->authorize(attempt, discovery, std::make_shared<FollowingWebSession>(), {}));
        EXPECT_TRUE(integration);
        return integration.value_or(Integration());
    }

    // How often a code was exchanged for tokens.
    qsizetype codeExchanges() const
    {
        const QList<QHash<QString, QString>> forms = oauth->forms(FakeOAuthServer::tokenPath);
        // Refreshes are posted to the token path as well, so the forms are filtered by grant type;
        // the bare number of forms would count both.
        return std::count_if(forms.begin(), forms.end(), [](const QHash<QString, QString>& form) {
            return form.value(QStringLiteral("grant_type")) == QStringLiteral("authorization_code");
        });
    }

    // The servers come before the trusts, which need their certificates, and so outlive them.
    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust oauthTrust{oauth->certificate()};
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
};

enum class Redirect { customScheme, loopback };

// Runs the full sign-in twice, once for each kind of redirect address the browser can come back
// to.
class SigningInThroughEachRedirect : public SigningInAServer, public ::testing::WithParamInterface<Redirect> { };

} // namespace

TEST_P(SigningInThroughEachRedirect, AddsTheServerSignedInAndSignsItInAgain)
{
    if (GetParam() == Redirect::loopback) {
        // Turning down registrations with the app's own scheme makes the model register again with
        // a localhost address. The custom scheme is thus the first choice and the loopback the
        // fallback.
        oauth->refuseRegistrations(400, R"({"error":"invalid_redirect_uri"})", QStringLiteral("tarnwick"));
    }
    makeModel();

    const Integration integration = added();

    ASSERT_TRUE(integration.kind.mcpServer());
    // A null pointer here would mean that the server was stored with another kind of
    // authentication, so it is checked before it is read.
    const duzudevi::MCPOAuthConfiguration* configuration = integration.kind.mcpServer()->auth.oauthConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->issuer, oauth->issuer());
    EXPECT_EQ(integration.name, QStringLiteral("Fake Tools"));
    EXPECT_EQ(stored(), std::vector<Integration>{integration});
    EXPECT_EQ(model->state(integration.id), IntegrationState::ready());
    EXPECT_TRUE(secret(IntegrationSecretStore::oauthAccount(integration.id)));
    ASSERT_TRUE(store->catalog(integration));
    EXPECT_EQ(store->catalog(integration)->tools.size(), 1u);
    const QList<FakeMcpServer::Call> listings = server->calls(QStringLiteral("tools/list"));
    ASSERT_FALSE(listings.isEmpty());
    // The last listing must carry a token the authorization server accepts, which shows that the
    // catalog was read after the sign-in and with its token.
    EXPECT_TRUE(oauth->acceptsAuthorization(listings.last().http.header(QByteArrayLiteral("authorization"))));
    const QStringList redirects = oauth->registeredClients().last().redirectURIs;
    ASSERT_EQ(redirects.size(), 1);
    // Compares two truth values, so one line covers both cases: a localhost redirect is required
    // for Loopback and ruled out for CustomScheme.
    EXPECT_EQ(redirects.first().startsWith(QStringLiteral("http://localhost:")), GetParam() == Redirect::loopback);

    // Signed in again, say after the server forgot the session.
    oauth->invalidateAccessTokens();
    // The state is set by hand, as no request has told the model yet that the tokens are void.
    model->setState(IntegrationState::needsSignIn(std::nullopt), integration.id);
    EXPECT_TRUE(runTask(model->signIn(integration, std::make_shared<FollowingWebSession>(), {})));

    // One exchange belongs to the first sign-in and one to the second. A count of 1 would mean
    // that the second merely reused or refreshed old tokens.
    EXPECT_EQ(codeExchanges(), 2);
    EXPECT_EQ(model->state(integration.id), IntegrationState::ready());
    // Signing in again updates the stored integration in place and adds no second one.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().front().kind.mcpServer()->auth.oauthConfiguration()->issuer, oauth->issuer());
}

INSTANTIATE_TEST_SUITE_P(Redirects, SigningInThroughEachRedirect,
                         ::testing::Values(Redirect::customScheme, Redirect::loopback),
                         [](const ::testing::TestParamInfo<Redirect>& info) {
                             return info.param == Redirect::customScheme ? "CustomScheme" : "Loopback";
                         });

namespace {

// A sign-in again that ends without the model touching the integration.
struct UntouchedSignIn {
    const char* name;
    // Scripts the person at the page: signing in or giving up.
    FollowingWebSession::Person person;
    // The integration is removed while the page is open.
    bool removedMeanwhile;
    // What signIn returns. It can be true although the integration is gone, because the person did
    // finish the page.
    bool signedIn;
};

// Covers endings after which the model must write neither a state nor a catalog.
class SigningInAgainUntouched : public SigningInAServer, public ::testing::WithParamInterface<UntouchedSignIn> { };

} // namespace

TEST_P(SigningInAgainUntouched, KeepsTheStateAndReadsNoCatalog)
{
    const UntouchedSignIn& ending = GetParam();
    makeModel();
    const Integration integration = added();
    // Carries a scope list of its own, so replacing it with any other state, even another
    // needsSignIn, would be noticed.
    const IntegrationState waiting = IntegrationState::needsSignIn(QStringList{QStringLiteral("tools.read")});
    model->setState(waiting, integration.id);
    // Adding the server has already listed the tools, so the check below compares with this count
    // and not with zero.
    const qsizetype listings = server->calls(QStringLiteral("tools/list")).size();
    auto page = std::make_shared<FollowingWebSession>(ending.person);
    if (ending.removedMeanwhile) {
        duzudevi::IntegrationStore* integrations = store.get();
        const QString id = integration.id;
        // Removes the integration directly in the store, behind the model's back, at the moment
        // the page opens. The model has to look again after the page closes instead of relying on
        // the integration it was handed.
        page->onStart = [integrations, id] { integrations->remove(id); };
    }

    EXPECT_EQ(runTask(model->signIn(integration, page, {})), ending.signedIn);

    EXPECT_EQ(model->state(integration.id), waiting);
    EXPECT_EQ(server->calls(QStringLiteral("tools/list")).size(), listings);
    EXPECT_EQ(stored().empty(), ending.removedMeanwhile);
    if (!ending.removedMeanwhile) {
        EXPECT_EQ(stored(), std::vector<Integration>{integration});
    }
}

// In the second case the sign-in succeeds and returns true, yet the store stays empty: finishing
// it must not bring the removed integration back.
INSTANTIATE_TEST_SUITE_P(
    Endings, SigningInAgainUntouched,
    ::testing::Values(UntouchedSignIn{"PersonGivesUp", FollowingWebSession::Person::givesUp, false, false},
                      UntouchedSignIn{"RemovedWhileThePageWasOpen", FollowingWebSession::Person::signsIn, true, true}),
    [](const ::testing::TestParamInfo<UntouchedSignIn>& info) { return std::string(info.param.name); });

// An access token that has run out is normally renewed with the refresh token. When the
// authorization server answers invalid_grant, the refresh token is void too, so keeping the tokens
// would just repeat the failure.
TEST_F(SigningInAServer, ARefusedRefreshForgetsTheTokensAndAsksForASignIn)
{
    makeModel();
    const Integration integration = added();
    oauth->invalidateAccessTokens();
    // Queued after the access tokens were voided, so it answers the refresh that the next catalog
    // read sets off.
    oauth->queueTokenAnswer(400, R"({"error":"invalid_grant"})", {{"Content-Type", "application/json"}});
    // Set up before the refresh, so that the signal is watched from the start.
    QSignalSpy signIns(model.get(), &IntegrationsModel::signInsDidChange);

    runTask(model->refreshCatalog(integration));
    // The pool hands the state over from the event loop.
    if (!model->state(integration.id) || model->state(integration.id)->kind != IntegrationState::Kind::needsSignIn) {
        // Waits only if the state is not there yet. QSignalSpy::wait wants a new signal, so
        // waiting after it had already come would run into the time limit.
        ASSERT_TRUE(signIns.wait(testsupport::hangLimitInMilliseconds));
    }

    ASSERT_TRUE(model->state(integration.id));
    EXPECT_EQ(model->state(integration.id)->kind, IntegrationState::Kind::needsSignIn);
    EXPECT_FALSE(secret(IntegrationSecretStore::oauthAccount(integration.id)));
    EXPECT_EQ(model->pendingSignIns(), std::vector<Integration>{integration});
}

// A removal without a sentence to report is a success. One revocation reaches the authorization
// server, and the store, the keychain and the model's state all let go of the integration.
TEST_F(SigningInAServer, RemovingTheServerRevokesItsTokensOnce)
{
    makeModel();
    const Integration integration = added();

    EXPECT_EQ(runTask(model->remove(integration, {})), std::nullopt);

    EXPECT_EQ(oauth->revokedTokens().size(), 1);
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(secret(IntegrationSecretStore::oauthAccount(integration.id)));
    EXPECT_FALSE(model->state(integration.id));
}

// While the keyring is locked nothing can be revoked or deleted: the server
// stays whole, and the removal says why, for the page to tell the person.
TEST_F(SigningInAServer, RemovingTheServerWhileTheKeyringIsLockedKeepsItAndSaysWhy)
{
    makeModel();
    const Integration integration = added();
    // Taken before locking, so the count afterwards shows whether an item was lost. The assertion
    // makes sure that there was something to lose.
    const int secrets = keychain->itemCount();
    ASSERT_GT(secrets, 0);
    keychain->lock();

    // The expected sentence is built from the locked outcome itself, so the test follows its
    // wording.
    EXPECT_EQ(runTask(model->remove(integration, {})),
              duzudevi::KeychainChange{duzudevi::KeychainChange::Outcome::locked}.failureSentence());

    EXPECT_TRUE(oauth->revokedTokens().empty());
    EXPECT_FALSE(stored().empty());
    EXPECT_EQ(keychain->itemCount(), secrets);
}

namespace {

// How a connect attempt of a server that asks for authorization ends.
struct Offer {
    const char* name;
    CustomMCPAuthentication authentication;
    // May be empty, in which case the authorization server keeps its default metadata.
    std::function<void(FakeOAuthServer&)> configure;
    // The challenge names the authorization server's metadata.
    bool namesMetadata;
    // "needsSignIn", "needsKey", or the code of the error thrown.
    QString outcome;
};

// A client the person registered, without a secret and without scopes. It needs no registration,
// which is what sets it apart from automatic authentication in the cases below.
const CustomMCPAuthentication ownClient
    = CustomMCPAuthentication::oauthClient(QStringLiteral("my-client"), std::nullopt, {});

// Shared by two cases, so that the automatic and the own client meet the same authorization
// server.
void offersNoRegistration(FakeOAuthServer& oauth)
{
    FakeOAuthServer::ServerMetadata metadata;
    metadata.offersRegistration = false;
    oauth.setServerMetadata(metadata);
}

// Has servers of its own instead of deriving from SigningInAServer, because here the MCP server
// refuses whatever it is sent, with a challenge that depends on the case.
class AnsweringARefusal : public vosk::testing::ConnectingModel, public ::testing::WithParamInterface<Offer> {
protected:
    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust oauthTrust{oauth->certificate()};
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
};

} // namespace

TEST_P(AnsweringARefusal, OffersTheSignInTheServerAllows)
{
    const Offer& offer = GetParam();
    if (offer.configure)
        offer.configure(*oauth);
    // A bare "Bearer" tells the client that a token is wanted but not where to get one.
    const QByteArray challenge = offer.namesMetadata ? oauth->challenge() : QByteArrayLiteral("Bearer");
    speakLegacyWithOneTool(*server, [challenge](const testsupport::HttpRequest&) { return challenge; });
    makeModel();

    QString outcome;
    // A result and a thrown error are folded into one string, so each case can name its ending in
    // a single column. An unexpected success shows up as "connected".
    try {
        const CustomMCPConnectResult result
            = runTask(model->connect({server->url(), std::nullopt, offer.authentication}, {}));
        outcome = result.kind == CustomMCPConnectResult::Kind::needsSignIn ? QStringLiteral("needsSignIn")
                : result.kind == CustomMCPConnectResult::Kind::needsKey    ? QStringLiteral("needsKey")
                                                                           : QStringLiteral("connected");
        if (result.discovery) {
            EXPECT_EQ(result.discovery->server.issuer, oauth->issuer());
        }
    } catch (const duzudevi::UserFacingError& error) {
        outcome = error.code();
    }

    EXPECT_EQ(outcome, offer.outcome);
    EXPECT_TRUE(stored().empty());
    // Connecting alone stores nothing, whichever way it ends; that is left to authorize.
    EXPECT_EQ(keychain->itemCount(), 0);
}

// With registration off, automatic authentication ends in needsKey, while the own client still
// gets needsSignIn. With no metadata named, the own client fails with no_metadata, since falling
// back to a key would ignore what the person chose.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AnsweringARefusal,
    ::testing::Values(
        Offer{"AutomaticWithRegistration", CustomMCPAuthentication::automatic(), {}, true, QStringLiteral("needsSignIn")},
        Offer{"AutomaticWithoutRegistration", CustomMCPAuthentication::automatic(), offersNoRegistration, true,
              QStringLiteral("needsKey")},
        Offer{"OwnClientWithoutRegistration", ownClient, offersNoRegistration, true, QStringLiteral("needsSignIn")},
        Offer{"AutomaticWithoutMetadata", CustomMCPAuthentication::automatic(), {}, false, QStringLiteral("needsKey")},
        Offer{"OwnClientWithoutMetadata", ownClient, {}, false, QStringLiteral("no_metadata")},
        Offer{"PlainChallengeOnly", CustomMCPAuthentication::automatic(),
              [](FakeOAuthServer& oauth) {
                  FakeOAuthServer::ServerMetadata metadata;
                  // Offers the plain challenge method alone. The model insists on a stronger one
                  // and ends with no_pkce rather than offering a weaker sign-in.
                  metadata.codeChallengeMethods = QStringList{QStringLiteral("plain")};
                  oauth.setServerMetadata(metadata);
              },
              true, QStringLiteral("no_pkce")},
        Offer{"KeyRefused", CustomMCPAuthentication::apiKey(QStringLiteral("k")), {}, true,
              QStringLiteral("unauthorized")}),
    [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

// A refused key is an error to show the person, not a reason to start a sign-in, so the
// challenge's metadata is not looked up although the server names it.
TEST_F(SigningInAServer, AKeyTheServerRefusesAsksNoAuthorizationServer)
{
    makeModel();

    EXPECT_THROW(runTask(model->connect(request(CustomMCPAuthentication::apiKey(QStringLiteral("k"))), {})),
                 duzudevi::MCPError);

    EXPECT_TRUE(oauth->requests().isEmpty());
}

namespace {

// How a sign-in of a new server with the person's own client ends early.
struct UnfinishedSignIn {
    const char* name;
    FollowingWebSession::Person person;
    // Receives both servers, since an early ending can come from either of them; empty where the
    // person or the token ends it.
    std::function<void(FakeOAuthServer&, FakeMcpServer&)> configure;
    // Cancels the operation's token as the page opens.
    bool cancelsToken;
    // Empty: ends with no integration; else the code of the error thrown.
    QString error;
};

// Runs the sign-in up to the point where a case breaks it off, then looks for leftovers.
class EndingASignInEarly : public SigningInAServer, public ::testing::WithParamInterface<UnfinishedSignIn> { };

} // namespace

TEST_P(EndingASignInEarly, LeavesNoTokenNoSecretAndNoIntegration)
{
    const UnfinishedSignIn& ending = GetParam();
    // Known to the authorization server beforehand, with its secret and redirect address, so the
    // sign-in does not depend on registration.
    oauth->addClient({QStringLiteral("my-client"), QStringLiteral("s3cret"), QStringLiteral("client_secret_basic"),
                      {QStringLiteral("tarnwick://mcp-oauth")}});
    if (ending.configure)
        ending.configure(*oauth, *server);
    makeModel();
    // The client id is entered with a space and a line break around it. It has to be trimmed to
    // "my-client", or the authorization server would not know the client.
    const CustomMCPServerRequest attempt
        = request(CustomMCPAuthentication::oauthClient(QStringLiteral(" my-client\n"), QStringLiteral("s3cret"),
                                                       {QStringLiteral("tools.read")}));
    const duzudevi::MCPOAuthDiscovery discovery = discovered(attempt);
    auto page = std::make_shared<FollowingWebSession>(ending.person);
    duzudevi::CancellationToken cancellation;
    // The copy in the lambda cancels the token passed to authorize, just as the page opens, so the
    // cancellation falls into the wait for the person.
    if (ending.cancelsToken)
        page->onStart = [cancellation] { cancellation.cancel(); };

    QString error;
    try {
        // Giving up ends in an empty optional without an error, so the error string stays empty in
        // that case.
        EXPECT_FALSE(runTask(model->authorize(attempt, discovery, page, cancellation)));
    } catch (const duzudevi::UserFacingError& thrown) {
        error = thrown.code();
    }

    EXPECT_EQ(error, ending.error);
    // The page was opened once, so each case really ended during or after the sign-in and not
    // before it.
    EXPECT_EQ(page->starts, 1);
    // Covers the tokens as well as the client secret, which must not stay in the keychain for an
    // integration that was never added.
    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(model->integrations().empty());
}

// The first two cases share a person who gives up; the cancelled token alone turns the quiet
// ending into the error "cancelled".
INSTANTIATE_TEST_SUITE_P(
    Endings, EndingASignInEarly,
    ::testing::Values(
        UnfinishedSignIn{"PersonGivesUp", FollowingWebSession::Person::givesUp, {}, false, {}},
        UnfinishedSignIn{"TokenCancelled", FollowingWebSession::Person::givesUp, {}, true, QStringLiteral("cancelled")},
        UnfinishedSignIn{"AuthorizationDenied", FollowingWebSession::Person::signsIn,
                         [](FakeOAuthServer& oauth, FakeMcpServer&) {
                             oauth.setAuthorizationError(QStringLiteral("access_denied"));
                         },
                         false, QStringLiteral("authorization_denied")},
        UnfinishedSignIn{"CatalogUnreadable", FollowingWebSession::Person::signsIn,
                         [](FakeOAuthServer&, FakeMcpServer& server) {
                             // Here the sign-in itself succeeds and tokens are issued. Only the
                             // tool listing fails, so this is the case where the model has tokens
                             // to throw away.
                             server.onMethod(QStringLiteral("tools/list"),
                                             [](const FakeMcpServer::Call&,
                                                std::shared_ptr<testsupport::HttpResponder> responder) {
                                                 responder->respond(500, "down");
                                             });
                         },
                         false, QStringLiteral("http")}),
    [](const ::testing::TestParamInfo<UnfinishedSignIn>& info) { return std::string(info.param.name); });

TEST_F(SigningInAServer, SigningInAWebAPIAgainAsksForTheChallengedAndTheEarlierScopes)
{
    // The API's base address refuses unsigned requests, asking for one scope.
    const std::unique_ptr<FakeMcpServer> api = FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust apiTrust(api->certificate());
    const QByteArray challenge = oauth->challenge(QStringLiteral("files.read"));
    // Covers the base address alone; the sign-in starts from this refusal, which names both the
    // metadata and the scope.
    api->route("GET", QStringLiteral("/v1"), [challenge](const testsupport::HttpRequest&,
                                                         std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(401, {}, {{QByteArrayLiteral("WWW-Authenticate"), challenge}});
    });
    Integration webAPI;
    webAPI.id = QStringLiteral("API-1");
    webAPI.slug = QStringLiteral("files");
    webAPI.name = QStringLiteral("Files");
    webAPI.kind = duzudevi::IntegrationKind::http(
        {api->url(QStringLiteral("/v1")), duzudevi::MCPAuth::none(), std::nullopt});
    // Stored without any authentication, so the configuration found at the end must have been
    // written by the sign-in.
    store->add(webAPI, std::nullopt, std::nullopt);
    makeModel();
    const QStringList earlierScopes{QStringLiteral("mail.read"), QStringLiteral("files.read")};
    // The state remembers the scopes asked for earlier, with files.read among them so that it
    // overlaps with the challenge.
    model->setState(IntegrationState::needsSignIn(earlierScopes), webAPI.id);

    EXPECT_TRUE(runTask(model->signIn(webAPI, std::make_shared<FollowingWebSession>(), {})));

    const QList<testsupport::HttpRequest> pages = oauth->requests(FakeOAuthServer::authorizationPath);
    ASSERT_EQ(pages.size(), 1);
    // The challenge asks for files.read and the state holds mail.read and files.read. The
    // challenged scope comes first, mail.read follows, and files.read is not repeated.
    EXPECT_EQ(pages.first().query.queryItemValue(QStringLiteral("scope")), QStringLiteral("files.read mail.read"));
    const std::vector<Integration> afterwards = stored();
    ASSERT_EQ(afterwards.size(), 1u);
    const duzudevi::MCPOAuthConfiguration* configuration = afterwards.front().kind.httpAPI()->auth.oauthConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->issuer, oauth->issuer());
    EXPECT_TRUE(secret(IntegrationSecretStore::oauthAccount(webAPI.id)));
}

// A device integration has no server to sign in to. The call returns false without opening the
// page or sending a request, so callers need not sort such integrations out first.
TEST_F(SigningInAServer, ADeviceIntegrationIsNotSignedIn)
{
    Integration calendar;
    calendar.id = QStringLiteral("calendar");
    calendar.slug = calendar.id;
    calendar.name = QStringLiteral("Calendar");
    calendar.kind = duzudevi::IntegrationKind::device(duzudevi::DeviceIntegrationKind::calendar);
    makeModel();
    auto page = std::make_shared<FollowingWebSession>();

    EXPECT_FALSE(runTask(model->signIn(calendar, page, {})));

    EXPECT_EQ(page->starts, 0);
    EXPECT_TRUE(oauth->requests().isEmpty());
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST(IntegrationsModelMergedScopes, PutsTheChallengedScopesFirstAndAddsEachEarlierOneOnce)
{
    // Both challenged and merged are optional, because no scope list at all and an empty one are
    // kept apart.
    struct Case {
        std::optional<QStringList> challenged;
        QStringList earlier;
        std::optional<QStringList> merged;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // In the first two cases nothing earlier exists, so nullopt stays nullopt and an empty list
    // stays an empty list. With a, c challenged and b, a, b earlier the result is a, c, b: a is
    // there already and the second b is dropped. Scopes compare by case, so "A" and "a" both stay.
    const std::vector<Case> cases{
        {std::nullopt, {}, std::nullopt},
        {QStringList{}, {}, QStringList{}},
        {QStringList{a}, {}, QStringList{a}},
        {std::nullopt, {b, a}, QStringList{b, a}},
        {QStringList{a, c}, {b, a, b}, QStringList{a, c, b}},
        {QStringList{QStringLiteral("A")}, {a}, QStringList{QStringLiteral("A"), a}},
    };
    for (const Case& tested : cases)
        EXPECT_EQ(IntegrationsModel::mergedScopes(tested.challenged, tested.earlier), tested.merged);
}
