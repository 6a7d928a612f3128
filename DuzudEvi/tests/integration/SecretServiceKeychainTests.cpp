// Runs against a real Secret Service; keychain-integration.sh starts a
// private one and launches this program inside its session bus.

#include "CapturingLogger.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

using namespace duzudevi;

namespace {

// How the items look to other programs of the desktop.
const SecretSchema* storedItemSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.tarnwick.GenericPassword";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[2] = {"protection", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

class SecretServiceKeychainTest : public ::testing::Test {
protected:
    // Every test uses service names of its own, so runs never meet.
    const QString service = "org.tarnwick.tests." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString key = QStringLiteral("oauth_token");
    testsupport::ScopedCapturingLogger logger;
    KeychainManager manager{std::make_shared<SecretServiceKeychainBackend>()};

    // The items named by service and key, with their protection attributes.
    QStringList storedProtections() const
    {
        GHashTable* query = secret_attributes_build(storedItemSchema(), "service", service.toUtf8().constData(),
                                                    "account", key.toUtf8().constData(), nullptr);
        GError* error = nullptr;
        GList* items = secret_service_search_sync(nullptr, storedItemSchema(), query, SECRET_SEARCH_ALL, nullptr, &error);
        g_hash_table_unref(query);
        if (error != nullptr) {
            ADD_FAILURE() << "search failed: " << error->message;
            g_error_free(error);
            return {};
        }
        QStringList protections;
        for (GList* entry = items; entry != nullptr; entry = entry->next) {
            GHashTable* attributes = secret_item_get_attributes(SECRET_ITEM(entry->data));
            protections.append(QString::fromUtf8(
                static_cast<const char*>(g_hash_table_lookup(attributes, "protection"))));
            g_hash_table_unref(attributes);
        }
        g_list_free_full(items, g_object_unref);
        return protections;
    }

    // Locks the login keyring through the Secret Service. Nothing here can
    // unlock it again (no prompt can be shown), so the test that calls this
    // runs in a process of its own.
    static void lockLoginKeyring()
    {
        GError* error = nullptr;
        SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        ASSERT_NE(secrets, nullptr) << error->message;
        SecretCollection* login = secret_collection_for_alias_sync(secrets, SECRET_COLLECTION_DEFAULT,
                                                                   SECRET_COLLECTION_NONE, nullptr, &error);
        ASSERT_NE(login, nullptr) << error->message;
        GList* objects = g_list_append(nullptr, login);
        const gint lockedCount = secret_service_lock_sync(secrets, objects, nullptr, nullptr, &error);
        g_list_free(objects);
        g_object_unref(login);
        g_object_unref(secrets);
        ASSERT_EQ(lockedCount, 1) << (error != nullptr ? error->message : "");
    }

    // Writes bytes into the item as another program could.
    void storeForeignBytes(const QByteArray& bytes) const
    {
        SecretValue* value = secret_value_new(bytes.constData(), bytes.size(), "application/octet-stream");
        GError* error = nullptr;
        const bool stored = secret_password_store_binary_sync(
            storedItemSchema(), SECRET_COLLECTION_DEFAULT, "foreign", value, nullptr, &error, "service",
            service.toUtf8().constData(), "account", key.toUtf8().constData(), "protection", "whenUnlocked",
            nullptr);
        secret_value_unref(value);
        ASSERT_TRUE(stored) << (error != nullptr ? error->message : "");
    }
};

} // namespace

TEST_F(SecretServiceKeychainTest, SavesOverwritesAndDeletesOneItem)
{
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);

    ASSERT_TRUE(manager.save(service, key, "first token", false));
    EXPECT_EQ(manager.retrieve(service, key), QString("first token"));
    EXPECT_EQ(storedProtections(), QStringList{"whenUnlocked"});

    const char secondBytes[] = "zweites Tök\0en 🔑";
    const QString second = QString::fromUtf8(secondBytes, sizeof secondBytes - 1);
    ASSERT_TRUE(manager.save(service, key, second, true));
    EXPECT_EQ(manager.retrieve(service, key), second);
    EXPECT_EQ(storedProtections(), QStringList{"afterFirstUnlockThisDeviceOnly"});

    EXPECT_TRUE(manager.deleteItem(service, key));
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);
    EXPECT_TRUE(storedProtections().isEmpty());
    EXPECT_TRUE(manager.deleteItem(service, key));

    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(SecretServiceKeychainTest, TheBackendReportsMissingAndDuplicateItems)
{
    SecretServiceKeychainBackend backend;
    const KeychainItemQuery query{service, key};
    const KeychainItemAttributes attributes{"value", KeychainProtection::whenUnlocked};

    EXPECT_EQ(backend.read(query).status, KeychainStatus::itemNotFound());
    EXPECT_EQ(backend.update(query, attributes), KeychainStatus::itemNotFound());
    EXPECT_EQ(backend.add(query, attributes), KeychainStatus::ok());
    EXPECT_EQ(backend.add(query, attributes), KeychainStatus::duplicateItem());
    EXPECT_EQ(backend.remove(query), KeychainStatus::ok());
    EXPECT_EQ(backend.remove(query), KeychainStatus::itemNotFound());
}

TEST_F(SecretServiceKeychainTest, ConcurrentSavesOfANewKeyLeaveOneItem)
{
    bool firstSaved = false;
    bool secondSaved = false;
    std::thread first([&] { firstSaved = bool(manager.save(service, key, "from first", false)); });
    std::thread second([&] { secondSaved = bool(manager.save(service, key, "from second", false)); });
    first.join();
    second.join();

    EXPECT_TRUE(firstSaved);
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(storedProtections().size(), 1);
    EXPECT_TRUE(logger->events().isEmpty());
    manager.deleteItem(service, key);
}

TEST_F(SecretServiceKeychainTest, BytesThatAreNotUtf8RetrieveAsNothing)
{
    storeForeignBytes(QByteArray("\xff\xfe\x00\x41", 4));

    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);

    const auto events = logger->events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, "Keychain item retrieval failed");
    EXPECT_EQ(events[0].fields.value("os_status").toInt(), 0);
    EXPECT_EQ(events[0].field("action"), "keychain_retrieve");
    manager.deleteItem(service, key);
}

TEST_F(SecretServiceKeychainTest, ALockedKeychainIsLockedNotAMissingItem)
{
    ASSERT_TRUE(manager.save(service, key, "token", true));
    lockLoginKeyring();

    EXPECT_EQ(manager.lookup(service, key).outcome, KeychainLookup::Outcome::locked);
    EXPECT_EQ(manager.lookup(service, "never-saved").outcome, KeychainLookup::Outcome::noSuchItem);
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);
}
