/*
 * Checks how a client registration for an authorization server is chosen and reused, from the
 * settings address of a metadata document to a registration read back from the keychain. The plain
 * tests run tables of cases through the MCPOAuth functions, with the settings overridden for the
 * length of one case where they matter. The fixture tests swap the shared keychain backend for one
 * in memory, so what KeychainManager, MCPOAuth and the test itself write lands in one place. In
 * each case the settings or keychain entries must be in place before the function under test reads
 * them.
 */
#include "Integrations/IntegrationSecretStore.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthDynamicRegistration.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthRegistrationChoosing.h"

#include "InMemoryKeychainBackend.h"
#include "ScopedMCPOAuthSettings.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

const QString issuer = QStringLiteral("https://auth.example.com");

// Leaving authMethods out means the metadata says nothing about methods, which is a different
// input from an empty list. No registration endpoint is set here, so a test that wants dynamic
// registration has to add one.
AuthorizationServerMetadata server(std::optional<QStringList> authMethods = std::nullopt)
{
    AuthorizationServerMetadata metadata;
    metadata.issuer = issuer;
    metadata.authorizationEndpoint = QUrl(QStringLiteral("https://auth.example.com/authorize"));
    metadata.tokenEndpoint = QUrl(QStringLiteral("https://auth.example.com/token"));
    metadata.tokenEndpointAuthMethodsSupported = std::move(authMethods);
    return metadata;
}

MCPOAuthSettings withDocumentAddress(std::optional<QString> address)
{
    MCPOAuthSettings settings;
    settings.clientMetadataDocumentAddress = std::move(address);
    return settings;
}

// The issuer goes into the registration itself and is independent of the keychain account it is
// later stored under. The test of kept registrations relies on being able to make the two
// disagree.
OAuthClientRegistration keptRegistration(const QString& forIssuer)
{
    OAuthClientRegistration registration;
    registration.clientID = QStringLiteral("kept-client");
    registration.tokenEndpointAuthMethod = QStringLiteral("none");
    registration.redirectURI = QStringLiteral("tarnwick://mcp-oauth");
    registration.issuer = forIssuer;
    return registration;
}

// The app's keychain in memory while a test runs.
class MCPOAuthRegistrationRules : public ::testing::Test {
protected:
    // The backend that was in place is kept so that TearDown can put it back. KeychainManager is
    // shared by the whole process, so without that step later tests would go on using this
    // fixture's memory.
    void SetUp() override { m_previous = KeychainManager::shared().setBackend(keychain); }
    void TearDown() override { KeychainManager::shared().setBackend(m_previous); }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // backend and can count the items in it.
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();

private:
    std::shared_ptr<KeychainBackend> m_previous;
};

} // namespace

TEST(MCPOAuthRegistrationSettings, TheMetadataDocumentAddressMustBeHttpsWithAPath)
{
    const struct {
        std::optional<QString> address;
        std::optional<QUrl> url;
    } cases[] = {
        {QStringLiteral("https://tarnwick.example/oauth/client.json"),
         QUrl(QStringLiteral("https://tarnwick.example/oauth/client.json"))},
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral(" \t "), std::nullopt},
        {QStringLiteral(" https://tarnwick.example/client.json"), std::nullopt},
        {QStringLiteral("HTTPS://tarnwick.example/client.json"), std::nullopt},
        {QStringLiteral("http://tarnwick.example/client.json"), std::nullopt},
        {QStringLiteral("https://tarnwick.example"), std::nullopt},
        {QStringLiteral("https://tarnwick.example/"), std::nullopt},
        {QStringLiteral("https://tarnwick example/client.json"), std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.address.value_or(QStringLiteral("(none)")).toStdString());
        // Lives to the end of the loop body, so this case's address is in force when the function
        // reads the settings on the next line.
        const testsupport::ScopedMCPOAuthSettings settings(withDocumentAddress(each.address));
        EXPECT_EQ(MCPOAuth::clientMetadataDocumentURL(), each.url);
    }
}

TEST(MCPOAuthRegistrationSettings, TheChoicePrefersEnteredThenDocumentThenDynamic)
{
    const QString document = QStringLiteral("https://tarnwick.example/oauth/client.json");
    const QUrl endpoint(QStringLiteral("https://auth.example.com/register"));
    const OAuthClientRegistration entered = keptRegistration(issuer);
    // Builds the four combinations of what a server can offer. The flag says it accepts metadata
    // documents; leaving the endpoint unset is how it says that it does not register clients.
    const auto serverWith = [&](bool acceptsDocuments, bool registers) {
        AuthorizationServerMetadata metadata = server();
        metadata.clientIDMetadataDocumentSupported = acceptsDocuments;
        if (registers)
            metadata.registrationEndpoint = endpoint;
        return metadata;
    };
    const struct {
        const char* name;
        AuthorizationServerMetadata server;
        std::optional<OAuthClientRegistration> entered;
        std::optional<QString> documentAddress;
        // An entered registration wins over everything else. A document needs both sides, the
        // server's flag and an address in the settings: serverWith(false, true) with an address
        // still gives Dynamic with the endpoint. When neither a document nor an endpoint can be
        // used, the result is NeedsClientID, even if an address is set.
        MCPOAuthRegistrationChoice choice;
    } cases[] = {
        {"entered wins", serverWith(true, true), entered, document, {MCPOAuthRegistrationChoice::Entered{entered}}},
        {"document when accepted and built", serverWith(true, true), std::nullopt, document,
         {MCPOAuthRegistrationChoice::MetadataDocument{document}}},
        {"accepted but not built: dynamic", serverWith(true, true), std::nullopt, std::nullopt,
         {MCPOAuthRegistrationChoice::Dynamic{endpoint}}},
        {"built but not accepted: dynamic", serverWith(false, true), std::nullopt, document,
         {MCPOAuthRegistrationChoice::Dynamic{endpoint}}},
        {"accepted, not built, no endpoint", serverWith(true, false), std::nullopt, std::nullopt,
         {MCPOAuthRegistrationChoice::NeedsClientID{}}},
        {"nothing offered", serverWith(false, false), std::nullopt, document,
         {MCPOAuthRegistrationChoice::NeedsClientID{}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The document address reaches the choice through the settings, while the entered
        // registration is passed as an argument, so both have to be prepared for each case.
        const testsupport::ScopedMCPOAuthSettings settings(withDocumentAddress(each.documentAddress));
        EXPECT_EQ(MCPOAuth::registrationChoice(each.server, each.entered), each.choice);
    }
}

TEST(MCPOAuthRegistrationSettings, RegistrationAsksForNoneFirstThenPostThenTheFirstListed)
{
    const struct {
        std::optional<QStringList> offered;
        // "none" is asked for when it is listed at any position, and also when the list is absent
        // or empty. Otherwise client_secret_post is preferred, and failing that the first entry:
        // client_secret_basic with private_key_jwt holds neither favourite, so client_secret_basic
        // is asked for.
        QString asked;
    } cases[] = {
        {std::nullopt, QStringLiteral("none")},
        {QStringList{}, QStringLiteral("none")},
        {QStringList{"client_secret_basic", "private_key_jwt"}, QStringLiteral("client_secret_basic")},
        {QStringList{"client_secret_basic", "none"}, QStringLiteral("none")},
        {QStringList{"private_key_jwt", "client_secret_post"}, QStringLiteral("client_secret_post")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.offered.value_or(QStringList{"(absent)"}).join(u',').toStdString());
        EXPECT_EQ(MCPOAuth::registrationAuthMethod(server(each.offered)), each.asked);
    }
}

TEST(MCPOAuthRegistrationSettings, ARefusalConcernsTheRedirectByItsCodeOrDescription)
{
    const struct {
        const char* error;
        std::optional<QString> description;
        // Two error codes settle the question without a description. With invalid_request the
        // description decides, and the word is found in any letter case: "Custom REDIRECT schemes"
        // counts, "client_name is too long" does not.
        bool concerns;
    } cases[] = {
        {"invalid_redirect_uri", std::nullopt, true},
        {"invalid_client_metadata", std::nullopt, true},
        {"invalid_request", QStringLiteral("Custom REDIRECT schemes are not allowed"), true},
        {"invalid_request", QStringLiteral("client_name is too long"), false},
        {"invalid_request", std::nullopt, false},
        {"HTTP 500", std::nullopt, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.error);
        EXPECT_EQ(MCPOAuth::concernsRedirect(MCPOAuthRegistrationRefusal(QString::fromUtf8(each.error), each.description)),
                  each.concerns);
    }
}

TEST_F(MCPOAuthRegistrationRules, AnEnteredClientAuthenticatesByWhetherASecretIsKept)
{
    const QString integrationID = QStringLiteral("6A7E0C2A-0000-4000-8000-000000000002");
    const struct {
        const char* name;
        std::optional<QString> secret;
        std::optional<QStringList> offered;
        // The kept secret decides first. Without one the method is "none", even if the server
        // lists client_secret_basic alone. With one, client_secret_post is used when listed,
        // otherwise client_secret_basic, which also covers a server that lists nothing.
        QString method;
    } cases[] = {
        {"no secret, basic only", std::nullopt, QStringList{"client_secret_basic"}, QStringLiteral("none")},
        {"secret, nothing listed", QStringLiteral("s3cret"), std::nullopt, QStringLiteral("client_secret_basic")},
        {"secret, post listed", QStringLiteral("s3cret"), QStringList{"client_secret_basic", "client_secret_post"},
         QStringLiteral("client_secret_post")},
        {"secret, basic listed", QStringLiteral("s3cret"), QStringList{"client_secret_basic"},
         QStringLiteral("client_secret_basic")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // All cases use the same account, so the secret of the case before is removed first. A
        // case without a secret would otherwise pick up the old one and get the wrong method.
        KeychainManager::shared().deleteItem(IntegrationSecretStore::service,
                                             IntegrationSecretStore::clientSecretAccount(integrationID));
        if (each.secret)
            KeychainManager::shared().save(IntegrationSecretStore::service,
                                           IntegrationSecretStore::clientSecretAccount(integrationID), *each.secret, true);

        const OAuthClientRegistration registration =
            MCPOAuth::enteredRegistration(QStringLiteral(" typed-id "), integrationID, server(each.offered));
        // The typed ID keeps its surrounding spaces; nothing is trimmed on the way into the
        // registration.
        EXPECT_EQ(registration.clientID, QStringLiteral(" typed-id "));
        EXPECT_EQ(registration.clientSecret, each.secret);
        EXPECT_EQ(registration.tokenEndpointAuthMethod, each.method);
        EXPECT_EQ(registration.redirectURI, QStringLiteral("tarnwick://mcp-oauth"));
        EXPECT_EQ(registration.issuer, issuer);
        EXPECT_EQ(registration.method, OAuthClientRegistration::Method::entered);
    }
    // The one item is the secret saved by the last case, since each case deletes before it saves.
    // A registration written to the keychain along the way would raise the count.
    EXPECT_EQ(keychain->itemCount(), 1) << "an entered registration is never stored";
}

TEST_F(MCPOAuthRegistrationRules, AKeptRegistrationServesOnlyItsOwnIssuer)
{
    // Differs from issuer by the final slash alone, so the test also shows that issuers are
    // compared as exact text.
    const QString otherIssuer = QStringLiteral("https://auth.example.com/");
    ASSERT_TRUE(MCPOAuth::storeRegistration(keptRegistration(issuer), MCPOAuth::registrationAccount(issuer)));
    // Files a registration that names one issuer under the account of another. The lookup then
    // finds a readable entry and has to reject it by the issuer inside.
    ASSERT_TRUE(MCPOAuth::storeRegistration(keptRegistration(issuer), MCPOAuth::registrationAccount(otherIssuer)));
    // Written straight to the backend, because storeRegistration takes a finished registration and
    // could not be made to leave broken JSON behind.
    keychain->putItem(IntegrationSecretStore::service, MCPOAuth::registrationAccount(QStringLiteral("https://broken")),
                      "{not json");

    EXPECT_EQ(MCPOAuth::storedRegistration(issuer), keptRegistration(issuer));
    EXPECT_EQ(MCPOAuth::storedRegistration(otherIssuer), std::nullopt) << "kept under its account for another issuer";
    // An unreadable entry gives the same result as an absent one: no registration, and no
    // exception to handle.
    EXPECT_EQ(MCPOAuth::storedRegistration(QStringLiteral("https://broken")), std::nullopt);
    EXPECT_EQ(MCPOAuth::storedRegistration(QStringLiteral("https://never.example.com")), std::nullopt);
}
