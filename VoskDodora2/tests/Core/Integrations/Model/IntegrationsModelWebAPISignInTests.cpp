/*
 * Signs in to a web API through OAuth against two loopback servers, one for the API and one for
 * authorization. Connecting comes first and must answer that a sign-in is needed, because the
 * discovery it returns is the input of the authorization. The authorization then runs a simulated
 * browser session, reads the API's document again with the new tokens and stores the integration.
 * A completed sign-in is checked in the store, the keychain and the catalog; one that is given up
 * or fails must leave none of these behind.
 */
#include "FollowingWebSession.h"
#include "WebAPIModelFixture.h"

#include "FakeOAuthServer.h"
#include "Integrations/HTTPRequestError.h"
#include "RunTask.h"

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using testsupport::FakeOAuthServer;
using testsupport::HttpResponder;
using testsupport::runTask;
using vosk::CustomMCPAuthentication;
using vosk::CustomMCPConnectResult;
using vosk::HTTPAPIRequest;
using vosk::testing::FollowingWebSession;
using SignInRequest = testsupport::HttpRequest;

namespace {

const QString signInDocumentPath = QStringLiteral("/v1/openapi.json");

// A web API whose base address and document want a token of the fake
// authorization server, which registers clients itself.
class WebAPISignIn : public vosk::testing::WebAPIModelFixture {
protected:
    void SetUp() override
    {
        const QByteArray challenge = oauth->challenge(QStringLiteral("items.read"));
        // The base address refuses every GET and carries the OAuth challenge. The document's own
        // 401 below has no such header, so this is the response that points to the authorization
        // server.
        api->route("GET", "/v1", [challenge](const SignInRequest&, std::shared_ptr<HttpResponder> responder) {
            responder->respond(401, "", {{"WWW-Authenticate", challenge}});
        });
        // The flag is read at each request, not when the route is made, so a test can change it
        // after SetUp and before signing in.
        api->route("GET", signInDocumentPath,
                   [this](const SignInRequest& request, std::shared_ptr<HttpResponder> responder) {
                       if (documentTakesTokens && oauth->acceptsAuthorization(request.header("authorization")))
                           responder->respondJson(200, smallDocument(std::nullopt, QStringLiteral("Signed Items")));
                       else
                           responder->respondJson(401, R"({"message":"sign in"})");
                   });
        makeModel();
    }

    // The third value is blank on purpose: the integration then takes its name from the document's
    // title, which the first test sees as "Signed Items".
    HTTPAPIRequest request(CustomMCPAuthentication authentication = CustomMCPAuthentication::automatic()) const
    {
        return {api->url("/v1"), api->url(signInDocumentPath), QStringLiteral("  "), std::move(authentication)};
    }

    // Throws because a fatal GoogleTest assertion can't be used in a function that returns a
    // value. The exception fails the test before the missing discovery would be read.
    duzudevi::MCPOAuthDiscovery discovered(const HTTPAPIRequest& entered)
    {
        const CustomMCPConnectResult answer = runTask(model->connectHTTPAPI(entered, {}));
        if (answer.kind != CustomMCPConnectResult::Kind::needsSignIn)
            throw std::runtime_error("the API did not ask for a sign-in");
        return *answer.discovery;
    }

    // Both steps in order, connecting and then authorizing. The result is empty when the person
    // gives up; a failure arrives as an exception.
    std::optional<Integration> authorize(const HTTPAPIRequest& entered, FollowingWebSession::Person person)
    {
        const duzudevi::MCPOAuthDiscovery discovery = discovered(entered);
        return runTask(model->authorizeHTTPAPI(entered, discovery, std::make_shared<FollowingWebSession>(person), {}));
    }

    // Keychain items beside the client registration kept for the issuer
    // (which outlives one sign-in): tokens, client secrets, header values.
    qsizetype itemsOfIntegrations() const
    {
        // The registration is kept per issuer, not per integration, so it is subtracted when
        // present: one registration alone gives 1 - 1 = 0, one entered secret alone gives 1.
        const bool keptRegistration
            = keychain->item(IntegrationSecretStore::service, QStringLiteral("client.") + oauth->issuer()).has_value();
        return keychain->itemCount() - (keptRegistration ? 1 : 0);
    }

    std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    // Declared after the server because it needs the server's certificate; members are initialized
    // in this order and destroyed in reverse.
    std::optional<testsupport::ScopedCertificateTrust> oauthTrust{std::in_place, oauth->certificate()};
    bool documentTakesTokens = true;
};

} // namespace

TEST_F(WebAPISignIn, SignsInThroughTheBrowserAndStoresTheAPIWithTheDocumentReadWithTheNewTokens)
{
    const std::optional<Integration> added = authorize(request(), FollowingWebSession::Person::signsIn);

    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "Signed Items");
    const duzudevi::HTTPAPI* stored = added->kind.httpAPI();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->baseURL, api->url("/v1"));
    EXPECT_EQ(stored->documentURL, api->url(signInDocumentPath));
    ASSERT_TRUE(stored->auth.oauthConfiguration());
    EXPECT_EQ(stored->auth.oauthConfiguration()->issuer, oauth->issuer());
    // Needs this-> because the local variable stored hides the fixture's method of the same name.
    EXPECT_EQ(this->stored(), std::vector<Integration>{*added});
    EXPECT_EQ(model->state(added->id), duzudevi::IntegrationState::ready());
    EXPECT_TRUE(secret(IntegrationSecretStore::oauthAccount(added->id)));
    ASSERT_TRUE(storedCatalog(added->id));
    EXPECT_NE(storedCatalog(added->id)->tool("listItems"), nullptr);

    // The document is requested before and after the sign-in: the first request has no
    // authorization, and the last must carry a token the authorization server accepts.
    const QList<SignInRequest> documents = api->requests(signInDocumentPath);
    ASSERT_FALSE(documents.isEmpty());
    EXPECT_TRUE(oauth->acceptsAuthorization(documents.last().header("authorization")));
    EXPECT_TRUE(documents.first().header("authorization").isEmpty());
}

namespace {

// A sign-in that ends without an integration.
struct WebAPISignInEnding {
    const char* description;
    FollowingWebSession::Person person;
    // The person's own client, with a secret, or a registration of the app's.
    bool entersClient;
    // Whether the document loads with the new tokens.
    bool documentTakesTokens;
    // The failure's sentence; empty for a sign-in given up (no failure).
    QString failure;
};

class WebAPISignInEndings : public WebAPISignIn, public ::testing::WithParamInterface<WebAPISignInEnding> { };

} // namespace

// An entered client secret has to be in the keychain before the browser opens, so an unfinished
// sign-in has something to clean up. The items are therefore counted twice, when the session
// starts and after the end.
TEST_P(WebAPISignInEndings, LeaveNoTokenNoClientSecretAndNoIntegration)
{
    const WebAPISignInEnding& unfinished = GetParam();
    documentTakesTokens = unfinished.documentTakesTokens;
    const HTTPAPIRequest entered
        = request(unfinished.entersClient
                      ? CustomMCPAuthentication::oauthClient(QStringLiteral(" own-client "), QStringLiteral(" s3cret "), {})
                      : CustomMCPAuthentication::automatic());
    const duzudevi::MCPOAuthDiscovery discovery = discovered(entered);
    const auto session = std::make_shared<FollowingWebSession>(unfinished.person);
    // Stays empty if the session never starts, which then fails the comparison even where 0 items
    // are expected.
    std::optional<qsizetype> itemsWhileSigningIn;
    session->onStart = [&] { itemsWhileSigningIn = itemsOfIntegrations(); };

    QString failure;
    std::optional<Integration> added;
    // Giving up returns no integration and throws nothing, so the failure text stays empty. Other
    // exception types are not caught here and fail the test.
    try {
        added = runTask(model->authorizeHTTPAPI(entered, discovery, session, {}));
    } catch (const duzudevi::UserFacingError& error) {
        failure = error.message();
    }

    EXPECT_EQ(failure, unfinished.failure);
    EXPECT_FALSE(added);
    EXPECT_EQ(itemsWhileSigningIn, unfinished.entersClient ? 1 : 0) << "the entered client secret is kept first";
    EXPECT_EQ(itemsOfIntegrations(), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(model->integrations().empty());
    EXPECT_TRUE(model->states().isEmpty());
}

// The first ending covers a kept secret with no failure, the second a completed sign-in whose
// tokens the document still refuses with 401. The expected sentence comes from the same error
// type, so rewording it does not break the test. The descriptions become test names and must stay
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Endings, WebAPISignInEndings,
    ::testing::Values(WebAPISignInEnding{"GivenUpWithAnEnteredClient", FollowingWebSession::Person::givesUp, true, true, ""},
                      WebAPISignInEnding{"DocumentStillRefused", FollowingWebSession::Person::signsIn, false, false,
                                       duzudevi::HTTPRequestError::document(401).message()}),
    [](const ::testing::TestParamInfo<WebAPISignInEnding>& info) { return info.param.description; });
