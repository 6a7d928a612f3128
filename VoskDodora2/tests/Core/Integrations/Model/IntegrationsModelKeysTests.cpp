/*
 * Checks how the model adds web APIs with keys, header rows or no credentials, and how it replaces
 * the header values of one that is stored. Tests prepare routes on a local API server and faults
 * in the in-memory keychain, run the model's task to its end, then compare the result with the
 * store, the keychain items and the requests that arrived. Most failure cases also check that
 * nothing stays behind, so a partial save shows up as a leftover keychain item or stored
 * integration. Header names live in the integration, while their values live in the keychain under
 * an account made from the integration's id and the header's name.
 */
#include "WebAPIModelFixture.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "FakeOAuthServer.h"
#include "Integrations/IntegrationStoreError.h"
#include "Integrations/HTTPRequestError.h"
#include "OpenAPI/OpenAPIDocument.h"
#include "RunTask.h"
#include "TestLocations.h"

#include <QFile>
#include <QRegularExpression>

using duzudevi::HTTPAPI;
using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::MCPAuth;
using duzudevi::UserFacingError;
using testsupport::FakeOAuthServer;
using testsupport::HttpResponder;
using testsupport::InMemoryKeychainBackend;
using testsupport::runTask;
using vosk::CustomMCPAuthentication;
using vosk::CustomMCPConnectResult;
using vosk::HTTPAPIRequest;
using vosk::IntegrationConnectError;
using vosk::MCPHeaderField;
using WebRequest = testsupport::HttpRequest;

namespace {

const QString documentPath = QStringLiteral("/v1/openapi.json");
const QString openDocumentPath = QStringLiteral("/v1/open.json");

CustomMCPAuthentication authenticationWithKey(const QString& key)
{
    return CustomMCPAuthentication::apiKey(key);
}

// The row id is a fresh UUID, so two rows with the same name stay distinct rows, as the test of
// duplicate names needs.
MCPHeaderField headerRow(const QString& name, const QString& value)
{
    return {QUuid::createUuid(), name, value};
}

// The sentence of whatever the operation threw, or "" when it succeeded.
template<class Operation>
QString failureOf(Operation operation)
{
    // The user-facing error is caught first because its sentence is what the tests compare;
    // another standard exception falls through to what(). An empty result therefore means success,
    // and tests use failure.isEmpty() in that sense.
    try {
        operation();
    } catch (const UserFacingError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Adds to the web API fixture a connect that blocks until the task ends and a way to store an API
// without going through the model.
class KeysAndWebAPIs : public vosk::testing::WebAPIModelFixture {
protected:
    CustomMCPConnectResult connect(HTTPAPIRequest request)
    {
        // Passes a default cancellation token, so this cannot be cancelled from outside; the
        // cancellation test calls connectHTTPAPI itself for that reason. What the task throws
        // comes out of here, for failureOf to catch.
        return runTask(model->connectHTTPAPI(std::move(request), {}));
    }

    QList<WebRequest> documentRequests(const testsupport::LoopbackHttpServer& server) const
    {
        return server.requests(documentPath);
    }

    // A web API as the store keeps it, whose header values are in the keychain.
    Integration storeKeyedWebAPI(const QString& id, const QString& name, const QUrl& baseURL,
                                 const std::map<QString, QString>& values)
    {
        Integration integration;
        integration.id = id;
        integration.slug = name.toLower();
        integration.name = name;
        QStringList names;
        // The map hands out the headers in sorted order, so the names list ends up sorted too, the
        // form in which the model stores header rows.
        for (const auto& [header, value] : values) {
            names.append(header);
            duzudevi::KeychainManager::shared().save(IntegrationSecretStore::service,
                                                     IntegrationSecretStore::headerAccount(id, header), value, true);
        }
        // The integration carries the names alone. With an empty map, as in the test of a base
        // already added, it has an empty name list and no keychain item.
        integration.kind = duzudevi::IntegrationKind::http({baseURL, MCPAuth::headers(names), api->url(documentPath)});
        store->add(integration, std::nullopt, std::nullopt);
        return integration;
    }
};

} // namespace

TEST_F(KeysAndWebAPIs, AddsGitHubsPublishedDocumentWithTheKeyAndStoresItsCatalog)
{
    // A large published document is used besides the small generated one, so reading and catalog
    // building are tried on real input. A file that cannot be opened ends the test here with a
    // hint on how to get it.
    QFile file(QStringLiteral(TARNWICK_OPENAPI_DOCUMENTS "/api.github.com.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "run scripts/setup";
    const QByteArray published = file.readAll();
    // The document is served for this exact authorization value, so a key that was sent untrimmed
    // or without its Bearer prefix would not get it.
    serveDocument(*api, documentPath, published, QByteArray("Bearer gh-key"));
    makeModel();

    // The key is entered with a space before it and a line break after it. " gh-key\n" has to
    // become "Bearer gh-key", both in the document request and in the keychain.
    const CustomMCPConnectResult result
        = connect({api->url("/api/v3"), api->url(documentPath), std::nullopt, authenticationWithKey(" gh-key\n")});

    ASSERT_EQ(result.kind, CustomMCPConnectResult::Kind::connected);
    const Integration& added = *result.integration;
    // The model makes the id itself: a UUID in capitals, without the braces that QUuid::toString
    // adds by default.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(added.id).hasMatch());
    // Read separately from the same bytes, so the expected title and tools come from the document
    // and need no copy in the test.
    const duzudevi::OpenAPIDocument document
        = duzudevi::OpenAPIDocument::read(published, api->url(documentPath), {"request"});
    ASSERT_TRUE(document.title);
    EXPECT_EQ(added.name.toStdString(), document.title->trimmed().toStdString());
    EXPECT_EQ(*added.kind.httpAPI(),
              (HTTPAPI{api->url("/api/v3"), MCPAuth::headers({"Authorization"}), api->url(documentPath)}));
    EXPECT_TRUE(added.isOn);
    EXPECT_TRUE(added.asksBeforeChanges);
    EXPECT_EQ(stored(), std::vector<Integration>{added});
    EXPECT_EQ(model->integrations(), std::vector<Integration>{added});
    EXPECT_EQ(model->state(added.id), duzudevi::IntegrationState::ready());
    // The integration names the header "Authorization", yet its value is found under the
    // lower-case name, so the account does not depend on how the name was typed.
    EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(added.id, "authorization")), "Bearer gh-key");
    EXPECT_EQ(keychain->itemCount(), 1);

    const QList<WebRequest> fetched = documentRequests(*api);
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].header("accept"), "application/json");
    const std::optional<duzudevi::IntegrationCatalog> catalog = storedCatalog(added.id);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->tools, duzudevi::OpenAPIDocument::catalog(document, added.name, api->url("/api/v3")).tools);
    // Guards the comparison above, which two empty or nearly empty catalogs would pass as well.
    EXPECT_GT(catalog->tools.size(), 100u);
}

TEST_F(KeysAndWebAPIs, HeaderRowsAreKeptByTheirTrimmedNamesTheLaterWinningAndStoredSorted)
{
    serveDocument(*api, documentPath, smallDocument(std::nullopt));
    makeModel();

    // Four rows become two headers. " X-B " and "X-B" are one name after trimming, so "late"
    // replaces "early"; the name " \t" trims to nothing and its row is dropped. Values are left as
    // typed, so " spaced " keeps its spaces.
    const CustomMCPConnectResult result = connect(
        {api->url("/v1"), api->url(documentPath), std::nullopt,
         CustomMCPAuthentication::headers({headerRow(" X-B ", "early"), headerRow(" \t", "left out"),
                                           headerRow("X-A", " spaced "), headerRow("X-B", "late")})});

    ASSERT_EQ(result.kind, CustomMCPConnectResult::Kind::connected);
    const QString& id = result.integration->id;
    // X-B was entered first, but the names come back sorted. A stable order lets two integrations
    // with the same headers compare equal.
    EXPECT_EQ(result.integration->kind.httpAPI()->auth, MCPAuth::headers({"X-A", "X-B"}));
    EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(id, "x-a")), " spaced ");
    EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(id, "x-b")), "late");
    EXPECT_EQ(keychain->itemCount(), 2);
    const QList<WebRequest> fetched = documentRequests(*api);
    ASSERT_EQ(fetched.size(), 1);
    // The value that was stored is also the one that was sent, so the duplicate is settled before
    // the document is fetched.
    EXPECT_EQ(fetched[0].header("x-b"), "late");
}

namespace {

// Where the document lies and whether the entered base goes with it.
struct DocumentPlace {
    const char* description;
    bool onAnotherOrigin;
    bool entersBase;
    // What the document request carried as "authorization".
    QByteArray sentAuthorization;
};

// Runs one addition per place of the document, with the same key and the same resulting base each
// time.
class WhereTheKeyGoes : public KeysAndWebAPIs, public ::testing::WithParamInterface<DocumentPlace> { };

} // namespace

// A key belongs to the base address the person entered. Sending it to another origin would hand it
// to a server it was not meant for, and without an entered base there is no origin to match it
// against.
TEST_P(WhereTheKeyGoes, TheKeyGoesWithTheDocumentRequestOnlyOnTheBasesOrigin)
{
    const DocumentPlace& place = GetParam();
    // Started in each case, even where it is not used, so that documentServer can refer to it as
    // long as the test runs.
    const std::unique_ptr<testsupport::FakeWebAPIServer> elsewhere = testsupport::FakeWebAPIServer::start();
    testsupport::FakeWebAPIServer& documentServer = place.onAnotherOrigin ? *elsewhere : *api;
    // The document itself names the API's /v1 as its server. That is how the case without an
    // entered base still ends with the same baseURL.
    serveDocument(documentServer, documentPath, smallDocument(api->url("/v1")));
    makeModel();

    const std::optional<QUrl> base = place.entersBase ? std::optional(api->url("/v1")) : std::nullopt;
    const CustomMCPConnectResult result
        = connect({base, documentServer.url(documentPath), std::nullopt, authenticationWithKey("secret-key")});

    ASSERT_EQ(result.kind, CustomMCPConnectResult::Kind::connected);
    EXPECT_EQ(result.integration->kind.httpAPI()->baseURL, api->url("/v1"));
    EXPECT_EQ(result.integration->name, "Items");
    const QList<WebRequest> fetched = documentRequests(documentServer);
    ASSERT_EQ(fetched.size(), 1);
    // An absent header reads as empty, so the expected "" means that the key was held back.
    EXPECT_EQ(fetched[0].header("authorization"), place.sentAuthorization);
    EXPECT_NE(storedCatalog(result.integration->id)->tool("listItems"), nullptr);
}

// The third case fetches from the same server as the first, yet sends no key: what differs is that
// no base was entered, so the document's own server entry is not enough to release it.
INSTANTIATE_TEST_SUITE_P(
    DocumentPlaces, WhereTheKeyGoes,
    ::testing::Values(DocumentPlace{"SameOrigin", false, true, "Bearer secret-key"},
                      DocumentPlace{"AnotherOrigin", true, true, ""},
                      DocumentPlace{"OnlyTheDocumentEntered", false, false, ""}),
    [](const ::testing::TestParamInfo<DocumentPlace>& info) { return info.param.description; });

namespace {

// An addition refused before anything is stored.
struct RefusedAddition {
    const char* description;
    // Builds the request against the API server's address.
    std::function<HTTPAPIRequest(const testsupport::FakeWebAPIServer&)> request;
    QString failure;
    // Requests that reached the API server.
    int requests;
};

// Each case carries its own request builder, because the server's port is known only while the
// test runs.
class RefusedAdditions : public KeysAndWebAPIs, public ::testing::WithParamInterface<RefusedAddition> { };

// Changes the scheme alone, so host, port and path stay those of the running server and the
// refusal can be put down to the missing TLS.
QUrl plainHttp(const QUrl& url)
{
    QUrl plain = url;
    plain.setScheme("http");
    return plain;
}

} // namespace

TEST_P(RefusedAdditions, RefusesWithTheSentenceAndKeepsNothing)
{
    const RefusedAddition& refused = GetParam();
    // One path serves its document for the right key alone, the other to everyone. Together they
    // tell a document that was refused from one that was read but names no server.
    serveDocument(*api, documentPath, smallDocument(std::nullopt), QByteArray("Bearer right"));
    serveDocument(*api, openDocumentPath, smallDocument(std::nullopt));
    // The base refuses with a Basic challenge that points to no sign-in metadata, so the case with
    // an own OAuth client has nothing to sign in with.
    api->route("GET", "/v1", [](const WebRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(401, "", {{"WWW-Authenticate", "Basic realm=\"api\""}});
    });
    makeModel();

    const QString failure = failureOf([&] { connect(refused.request(*api)); });

    EXPECT_EQ(failure, refused.failure);
    // The count shows how far the attempt got. 0 means the input was refused before the network
    // was touched, 1 means that the document was asked for and nothing after it.
    EXPECT_EQ(api->requests().size(), refused.requests);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(keychain->itemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Additions, RefusedAdditions,
    ::testing::Values(
        RefusedAddition{"PlainHttpBase",
                        [](const auto& server) {
                            // The document address is left out here, so the plain base is the one
                            // thing that can be refused.
                            return HTTPAPIRequest{plainHttp(server.url("/v1")), std::nullopt, std::nullopt, authenticationWithKey("k")};
                        },
                        IntegrationConnectError::invalidAddress().message(), 0},
        RefusedAddition{"NoAddress",
                        [](const auto&) { return HTTPAPIRequest{std::nullopt, std::nullopt, std::nullopt, authenticationWithKey("k")}; },
                        IntegrationConnectError::noBaseURL().message(), 0},
        RefusedAddition{"DocumentNamingNoServer",
                        [](const auto& server) {
                            // The document is readable, but smallDocument was given no server to
                            // name, so one request is spent before the base turns out to be
                            // missing.
                            return HTTPAPIRequest{std::nullopt, server.url(openDocumentPath), std::nullopt,
                                                  CustomMCPAuthentication::automatic()};
                        },
                        IntegrationConnectError::noBaseURL().message(), 1},
        RefusedAddition{"RefusedDocumentWithoutABase",
                        [](const auto& server) {
                            // The document answers 401 here, but the failure still speaks of the
                            // missing base: without a base there is no address for the
                            // integration, whatever the document says.
                            return HTTPAPIRequest{std::nullopt, server.url(documentPath), std::nullopt,
                                                  CustomMCPAuthentication::automatic()};
                        },
                        IntegrationConnectError::noBaseURL().message(), 1},
        RefusedAddition{"HeaderNameNotAToken",
                        [](const auto& server) {
                            // A space is not allowed in a header name, so "X Key" is refused as
                            // typed, before it could reach a request or the keychain.
                            return HTTPAPIRequest{server.url("/v1"), server.url(documentPath), std::nullopt,
                                                  CustomMCPAuthentication::headers({headerRow("X Key", "v")})};
                        },
                        IntegrationConnectError::invalidHeaderName("X Key").message(), 0},
        RefusedAddition{"HeaderValueWithALineBreak",
                        [](const auto& server) {
                            // A value with a line break could start a header line of its own, here
                            // a second Host. It is refused rather than cut or cleaned.
                            return HTTPAPIRequest{server.url("/v1"), server.url(documentPath), std::nullopt,
                                                  CustomMCPAuthentication::headers({headerRow("X-Key", "a\r\nHost: b")})};
                        },
                        IntegrationConnectError::invalidHeaderValue("X-Key").message(), 0},
        RefusedAddition{"WrongKey",
                        [](const auto& server) {
                            return HTTPAPIRequest{server.url("/v1"), server.url(documentPath), std::nullopt,
                                                  authenticationWithKey("wrong")};
                        },
                        duzudevi::HTTPRequestError::document(401).message(), 1},
        RefusedAddition{"OwnClientWithoutSignInMetadata",
                        [](const auto& server) {
                            // An own client needs an authorization server. The model makes several
                            // requests before it gives up, hence the higher count, which changes
                            // whenever the lookup asks for one address more or less.
                            return HTTPAPIRequest{server.url("/v1"), server.url(documentPath), std::nullopt,
                                                  CustomMCPAuthentication::oauthClient("client", std::nullopt, {})};
                        },
                        IntegrationConnectError::noOAuth().message(), 6}),
    [](const ::testing::TestParamInfo<RefusedAddition>& info) { return info.param.description; });

// A base counts as added already even when the entered address has a fragment. The check comes
// before the network, and the sentence names the stored integration, not the name entered for the
// new one.
TEST_F(KeysAndWebAPIs, AnAPIWhoseBaseIsAddedFailsWithThatOnesNameBeforeAnyRequest)
{
    storeKeyedWebAPI("EXISTING", "Existing", api->url("/v1"), {});
    makeModel();
    // The fragment makes this QUrl unequal to the stored one, so a plain comparison of the two
    // addresses would miss the duplicate.
    QUrl sameBase = api->url("/v1#top");
    sameBase.setScheme("HTTPS");

    const QString failure = failureOf([&] { connect({sameBase, std::nullopt, QString("Another name"), authenticationWithKey("k")}); });

    EXPECT_EQ(failure, IntegrationConnectError::alreadyAdded("Existing").message());
    EXPECT_TRUE(api->requests().isEmpty());
    EXPECT_EQ(stored().size(), 1u);
}

namespace {

// How an API that was entered without credentials answers.
struct AutomaticAnswer {
    const char* description;
    // What the base address says to a request without credentials.
    int baseStatus;
    // Decides whether the refusal carries a WWW-Authenticate header made by the authorization
    // server.
    bool challenges;
    // Whether the authorization server is there, and registers clients.
    bool hasAuthorizationServer;
    // Without registration the model cannot get a client of its own, so automatic authentication
    // has to fall back to asking for a key.
    bool registersClients;
    CustomMCPConnectResult::Kind expected;
};

// Drives the same automatic addition against each combination of base answer and authorization
// server.
class AutomaticAnswers : public KeysAndWebAPIs, public ::testing::WithParamInterface<AutomaticAnswer> { };

} // namespace

TEST_P(AutomaticAnswers, AnAPIEnteredWithoutCredentialsIsStoredOpenOrAsksForASignInOrAKey)
{
    const AutomaticAnswer& answer = GetParam();
    const std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    // Trust in the second server's certificate lasts for this scope, and is declared after the
    // server because it needs the certificate.
    const testsupport::ScopedCertificateTrust oauthTrust(oauth->certificate());
    FakeOAuthServer::ServerMetadata metadata;
    metadata.offersRegistration = answer.registersClients;
    oauth->setServerMetadata(metadata);
    if (answer.hasAuthorizationServer)
        oauth->serveResourceMetadataOn(*api, FakeOAuthServer::wellKnownResourcePath + "/v1");
    // An automatic request carries no key, so the document is refused in each case and the answer
    // of the base address decides the outcome.
    serveDocument(*api, documentPath, smallDocument(std::nullopt), QByteArray("Bearer never"), 403);
    const QByteArray challenge = answer.challenges ? oauth->challenge(QString("items.read")) : QByteArray();
    // The handler captures copies, so it depends on no local of the test body.
    api->route("GET", "/v1", [answer, challenge](const WebRequest&, std::shared_ptr<HttpResponder> responder) {
        if (answer.challenges)
            responder->respond(answer.baseStatus, "", {{"WWW-Authenticate", challenge}});
        else
            responder->respond(answer.baseStatus, "[]");
    });
    makeModel();

    const CustomMCPConnectResult result = connect(
        {api->url("/v1"), api->url(documentPath), std::nullopt, CustomMCPAuthentication::automatic()});

    ASSERT_EQ(result.kind, answer.expected);
    // An open base is stored although its document was refused. With no operations to list, the
    // catalog holds a single tool named "request". The return skips the checks below, which expect
    // an empty store.
    if (answer.expected == CustomMCPConnectResult::Kind::connected) {
        EXPECT_EQ(result.integration->kind.httpAPI()->auth, MCPAuth::none());
        const std::optional<duzudevi::IntegrationCatalog> catalog = storedCatalog(result.integration->id);
        ASSERT_TRUE(catalog);
        ASSERT_EQ(catalog->tools.size(), 1u);
        EXPECT_EQ(catalog->tools[0].name, "request");
        EXPECT_EQ(stored().size(), 1u);
        return;
    }
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(keychain->itemCount(), 0);
    // The discovery has to bring along both the issuer and the scope from the challenge, since the
    // sign-in that follows is built on them.
    if (answer.expected == CustomMCPConnectResult::Kind::needsSignIn) {
        EXPECT_EQ(result.discovery->server.issuer, oauth->issuer());
        EXPECT_EQ(result.discovery->challengedScopes, QStringList{"items.read"});
    }
}

// The second and third cases differ in registration alone: the same 401 and challenge lead to
// needsSignIn with it and to needsKey without it.
INSTANTIATE_TEST_SUITE_P(
    Answers, AutomaticAnswers,
    ::testing::Values(
        AutomaticAnswer{"OpenBaseBehindARefusedDocument", 200, false, true, true, CustomMCPConnectResult::Kind::connected},
        AutomaticAnswer{"ChallengeWithRegistration", 401, true, true, true, CustomMCPConnectResult::Kind::needsSignIn},
        AutomaticAnswer{"ChallengeWithoutRegistration", 401, true, true, false, CustomMCPConnectResult::Kind::needsKey},
        AutomaticAnswer{"RefusalWithoutSignInMetadata", 401, false, false, false,
                        CustomMCPConnectResult::Kind::needsKey}),
    [](const ::testing::TestParamInfo<AutomaticAnswer>& info) { return info.param.description; });

// Header values are saved one by one, so the first is already in the keychain when the second
// fails. An item count of 0 afterwards proves that the first was taken out again.
TEST_F(KeysAndWebAPIs, HeaderValuesThatCannotBeKeptStoreNothingAndLeaveNoItem)
{
    serveDocument(*api, documentPath, smallDocument(std::nullopt));
    makeModel();
    int adds = 0;
    // The hook runs ahead of each add, so arming the failure at the count of 2 hits that very add:
    // the first value is saved, the second is not.
    keychain->setBeforeOperation(InMemoryKeychainBackend::Operation::add, [&] {
        if (++adds == 2)
            keychain->failNext(InMemoryKeychainBackend::Operation::add, duzudevi::KeychainStatus::failure(-1, "locked"));
    });

    const QString failure = failureOf([&] {
        connect({api->url("/v1"), api->url(documentPath), std::nullopt,
                 CustomMCPAuthentication::headers({headerRow("A-Key", "1"), headerRow("B-Key", "2")})});
    });

    EXPECT_EQ(failure, IntegrationConnectError::keyNotSaved().message());
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(keychain->itemCount(), 0);
}

TEST_F(KeysAndWebAPIs, AnAdditionTheStoreRefusesLeavesNoHeaderValueBehind)
{
    serveDocument(*api, documentPath, smallDocument(std::nullopt));
    // Written before makeModel, so the model meets the broken file as it starts up.
    folder.writeFile("ZRIntegrations/integrations.json", "{ not json");
    makeModel();
    ASSERT_TRUE(model->isStoreUnreadable());

    // Both rows trim to X-Key. Undoing the save has to work with the trimmed name, or the item
    // would be left under an account nobody looks for.
    const QString failure = failureOf([&] {
        connect({api->url("/v1"), api->url(documentPath), std::nullopt,
                 CustomMCPAuthentication::headers({headerRow(" X-Key ", "old"), headerRow("X-Key", "new")})});
    });

    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(keychain->itemCount(), 0);
    // The unreadable file keeps its contents, so whatever can still be rescued from it is not
    // overwritten by a failed addition.
    EXPECT_EQ(folder.readFile("ZRIntegrations/integrations.json"), "{ not json");
}

namespace {

// One replacement of an integration's header values.
struct KeyReplacement {
    const char* description;
    // The values handed to replaceKey. An empty map changes nothing but still has the stored
    // values checked.
    std::map<QString, QString> values;
    // The update call (1-based) of the keychain that fails; 0 for none.
    int failingUpdate;
    // Whether the API takes the key that ends up stored.
    bool apiAccepts;
    // Empty when the replacement succeeds, in line with what failureOf returns.
    QString failure;
    // The stored values afterwards.
    std::map<QString, QString> kept;
};

// Tests that a replacement is all or nothing in the keychain, whatever the API says about the key
// afterwards.
class KeyReplacements : public KeysAndWebAPIs, public ::testing::WithParamInterface<KeyReplacement> { };

// Two values are needed, so that one can be saved before the other fails and then has to be put
// back.
const std::map<QString, QString> oldValues{{"X-App", "old-app"}, {"X-Key", "old-key"}};

} // namespace

TEST_P(KeyReplacements, KeepsAllTheValuesOrNoneAndChecksThemAtOnce)
{
    const KeyReplacement& replacement = GetParam();
    // The API takes the new key alone, and not even that when apiAccepts is false. A check made
    // with the old value would get 401.
    api->route("GET", documentPath,
               [&replacement](const WebRequest& request, std::shared_ptr<HttpResponder> responder) {
                   const bool accepted = replacement.apiAccepts && request.header("x-key") == "new-key";
                   if (accepted)
                       responder->respondJson(200, smallDocument(std::nullopt));
                   else
                       responder->respondJson(401, R"({"message":"bad key"})");
               });
    const Integration integration = storeKeyedWebAPI("KEYED", "Keyed", api->url("/v1"), oldValues);
    makeModel();
    // Starts from a refused key, so that a ready state at the end must come from this replacement.
    model->setState(duzudevi::IntegrationState::keyRefused(), integration.id);
    int updates = 0;
    // The values exist already, so saving over them counts as updates. The comparison holds for
    // one count only: with 2, the second save fails, and the write that restores the first value
    // goes through.
    keychain->setBeforeOperation(InMemoryKeychainBackend::Operation::update, [&] {
        if (++updates == replacement.failingUpdate)
            keychain->failNext(InMemoryKeychainBackend::Operation::update, duzudevi::KeychainStatus::failure(-1, "no"));
    });
    // Drops what the start-up recorded, so the single event counted below belongs to the
    // replacement.
    events.clear();

    const QString failure = failureOf([&] { runTask(model->replaceKey(replacement.values, integration, {})); });

    EXPECT_EQ(failure, replacement.failure);
    for (const auto& [name, value] : replacement.kept)
        EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(integration.id, name)), value) << name.toStdString();
    // Checked on success and failure alike: an id left in this list would show the integration as
    // refreshing for good.
    EXPECT_TRUE(model->refreshingIDs().isEmpty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, vosk::AnalyticsEvent::integrationKeyEntered);
    EXPECT_EQ(events[0].properties.value("accepted"), QVariant(failure.isEmpty()));
    // Nothing is asked of the API when a save failed, because the old values are back and there is
    // no new key to check.
    const bool savedEverything = replacement.failingUpdate == 0;
    EXPECT_EQ(documentRequests(*api).size(), savedEverything ? 1 : 0);
    if (failure.isEmpty()) {
        EXPECT_EQ(model->state(integration.id), duzudevi::IntegrationState::ready());
    }
    if (!savedEverything) {
        EXPECT_EQ(events[0].properties.value("reason"), QVariant("key_not_saved"));
    }
}

// A refusal by the API does not bring the old values back: the new ones stay, and the 401 is
// reported. Only a failed save restores, as in the second case, where X-App returns from "new-app"
// to "old-app".
INSTANTIATE_TEST_SUITE_P(
    Replacements, KeyReplacements,
    ::testing::Values(
        KeyReplacement{"Accepted", {{"X-App", "new-app"}, {"X-Key", "new-key"}}, 0, true, "",
                       {{"X-App", "new-app"}, {"X-Key", "new-key"}}},
        KeyReplacement{"SecondSaveFailsAndTheFirstIsRestored", {{"X-App", "new-app"}, {"X-Key", "new-key"}}, 2, true,
                       IntegrationConnectError::keyNotSaved().message(), oldValues},
        KeyReplacement{"RefusedByTheAPI", {{"X-App", "new-app"}, {"X-Key", "new-key"}}, 0, false,
                       duzudevi::HTTPRequestError::document(401).message(),
                       {{"X-App", "new-app"}, {"X-Key", "new-key"}}},
        KeyReplacement{"NothingNewStillChecks", {}, 0, false, duzudevi::HTTPRequestError::document(401).message(),
                       oldValues}),
    [](const ::testing::TestParamInfo<KeyReplacement>& info) { return info.param.description; });

// In the sorted map "X-Key" stands before "X:Key", as '-' sorts before ':'. The valid value would
// be saved first if names were checked while saving, so the unchanged old key proves that the
// names are checked beforehand.
TEST_F(KeysAndWebAPIs, AReplacementWithAHeaderNameThatIsNoTokenIsRefusedBeforeAnythingIsKept)
{
    const Integration integration = storeKeyedWebAPI("KEYED", "Keyed", api->url("/v1"), oldValues);
    makeModel();

    const QString failure
        = failureOf([&] { runTask(model->replaceKey({{"X-Key", "new-key"}, {"X:Key", "x"}}, integration, {})); });

    EXPECT_EQ(failure, IntegrationConnectError::invalidHeaderName("X:Key").message());
    EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(integration.id, "X-Key")), "old-key");
    EXPECT_TRUE(api->requests().isEmpty());
}

TEST_F(KeysAndWebAPIs, CancellingWhileTheDocumentIsAwaitedEndsTheAdditionAsCancelled)
{
    // The document never comes: only the cancellation can end the wait.
    api->route("GET", documentPath, [](const WebRequest&, std::shared_ptr<HttpResponder>) { });
    makeModel();
    // The lambda below holds a copy of this token, and cancelling the copy has to reach the one
    // passed to the model, so copies share one state.
    const duzudevi::CancellationToken cancellation;
    // Cancels when the request arrives, so the model is already waiting for the answer; a token
    // cancelled earlier would not test the wait.
    QObject::connect(api.get(), &testsupport::LoopbackHttpServer::requestReceived, api.get(),
                     [cancellation] { cancellation.cancel(); });

    const QString failure = failureOf([&] {
        runTask(model->connectHTTPAPI({api->url("/v1"), api->url(documentPath), std::nullopt, authenticationWithKey("k")},
                                      cancellation));
    });

    // Cancellation comes out as its own error, not as a failed request, and what had been prepared
    // for the addition leaves no trace.
    EXPECT_EQ(failure, duzudevi::CancelledError().message());
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(keychain->itemCount(), 0);
}
