#include "Keychain/SecretServiceKeychainBackend.h"

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>
#include <variant>

namespace duzudevi {

namespace {

const char* const serviceAttribute = "service";
const char* const accountAttribute = "account";
const char* const protectionAttribute = "protection";

// The attributes every item carries, under the schema's name that items
// are written with.
SecretSchema schemaNamed(SecretSchemaFlags flags)
{
    SecretSchema made{};
    made.name = "org.tarnwick.GenericPassword";
    made.flags = flags;
    made.attributes[0] = {serviceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    made.attributes[1] = {accountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    made.attributes[2] = {protectionAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return made;
}

// What items are stored with: the name tells other programs whose they are.
const SecretSchema* storingSchema()
{
    static const SecretSchema schema = schemaNamed(SECRET_SCHEMA_NONE);
    return &schema;
}

// What items are found by: service and account alone. A collection that
// gnome-keyring loads locked shows its items under a generic schema name
// with hashed attributes, so a search that also asked for our name would
// find nothing there and call a saved item missing.
const SecretSchema* matchingSchema()
{
    static const SecretSchema schema = schemaNamed(SECRET_SCHEMA_DONT_MATCH_NAME);
    return &schema;
}

struct SecretValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePointer = std::unique_ptr<SecretValue, SecretValueRelease>;

struct AttributesRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPointer = std::unique_ptr<GHashTable, AttributesRelease>;

struct ItemListRelease {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemListPointer = std::unique_ptr<GList, ItemListRelease>;

// Takes over a libsecret error, if the call left one, as a failure status.
KeychainStatus failureFrom(GError* error)
{
    if (error == nullptr)
        return KeychainStatus::failure(0, {});
    KeychainStatus status = KeychainStatus::failure(error->code, QString::fromUtf8(error->message));
    g_error_free(error);
    return status;
}

// The item's name and protection in UTF-8, alive as long as libsecret reads them.
struct Utf8Item {
    explicit Utf8Item(const KeychainItemQuery& query)
        : service(query.service.toUtf8())
        , account(query.account.toUtf8())
    {
    }

    QByteArray service;
    QByteArray account;
};

QByteArray protectionText(KeychainProtection protection)
{
    return enumToString(protection).toUtf8();
}

SecretValuePointer secretValue(const QByteArray& data)
{
    return SecretValuePointer(secret_value_new(data.constData(), data.size(), "text/plain"));
}

// Every item named by service and account, or the failure of the search.
std::variant<ItemListPointer, KeychainStatus> findItems(const Utf8Item& item, SecretSearchFlags flags)
{
    AttributesPointer attributes(secret_attributes_build(matchingSchema(), serviceAttribute, item.service.constData(),
                                                         accountAttribute, item.account.constData(), nullptr));
    GError* error = nullptr;
    ItemListPointer items(
        secret_service_search_sync(nullptr, matchingSchema(), attributes.get(), flags, nullptr, &error));
    if (error != nullptr)
        return failureFrom(error);
    return items;
}

// The first unlocked item among those found; none when all are locked.
SecretItem* firstUnlocked(GList* items)
{
    for (GList* entry = items; entry != nullptr; entry = entry->next) {
        if (!secret_item_get_locked(SECRET_ITEM(entry->data)))
            return SECRET_ITEM(entry->data);
    }
    return nullptr;
}

KeychainStatus replaceContents(SecretItem* found, const Utf8Item& item, const KeychainItemAttributes& attributes)
{
    GError* error = nullptr;
    if (!secret_item_set_secret_sync(found, secretValue(attributes.data).get(), nullptr, &error))
        return failureFrom(error);

    const QByteArray protection = protectionText(attributes.protection);
    AttributesPointer itemAttributes(secret_attributes_build(
        storingSchema(), serviceAttribute, item.service.constData(), accountAttribute, item.account.constData(),
        protectionAttribute, protection.constData(), nullptr));
    if (!secret_item_set_attributes_sync(found, storingSchema(), itemAttributes.get(), nullptr, &error))
        return failureFrom(error);
    return KeychainStatus::ok();
}

} // namespace

// A search, not a lookup: libsecret's lookup unlocks what it finds locked,
// which shows the keyring's prompt on every read.
KeychainReadResult SecretServiceKeychainBackend::read(const KeychainItemQuery& query)
{
    std::scoped_lock lock(m_mutex);
    const Utf8Item item(query);
    auto found = findItems(item, SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS));
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return {*failure, std::nullopt};
    GList* items = std::get<ItemListPointer>(found).get();
    if (items == nullptr)
        return {KeychainStatus::itemNotFound(), std::nullopt};
    SecretItem* readable = firstUnlocked(items);
    if (readable == nullptr)
        return {KeychainStatus::locked(), std::nullopt};

    SecretValuePointer value(secret_item_get_secret(readable));
    if (!value)
        return {KeychainStatus::failure(0, QStringLiteral("The keychain gave no secret for the item")), std::nullopt};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return {KeychainStatus::ok(), QByteArray(bytes, qsizetype(length))};
}

KeychainStatus SecretServiceKeychainBackend::update(const KeychainItemQuery& query,
                                                    const KeychainItemAttributes& attributes)
{
    std::scoped_lock lock(m_mutex);
    const Utf8Item item(query);
    auto found = findItems(item, SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK));
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    GList* items = std::get<ItemListPointer>(found).get();
    if (items == nullptr)
        return KeychainStatus::itemNotFound();

    // Two processes racing to add can leave twins; keeping them equal keeps
    // every later read right.
    for (GList* entry = items; entry != nullptr; entry = entry->next) {
        const KeychainStatus status = replaceContents(SECRET_ITEM(entry->data), item, attributes);
        if (status.kind != KeychainStatus::Kind::ok)
            return status;
    }
    return KeychainStatus::ok();
}

KeychainStatus SecretServiceKeychainBackend::add(const KeychainItemQuery& query,
                                                 const KeychainItemAttributes& attributes)
{
    std::scoped_lock lock(m_mutex);
    const Utf8Item item(query);
    auto found = findItems(item, SECRET_SEARCH_ALL);
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    if (std::get<ItemListPointer>(found) != nullptr)
        return KeychainStatus::duplicateItem();

    // The Secret Service asks for a label; it names the item in keyring managers.
    const QByteArray label = (query.service + u' ' + query.account).toUtf8();
    const QByteArray protection = protectionText(attributes.protection);
    GError* error = nullptr;
    const bool stored = secret_password_store_binary_sync(
        storingSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), secretValue(attributes.data).get(), nullptr,
        &error, serviceAttribute, item.service.constData(), accountAttribute, item.account.constData(),
        protectionAttribute, protection.constData(), nullptr);
    return stored ? KeychainStatus::ok() : failureFrom(error);
}

KeychainStatus SecretServiceKeychainBackend::remove(const KeychainItemQuery& query)
{
    std::scoped_lock lock(m_mutex);
    const Utf8Item item(query);
    GError* error = nullptr;
    const bool removed = secret_password_clear_sync(matchingSchema(), nullptr, &error, serviceAttribute,
                                                    item.service.constData(), accountAttribute,
                                                    item.account.constData(), nullptr);
    if (error != nullptr)
        return failureFrom(error);
    return removed ? KeychainStatus::ok() : KeychainStatus::itemNotFound();
}

// Without the lock: the prompt may stay up for long, and every other call
// would wait behind it.
KeychainStatus SecretServiceKeychainBackend::unlock(const KeychainItemQuery& query)
{
    const Utf8Item item(query);
    auto found = findItems(item, SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK));
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    GList* items = std::get<ItemListPointer>(found).get();
    if (items == nullptr)
        return KeychainStatus::itemNotFound();
    return firstUnlocked(items) != nullptr ? KeychainStatus::ok() : KeychainStatus::locked();
}

} // namespace duzudevi
