// Runs against a real Secret Service; keychain-integration.sh (beside the
// library's tests) starts a private one and launches this program inside
// its session bus, with a throw-away home folder.

#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "Settings/UserDefaults.h"
#include "Storage/ProjectStateStore.h"

#include "Support/NoSecretsLogged.h"
#include "Support/ScopedProjectsEnvironment.h"

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// How the keychain's items look to other programs of the desktop.
const SecretSchema* storedItemSchema()
{
    // Built once, on the first call, and kept for the life of the program, so the pointer handed
    // to libsecret stays valid. The braces zero the struct, so the slot after the third attribute
    // has a null name, which is how libsecret finds the end of the list.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.tarnwick.GenericPassword";
        // Without flags libsecret matches the schema name too, so an item stored under another
        // name is not found even if its attributes agree.
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[2] = {"protection", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// The secrets of the items the daemon holds for the key value's item, read
// past the app's own code.
QList<QByteArray> storedSecrets(const ApiKeyKeyring::Item& item)
{
    // Leaves out "protection", so an item matches whatever its protection is. The trailing nullptr
    // ends the variable argument list, and the attributes are copied into the table, so the
    // temporary byte arrays may end with the statement.
    GHashTable* query = secret_attributes_build(storedItemSchema(), "service", ApiKeyKeyring::service.toUtf8().constData(),
                                                "account", item.account().toUtf8().constData(), nullptr);
    GError* error = nullptr;
    // SEARCH_ALL asks for every match and not just the first, which lets the tests tell one item
    // from two. LOAD_SECRETS fetches the secrets along with the items; without it the loop below
    // would find none loaded.
    GList* items = secret_service_search_sync(
        nullptr, storedItemSchema(), query,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    // Released before the error is looked at, so that both ways out free it.
    g_hash_table_unref(query);
    if (error != nullptr) {
        // Marks the test as failed but does not end it. The empty list returned next may satisfy a
        // caller that expects no items, yet the test still fails.
        ADD_FAILURE() << "search failed: " << error->message;
        g_error_free(error);
        return {};
    }
    QList<QByteArray> secrets;
    for (GList* entry = items; entry != nullptr; entry = entry->next) {
        SecretValue* value = secret_item_get_secret(SECRET_ITEM(entry->data));
        if (value == nullptr) {
            // An item without a loaded secret still takes a place in the list, so a check that no
            // item is left cannot pass by mistake.
            secrets.append(QByteArray());
            continue;
        }
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        // Copies the bytes by their length, before the unref below can free the buffer they belong
        // to.
        secrets.append(QByteArray(bytes, qsizetype(length)));
        secret_value_unref(value);
    }
    // Drops the list and the reference it holds on each item. No match gives a null list, which is
    // fine here.
    g_list_free_full(items, g_object_unref);
    return secrets;
}

// The folders a write of this process or of the keyring daemon could reach:
// the test's own, the private home and XDG folders the harness made, and
// the settings file's folder.
QStringList writableRoots(const QString& testFolder)
{
    // The folders may lie inside one another, so a file can be read, and reported, more than once.
    // The callers only ask whether the result is empty.
    QStringList roots{testFolder};
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        if (const QString folder = qEnvironmentVariable(variable); !folder.isEmpty())
            roots.append(folder);
    }
    roots.append(QFileInfo(qEnvironmentVariable(duzudevi::UserDefaults::pathVariable)).absolutePath());
    return roots;
}

// Every regular file below the roots whose bytes hold one of the needles.
QStringList filesHolding(const QStringList& roots, const QList<QByteArray>& needles)
{
    QStringList found;
    for (const QString& root : roots) {
        // Hidden is needed because data and settings often lie in folders whose names start with a
        // dot. System also lists sockets and pipes, which the check in the loop drops.
        QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // The type is checked before the file is opened, because opening a named pipe for
            // reading can block until something writes to it. A file that cannot be opened is
            // passed over.
            if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray& needle : needles) {
                if (bytes.contains(needle))
                    found.append(path);
            }
        }
    }
    return found;
}

// The number of regular files below the folder.
int fileCount(const QString& folder)
{
    int count = 0;
    // The count goes up for each entry that hasNext() reports, and next() then steps past it. A
    // folder that does not exist gives 0.
    for (QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext(); files.next())
        ++count;
    return count;
}

// Puts the Secret Service backend in place for one test and takes its items out again. The members
// build on each other in the order they are declared: environment gives project, project gives
// projectID, so moving one above its source would read a member not yet made.
class ApiKeyKeyringIntegrationTest : public ::testing::Test {
protected:
    ApiKeyKeyringIntegrationTest()
    {
        // setBackend hands back the backend it replaces, which the destructor needs to restore it.
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(
            std::make_shared<duzudevi::SecretServiceKeychainBackend>());
        environment.temp.writeFile(QStringLiteral("projects/Weather/Weather/Info.plist"),
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                   "\t<key>CFBundleIdentifier</key>\n\t<string>com.example.Forecast</string>\n"
                                   "</dict>\n</plist>\n");
    }
    ~ApiKeyKeyringIntegrationTest() override
    {
        // A test may end with the value under either name, so both are removed; removing an item
        // that is not there counts as success. This must come before the old backend returns,
        // while removals still reach the real keyring.
        for (const QString& repository : {QStringLiteral("."), QStringLiteral("Weather")})
            ApiKeyKeyring::remove(item(repository));
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    // The repository is part of the item's name. A key whose registration moves from "." to
    // "Weather" therefore needs its item moved as well, or the value is no longer found.
    ApiKeyKeyring::Item item(const QString& repository) const { return {projectID, repository, entry.key}; }
    void write(const QString& value, const QString& repository) const
    {
        // Held until writeValue returns. Callers come here without the lock, since this takes it
        // for them.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::writeValue({project, repository}, appFolder, value, entry);
    }
    // The value's forms a careless write would leave: its text, and the
    // Base64 of its text.
    QList<QByteArray> valueForms() const { return {value.toUtf8(), value.toUtf8().toBase64()}; }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    QString project = environment.projectFolder(QStringLiteral("Weather"));
    QString projectID = duzudevi::ProjectStateStore::forProjectFolder(project).load().id;
    QString appFolder = environment.temp.makeFolder(QStringLiteral("projects/Weather/Weather"));
    ApiKeyEntry entry{QStringLiteral("A1B2C3D4-0000-4000-8000-000000000001"), QStringLiteral("MAPS_KEY"),
                      QStringLiteral("Maps"), std::nullopt};
    // A value of this run alone, so that no other file can hold it by chance.
    QString value = "sk-live-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-Schlüssel");
};

} // namespace

// Each step is checked twice where it matters: through ApiKeyKeyring, and through storedSecrets(),
// which asks the daemon directly.
TEST_F(ApiKeyKeyringIntegrationTest, TheKeyringItemIsWrittenReadMovedAndDeletedOnTheRealKeyring)
{
    const ApiKeyKeyring::Item here = item(QStringLiteral("."));
    const ApiKeyKeyring::Item there = item(QStringLiteral("Weather"));
    EXPECT_EQ(ApiKeyKeyring::value(here), std::nullopt);
    EXPECT_TRUE(ApiKeyKeyring::move(here, there)) << "nothing to move is no failure";
    EXPECT_TRUE(storedSecrets(there).isEmpty());

    ASSERT_TRUE(ApiKeyKeyring::save(here, value));
    EXPECT_EQ(storedSecrets(here), QList<QByteArray>{value.toUtf8()}) << "one item, holding the value";
    EXPECT_EQ(ApiKeyKeyring::value(here), value);
    // The comparison is with a list of exactly one secret, so a save that added a second item
    // beside the first would fail it.
    ASSERT_TRUE(ApiKeyKeyring::save(here, value + "-2"));
    EXPECT_EQ(storedSecrets(here), QList<QByteArray>{(value + "-2").toUtf8()}) << "a second save replaces it";

    ASSERT_TRUE(ApiKeyKeyring::move(here, there));
    EXPECT_TRUE(storedSecrets(here).isEmpty());
    EXPECT_EQ(storedSecrets(there), QList<QByteArray>{(value + "-2").toUtf8()});

    EXPECT_TRUE(ApiKeyKeyring::remove(there));
    EXPECT_TRUE(storedSecrets(there).isEmpty());
    EXPECT_EQ(ApiKeyKeyring::value(there), std::nullopt);
    EXPECT_TRUE(ApiKeyKeyring::remove(there)) << "an item already gone";
    // Covers the whole run, so neither moving nothing nor removing an absent item may log an
    // event.
    EXPECT_TRUE(environment.logger->events().isEmpty());
}

TEST_F(ApiKeyKeyringIntegrationTest, AValueMovesWithItsRegistrationsAndNothingOfItLandsInAFile)
{
    {
        // The inner block gives the lock back before write() below, which takes the same lock
        // itself.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(project, QStringLiteral("."), entry);
    }
    write(value, QStringLiteral("."));
    EXPECT_EQ(storedSecrets(item(QStringLiteral("."))), QList<QByteArray>{value.toUtf8()});
    EXPECT_EQ(ApiKeyStore::readValue(entry, {project, QStringLiteral(".")}, appFolder), value);

    // Called without the lock, unlike registerEntry and writeValue. Registration and keyring item
    // must both change from "." to "Weather", which the next checks confirm one by one.
    ApiKeyStore::moveRegistrations(QStringLiteral("."), QStringLiteral("Weather"), project);
    EXPECT_EQ(ApiKeyStore::registrations(project, QStringLiteral("Weather")), std::vector{entry});
    EXPECT_TRUE(storedSecrets(item(QStringLiteral("."))).isEmpty()) << "the value went with its registration";
    EXPECT_EQ(storedSecrets(item(QStringLiteral("Weather"))), QList<QByteArray>{value.toUtf8()});
    const ApiKeyStore::Owner moved{project, QStringLiteral("Weather")};
    EXPECT_EQ(ApiKeyStore::readValue(entry, moved, appFolder), value);
    EXPECT_TRUE(ApiKeyStore::hasValue(entry, moved, appFolder));

    // While the value is kept: the daemon has written its keyring file, the
    // project its registrations, and no file holds the value.
    const QString keyrings = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings");
    EXPECT_GT(fileCount(keyrings), 0) << "the keyring's own file is among those read";
    EXPECT_TRUE(QFile::exists(ApiKeyStore::stateFile.path(project)));
    // Scanned while the item exists, when a stray copy is most likely to be there. The failure
    // message lists paths and never the value.
    const QStringList whileKept = filesHolding(writableRoots(environment.temp.path()), valueForms());
    EXPECT_TRUE(whileKept.isEmpty()) << whileKept.join(u' ').toStdString();

    write(QString(), QStringLiteral("Weather"));
    EXPECT_TRUE(storedSecrets(item(QStringLiteral("Weather"))).isEmpty()) << "an empty value deletes the item";
    EXPECT_FALSE(ApiKeyStore::hasValue(entry, moved, appFolder));
    // Scanned again, because the deletion writes too and could leave a copy of its own.
    const QStringList afterwards = filesHolding(writableRoots(environment.temp.path()), valueForms());
    EXPECT_TRUE(afterwards.isEmpty()) << afterwards.join(u' ').toStdString();
    expectNoSecretLogged(*environment.logger, {value});
}

} // namespace vosk::testing
