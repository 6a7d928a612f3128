/*
 * Checks how OAuth tokens and client registrations are kept in the keychain: the exact text
 * written, what reading it back gives, and how failures are told apart. The fixture puts an
 * in-memory backend behind the shared KeychainManager, so the MCPOAuth functions run unchanged
 * while the tests inspect or prepare items directly in that backend. As the manager is shared by
 * the whole process, the earlier backend has to be put back after each test.
 */
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationJson.h"
#include "Keychain/KeychainManager.h"
#include "Logging/SecretValues.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"

#include "InMemoryKeychainBackend.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::InMemoryKeychainBackend;

namespace {

class MCPOAuthKeychainTest : public ::testing::Test {
protected:
    static inline const QString account = QStringLiteral("oauth.integration-1");

    // Without this, later tests in the same process would go on using this test's in-memory
    // backend.
    ~MCPOAuthKeychainTest() override { KeychainManager::shared().setBackend(previous); }

    // Reads the backend directly, not through MCPOAuth, so the stored form is checked apart from
    // the decoder. A missing item gives an empty string, so a check that some text is not
    // contained means something only after the save is known to have worked.
    QString storedText(const QString& name) const
    {
        const auto item = keychain->item(IntegrationSecretStore::service, name);
        return item ? QString::fromUtf8(item->data) : QString();
    }

    std::shared_ptr<InMemoryKeychainBackend> keychain = std::make_shared<InMemoryKeychainBackend>();
    // Must stay declared after keychain: members are initialised in this order, and setBackend
    // needs the new backend to exist when it swaps it in and returns the old one.
    std::shared_ptr<KeychainBackend> previous = KeychainManager::shared().setBackend(keychain);
};

// Sets every optional, so that a field lost in writing or reading breaks the equality check. The
// expiry is a whole second in UTC, which the stored text 2026-12-20T19:30:05Z holds exactly.
OAuthTokens keptTokensOfEveryField()
{
    OAuthTokens tokens;
    tokens.accessToken = QStringLiteral("access-1");
    tokens.tokenType = QStringLiteral("bearer");
    tokens.refreshToken = QStringLiteral("refresh-1");
    tokens.expiresAt = Date::fromDateTime(QDateTime(QDate(2026, 12, 20), QTime(19, 30, 5), Qt::UTC));
    tokens.scopes = {QStringLiteral("read"), QStringLiteral("offline_access")};
    tokens.issuer = QStringLiteral("https://auth.example.com/tenant");
    tokens.clientID = QStringLiteral("client-7");
    tokens.clientSecret = QStringLiteral("s3cret");
    tokens.tokenEndpointAuthMethod = QStringLiteral("client_secret_basic");
    tokens.tokenEndpoint = QUrl(QStringLiteral("https://auth.example.com/tenant/token"));
    tokens.revocationEndpoint = QUrl(QStringLiteral("https://auth.example.com/tenant/revoke"));
    tokens.resource = QStringLiteral("https://mcp.example.com/mcp");
    return tokens;
}

OAuthClientRegistration keptDynamicRegistration()
{
    return {QStringLiteral("client-7"), std::nullopt, QStringLiteral("none"), QStringLiteral("tarnwick://mcp-oauth"),
            QStringLiteral("https://auth.example.com"), OAuthClientRegistration::Method::dynamic};
}

} // namespace

TEST_F(MCPOAuthKeychainTest, TokensAreKeptAsPrettySortedJsonAndReadBackEqual)
{
    ASSERT_TRUE(MCPOAuth::storeTokens(keptTokensOfEveryField(), account));

    // The whole text is compared, so a renamed key or another date form fails here; either could
    // leave items that are already stored unreadable.
    EXPECT_EQ(storedText(account), R"({
  "accessToken": "access-1",
  "clientID": "client-7",
  "clientSecret": "s3cret",
  "expiresAt": "2026-12-20T19:30:05Z",
  "issuer": "https://auth.example.com/tenant",
  "refreshToken": "refresh-1",
  "resource": "https://mcp.example.com/mcp",
  "revocationEndpoint": "https://auth.example.com/tenant/revoke",
  "scopes": [
    "read",
    "offline_access"
  ],
  "tokenEndpoint": "https://auth.example.com/tenant/token",
  "tokenEndpointAuthMethod": "client_secret_basic",
  "tokenType": "bearer"
})");
    // The item can be read after the first unlock and stays on this device, so tokens are not
    // carried to another one.
    EXPECT_EQ(keychain->item(IntegrationSecretStore::service, account)->protection,
              KeychainProtection::afterFirstUnlockThisDeviceOnly);
    const StoredRecord<OAuthTokens> read = MCPOAuth::storedOAuthTokens(account);
    EXPECT_EQ(read.status, StoredRecord<OAuthTokens>::Status::found);
    EXPECT_EQ(read.record, keptTokensOfEveryField());
}

TEST_F(MCPOAuthKeychainTest, AbsentOptionalsLeaveTheirKeysOutAndReadBackAbsent)
{
    OAuthTokens tokens = keptTokensOfEveryField();
    tokens.refreshToken.reset();
    tokens.expiresAt.reset();
    tokens.clientSecret.reset();
    tokens.revocationEndpoint.reset();
    tokens.scopes.clear();

    ASSERT_TRUE(MCPOAuth::storeTokens(tokens, account));

    for (const char* key : {"refreshToken", "expiresAt", "clientSecret", "revocationEndpoint"})
        EXPECT_FALSE(storedText(account).contains(QString::fromLatin1(key))) << key;
    // An empty scope list is still written as [], unlike the absent optionals, whose keys are left
    // out.
    EXPECT_TRUE(storedText(account).contains(QStringLiteral(R"("scopes": [])")));
    EXPECT_EQ(MCPOAuth::storedOAuthTokens(account).record, tokens);
}

TEST_F(MCPOAuthKeychainTest, RegistrationsKeepTheirMethodByName)
{
    // The issuer is the same in each round, so all three write to one account and the later save
    // replaces the earlier. Dynamic has to come last, because the full text compared after the
    // loop is what that round left behind.
    for (const auto method : {OAuthClientRegistration::Method::entered, OAuthClientRegistration::Method::metadataDocument,
                              OAuthClientRegistration::Method::dynamic}) {
        OAuthClientRegistration registration = keptDynamicRegistration();
        registration.method = method;
        const QString name = MCPOAuth::registrationAccount(registration.issuer);

        ASSERT_TRUE(MCPOAuth::storeRegistration(registration, name));

        EXPECT_EQ(name, "client.https://auth.example.com");
        // The method is stored as the name of the enum value, so renaming a value changes the
        // stored format.
        EXPECT_TRUE(storedText(name).contains(QStringLiteral(R"("method": ")") + enumToString(method) + u'"'));
        EXPECT_EQ(MCPOAuth::storedClientRegistration(name).record, registration);
    }
    EXPECT_EQ(storedText(MCPOAuth::registrationAccount("https://auth.example.com")), R"({
  "clientID": "client-7",
  "issuer": "https://auth.example.com",
  "method": "dynamic",
  "redirectURI": "tarnwick://mcp-oauth",
  "tokenEndpointAuthMethod": "none"
})");
}

TEST_F(MCPOAuthKeychainTest, StoringNoneDeletesTheItem)
{
    ASSERT_TRUE(MCPOAuth::storeTokens(keptTokensOfEveryField(), account));

    EXPECT_TRUE(MCPOAuth::storeTokens(std::nullopt, account));
    // Deleting a second time finds no item and must still count as success; the same goes for the
    // registration below that was never stored.
    EXPECT_TRUE(MCPOAuth::storeTokens(std::nullopt, account));
    EXPECT_TRUE(MCPOAuth::storeRegistration(std::nullopt, MCPOAuth::registrationAccount("https://never.example")));

    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_EQ(MCPOAuth::storedOAuthTokens(account), StoredRecord<OAuthTokens>{});
}

TEST_F(MCPOAuthKeychainTest, ReadingTellsAMissingOrSpoiltItemFromAKeychainThatFailed)
{
    using Status = StoredRecord<OAuthTokens>::Status;
    struct Case {
        const char* name;
        std::optional<QByteArray> item;
        bool readFails;
        Status expected;
    };
    // Undecodable and missing items both count as absent, so a caller may treat them as no
    // sign-in. A keychain that failed does not, as the tokens may still be there. The locked row
    // holds {}, which could not be decoded either, so the expected status shows that the read
    // failure is what gets reported.
    const std::vector<Case> cases = {
        {"no item", std::nullopt, false, Status::noSuchItem},
        {"not JSON", QByteArray("{\"accessToken\":"), false, Status::undecodable},
        {"a key missing", QByteArray(R"({"accessToken":"a","tokenType":"Bearer"})"), false, Status::undecodable},
        {"a date that is a number", QByteArray(R"({"expiresAt":12})"), false, Status::undecodable},
        {"locked", QByteArray("{}"), true, Status::keychainFailed},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clears what the previous row stored; otherwise a row without an item would read the old
        // one.
        keychain->remove({IntegrationSecretStore::service, account});
        if (test.item)
            keychain->putItem(IntegrationSecretStore::service, account, *test.item);
        if (test.readFails)
            keychain->failNext(InMemoryKeychainBackend::Operation::read,
                               KeychainStatus::failure(1, QStringLiteral("The collection is locked.")));

        const StoredRecord<OAuthTokens> read = MCPOAuth::storedOAuthTokens(account);

        EXPECT_EQ(read.status, test.expected);
        EXPECT_EQ(read.record, std::nullopt);
        EXPECT_EQ(read.isAbsent(), test.expected != Status::keychainFailed);
    }
}

TEST_F(MCPOAuthKeychainTest, ARegistrationWithAnUnknownMethodReadsAsUndecodable)
{
    // Every key is present and only the method name is unknown, so that alone makes the record
    // undecodable; it is not replaced by a default method.
    keychain->putItem(IntegrationSecretStore::service, "client.x",
                      R"({"clientID":"c","issuer":"x","method":"guessed","redirectURI":"r","tokenEndpointAuthMethod":"none"})");

    EXPECT_EQ(MCPOAuth::storedClientRegistration("client.x").status,
              StoredRecord<OAuthClientRegistration>::Status::undecodable);
}

TEST_F(MCPOAuthKeychainTest, AFailedSaveIsReportedAsFalse)
{
    // Failing the update is enough although no item exists yet: the save reports false and does
    // not go on to add the item, as the count of 0 shows.
    keychain->failNext(InMemoryKeychainBackend::Operation::update, KeychainStatus::failure(1, QStringLiteral("locked")));

    EXPECT_FALSE(MCPOAuth::storeTokens(keptTokensOfEveryField(), account));
    EXPECT_EQ(keychain->itemCount(), 0);
}

TEST_F(MCPOAuthKeychainTest, EachSecretOfAKeptRecordIsMaskedOnceReadThoughTheItemIsOneText)
{
    // A new random value per run cannot have been made known by an earlier test in this process,
    // unlike the fixed secrets of the helpers above.
    const auto fresh = [](const char* prefix) { return QLatin1StringView(prefix) + QUuid::createUuid().toString(QUuid::Id128); };
    OAuthTokens tokens = keptTokensOfEveryField();
    tokens.accessToken = fresh("access-");
    tokens.refreshToken = fresh("refresh-");
    tokens.clientSecret = fresh("token-client-secret-");
    OAuthClientRegistration registration = keptDynamicRegistration();
    registration.clientSecret = fresh("client-secret-");
    // Written by an earlier run: only reading them here can make them known.
    keychain->putItem(IntegrationSecretStore::service, account, IntegrationJson::encode(tokens.toJson()));
    keychain->putItem(IntegrationSecretStore::service, "client.x", IntegrationJson::encode(registration.toJson()));

    // Has to come before the masking checks, because reading the records is what makes their
    // secrets known to SecretValues.
    ASSERT_EQ(MCPOAuth::storedOAuthTokens(account).record, tokens);
    ASSERT_EQ(MCPOAuth::storedClientRegistration("client.x").record, registration);

    // Each secret is looked for by itself within other text, twice, so masking just the stored
    // JSON as one string, or only the first occurrence, would fail.
    for (const QString& secret : {tokens.accessToken, *tokens.refreshToken, *tokens.clientSecret, *registration.clientSecret})
        EXPECT_EQ(SecretValues::masked("sent " + secret + " twice: " + secret).toStdString(),
                  "sent <redacted> twice: <redacted>");
    EXPECT_EQ(SecretValues::masked(tokens.issuer).toStdString(), tokens.issuer.toStdString()) << "only the secrets";
}
