/*
 * Runs IntegrationSecretStore and KeychainHeaderCredentials against a keychain in memory and
 * compares what they read and delete with the items placed there. Neither is handed a backend: the
 * fixture sets its own on the shared KeychainManager before each test and restores the former one
 * afterwards, so both reach the items that put() wrote.
 */
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"

#include "Integrations/Integration.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"
#include "MCP/KeychainHeaderCredentials.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::integration_secrets_tests {
namespace {

// put() and has() work under this service; the first test checks that the store uses the same one,
// without which the other tests would look at different items.
const QString service = QStringLiteral("TarnwickIntegrations");

class IntegrationSecretsTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = KeychainManager::shared().setBackend(keychain); }
    void TearDown() override { KeychainManager::shared().setBackend(m_previous); }

    void put(const QString& account, const QByteArray& value) { keychain->putItem(service, account, value); }
    bool has(const QString& account) const { return keychain->item(service, account).has_value(); }

    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();

private:
    std::shared_ptr<KeychainBackend> m_previous;
};

// The id "i-1" is the one in the accounts the tests expect to be read or deleted; items under
// "i-2" belong to someone else and must stay untouched.
Integration withKind(IntegrationKind kind)
{
    Integration integration;
    integration.id = QStringLiteral("i-1");
    integration.slug = QStringLiteral("one");
    integration.name = QStringLiteral("One");
    integration.kind = std::move(kind);
    return integration;
}

TEST_F(IntegrationSecretsTest, AccountsNameTheKindTheIdAndTheLowerCasedHeader)
{
    // HTTP header names ignore case, so lower-casing makes X-Api-Key and x-api-key share one item.
    EXPECT_EQ(IntegrationSecretStore::headerAccount(QStringLiteral("i-1"), QStringLiteral("X-Api-Key")),
              QStringLiteral("header.i-1.x-api-key"));
    EXPECT_EQ(IntegrationSecretStore::oauthAccount(QStringLiteral("i-1")), QStringLiteral("oauth.i-1"));
    EXPECT_EQ(IntegrationSecretStore::clientSecretAccount(QStringLiteral("i-1")), QStringLiteral("client-secret.i-1"));
    EXPECT_EQ(IntegrationSecretStore::service, service);
}

TEST_F(IntegrationSecretsTest, HeaderValuesKeepTheNamesAsGivenAndLeaveOutMissingOnes)
{
    put(QStringLiteral("header.i-1.authorization"), "Bearer k");
    put(QStringLiteral("header.i-2.x-key"), "other integration");
    // One stored item answers both spellings of Authorization, each returned under the spelling
    // asked for. X-Key is stored only for "i-2", so it must be missing from the result.
    const std::map<QString, QString> values = IntegrationSecretStore::shared().headerValues(
        QStringLiteral("i-1"), {QStringLiteral("Authorization"), QStringLiteral("authorization"), QStringLiteral("X-Key")});
    const std::map<QString, QString> expected{{QStringLiteral("Authorization"), QStringLiteral("Bearer k")},
                                              {QStringLiteral("authorization"), QStringLiteral("Bearer k")}};
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(IntegrationSecretStore::shared().headerValues(QStringLiteral("i-3"), {QStringLiteral("X-Key")}).empty());
}

TEST_F(IntegrationSecretsTest, RemovingAllDeletesWhatTheRecordNames)
{
    const QUrl url(QStringLiteral("https://mcp.example.com/mcp"));
    struct Case {
        const char* name;
        Integration integration;
        QStringList remaining;
    };
    // Headers are deleted by the names in the record, not by a common prefix: the first row names
    // X-Key, so the authorization item survives. The oauth and client-secret items go in every
    // row, even for a device, which is why no row lists them as remaining.
    const Case cases[] = {
        {"headers", withKind(IntegrationKind::mcp({url, MCPAuth::headers({QStringLiteral("X-Key")})})),
         {QStringLiteral("header.i-1.authorization")}},
        {"oauth", withKind(IntegrationKind::http({url, MCPAuth::oauth({}), std::nullopt})),
         {QStringLiteral("header.i-1.authorization"), QStringLiteral("header.i-1.x-key")}},
        {"none", withKind(IntegrationKind::mcp({url, MCPAuth::none()})),
         {QStringLiteral("header.i-1.authorization"), QStringLiteral("header.i-1.x-key")}},
        {"device", withKind(IntegrationKind::device(DeviceIntegrationKind::photos)),
         {QStringLiteral("header.i-1.authorization"), QStringLiteral("header.i-1.x-key")}},
    };
    const QStringList accounts{QStringLiteral("header.i-1.authorization"), QStringLiteral("header.i-1.x-key"),
                               QStringLiteral("oauth.i-1"), QStringLiteral("client-secret.i-1")};
    for (const Case& test : cases) {
        // Each row deletes some of the items, so all four are written again before the next one.
        for (const QString& account : accounts)
            put(account, "secret");
        put(QStringLiteral("oauth.i-2"), "kept");
        IntegrationSecretStore::shared().removeAll(test.integration);
        QStringList remaining;
        // Walking the accounts in their fixed order gives the list the order the rows expect;
        // QStringList comparison depends on it.
        for (const QString& account : accounts) {
            if (has(account))
                remaining.append(account);
        }
        EXPECT_EQ(remaining, test.remaining) << test.name;
        EXPECT_TRUE(has(QStringLiteral("oauth.i-2"))) << test.name;
    }
    // The last row has already deleted oauth.i-1 and client-secret.i-1 but left header.i-1.x-key,
    // so this call meets both missing and present items.
    EXPECT_NO_THROW(IntegrationSecretStore::shared().removeAll(cases[0].integration)) << "missing items are no error";
}

TEST_F(IntegrationSecretsTest, HeaderCredentialsReadTheKeychainOnEveryRequest)
{
    // The same object is asked three times while the keychain changes beneath it, from no item to
    // "first" to "second"; a value cached at construction or at the first read would fail here.
    KeychainHeaderCredentials credentials(QStringLiteral("i-1"), {QStringLiteral("X-Key")});
    EXPECT_TRUE(testsupport::runTask(credentials.headers()).empty());
    put(QStringLiteral("header.i-1.x-key"), "first");
    EXPECT_EQ(testsupport::runTask(credentials.headers()),
              (std::map<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("first")}}));
    put(QStringLiteral("header.i-1.x-key"), "second");
    EXPECT_EQ(testsupport::runTask(credentials.headers()).at(QStringLiteral("X-Key")), QStringLiteral("second"));
    EXPECT_FALSE(testsupport::runTask(credentials.refresh(std::nullopt))) << "nothing is renewed";
}

} // namespace
} // namespace duzudevi::integration_secrets_tests
