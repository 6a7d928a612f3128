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

struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ServicePointer = std::unique_ptr<SecretService, ObjectRelease>;
using CollectionPointer = std::unique_ptr<SecretCollection, ObjectRelease>;

struct ObjectListRelease {
    // The objects belong to the lists they came from.
    void operator()(GList* objects) const { g_list_free(objects); }
};
using ObjectListPointer = std::unique_ptr<GList, ObjectListRelease>;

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

// The locked ones among the items found, still owned by their list.
ObjectListPointer lockedItems(GList* items)
{
    GList* locked = nullptr;
    for (GList* entry = items; entry != nullptr; entry = entry->next) {
        if (secret_item_get_locked(SECRET_ITEM(entry->data)))
            locked = g_list_append(locked, entry->data);
    }
    return ObjectListPointer(locked);
}

// The item's copies for a change, none of them locked: an absent item
// answers itemNotFound, a locked copy locked, as a change there would need
// a prompt.
std::variant<ItemListPointer, KeychainStatus> unlockedItemsToChange(const Utf8Item& item)
{
    auto found = findItems(item, SECRET_SEARCH_ALL);
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    if (std::get<ItemListPointer>(found) == nullptr)
        return KeychainStatus::itemNotFound();
    if (lockedItems(std::get<ItemListPointer>(found).get()) != nullptr)
        return KeychainStatus::locked();
    return found;
}

// The collection new items are stored in; none when the service has no
// default collection yet (storing then creates one).
std::variant<CollectionPointer, KeychainStatus> defaultCollection()
{
    GError* error = nullptr;
    const ServicePointer service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    if (error != nullptr)
        return failureFrom(error);
    CollectionPointer collection(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, nullptr, &error));
    if (error != nullptr)
        return failureFrom(error);
    return collection;
}

// Asked of the service each time: the proxy's own copy of the property may
// not have heard an unlock yet.
std::variant<bool, KeychainStatus> isLocked(SecretCollection* collection)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(G_DBUS_PROXY(collection)), g_dbus_proxy_get_name(G_DBUS_PROXY(collection)),
        g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection)), "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (error != nullptr)
        return failureFrom(error);
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool locked = g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return locked;
}

// Whether new items can be stored without unlocking first.
std::variant<bool, KeychainStatus> isDefaultCollectionLocked()
{
    auto found = defaultCollection();
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    SecretCollection* collection = std::get<CollectionPointer>(found).get();
    if (collection == nullptr)
        return false;
    return isLocked(collection);
}

bool containsPath(GList* objects, const char* path)
{
    for (GList* entry = objects; entry != nullptr; entry = entry->next) {
        if (g_strcmp0(g_dbus_proxy_get_object_path(G_DBUS_PROXY(entry->data)), path) == 0)
            return true;
    }
    return false;
}

// Asks the service to unlock the objects, all through one prompt: ok when
// every one of them is unlocked afterwards.
KeychainStatus unlockTogether(GList* objects)
{
    GError* error = nullptr;
    GList* unlocked = nullptr;
    secret_service_unlock_sync(nullptr, objects, nullptr, &unlocked, &error);
    const ItemListPointer unlockedList(unlocked);
    if (error != nullptr)
        return failureFrom(error);
    for (GList* entry = objects; entry != nullptr; entry = entry->next) {
        if (!containsPath(unlocked, g_dbus_proxy_get_object_path(G_DBUS_PROXY(entry->data))))
            return KeychainStatus::locked();
    }
    return KeychainStatus::ok();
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
    auto found = unlockedItemsToChange(item);
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    GList* items = std::get<ItemListPointer>(found).get();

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
    // Storing into a locked collection would unlock it through a prompt of its own.
    const auto locked = isDefaultCollectionLocked();
    if (auto* failure = std::get_if<KeychainStatus>(&locked))
        return *failure;
    if (std::get<bool>(locked))
        return KeychainStatus::locked();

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

// Deletes nothing while any of the item's copies is locked: a locked item
// cannot be deleted without a prompt, and half a delete would leave twins
// that disagree.
KeychainStatus SecretServiceKeychainBackend::remove(const KeychainItemQuery& query)
{
    std::scoped_lock lock(m_mutex);
    const Utf8Item item(query);
    auto found = unlockedItemsToChange(item);
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    GList* items = std::get<ItemListPointer>(found).get();
    for (GList* entry = items; entry != nullptr; entry = entry->next) {
        GError* error = nullptr;
        if (!secret_item_delete_sync(SECRET_ITEM(entry->data), nullptr, &error))
            return failureFrom(error);
    }
    return KeychainStatus::ok();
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


// Without the lock, as unlock. The item's copies and the default collection
// go to the service in one request, which it answers with one prompt.
KeychainStatus SecretServiceKeychainBackend::unlockForChange(const KeychainItemQuery& query)
{
    const Utf8Item item(query);
    auto found = findItems(item, SECRET_SEARCH_ALL);
    if (auto* failure = std::get_if<KeychainStatus>(&found))
        return *failure;
    ObjectListPointer locked = lockedItems(std::get<ItemListPointer>(found).get());

    auto collection = defaultCollection();
    if (auto* failure = std::get_if<KeychainStatus>(&collection))
        return *failure;
    if (SecretCollection* target = std::get<CollectionPointer>(collection).get()) {
        const auto isTargetLocked = isLocked(target);
        if (auto* failure = std::get_if<KeychainStatus>(&isTargetLocked))
            return *failure;
        if (std::get<bool>(isTargetLocked))
            locked.reset(g_list_append(locked.release(), target));
    }
    if (locked == nullptr)
        return KeychainStatus::ok();
    return unlockTogether(locked.get());
}

} // namespace duzudevi
