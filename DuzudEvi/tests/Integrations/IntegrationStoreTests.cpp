/*
 * Runs the integration store against real files in temporary folders and checks what it returns,
 * writes, logs and announces. Many tests change files behind the store's back, which shows what it
 * reads again and what it remembers. Reads and single changes go through withLock, while add,
 * remove and the catalog calls are made on the store itself. A second store opened on the same
 * folder shows what really reached the disk. Log events and change posts are collected by the
 * fixture's logger and by ChangeCounter.
 */
#include "IntegrationStoreTesting.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include "Integrations/IntegrationJson.h"
#include "Integrations/IntegrationStoreError.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Json/JsonText.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectStateStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::integration_store_tests {
namespace {

using namespace integration_store_testing;
using testsupport::TemporaryFolder;

// Compared word for word: add, update and remove must all refuse with this one message while the
// list can't be read.
const QString tryAgain = QStringLiteral(
    "Your integrations couldn't be loaded, so nothing can be saved until they are. Open Integrations and tap Try Again.");
const QString noFolder = QStringLiteral("The integrations folder could not be created.");

// Moves a file aside as the app does, by a rename that never replaces.
std::optional<QString> moveAside(const QString& path)
{
    // The stamp is in UTC and counts whole seconds, so two moves from one folder within the same
    // second aim at the same target.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString target = QFileInfo(path).path() + QStringLiteral("/integrations.unreadable-") + stamp + QStringLiteral(".json");
    try {
        FileMover().moveWithoutReplacing(path, target);
        return target;
    } catch (const FileSystemError&) {
        // An empty result is how the store learns that the file is still in its place. The store
        // then reports the outcome as failed.
        return std::nullopt;
    }
}

QString messageOf(const std::function<void()>& operation)
{
    // Only errors meant for the user become a text. Another exception leaves this helper and fails
    // the test. "no error" stands for an operation that returned normally.
    try {
        operation();
    } catch (const UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

// Gives each test an empty folder, a capturing logger and one store, none of them shared between
// tests. The store is built on first use, so a test can prepare files before it exists.
class IntegrationStoreTest : public ::testing::Test {
protected:
    // Only names the folder and doesn't create it, so a test can start without one.
    QString storeFolder() const { return folder.filePath(QStringLiteral("ZRIntegrations")); }
    QString listPath() const { return storeFolder() + QStringLiteral("/integrations.json"); }

    IntegrationStore& store()
    {
        // Creation isn't guarded by a lock, so the first call must come before a test starts
        // threads. The empty last member means that this store has no source of device catalogs.
        if (!m_store)
            m_store = std::make_unique<IntegrationStore>(IntegrationStoreSetup{storeFolder(), &moveAside, {}});
        return *m_store;
    }

    std::vector<Integration> integrations()
    {
        // The lambda returns by value, so the list is copied while the lock is held and the caller
        // can keep it after the lock is released.
        return store().withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); });
    }

    void update(const QString& id, const std::function<void(Integration&)>& change)
    {
        // The change runs inside the lock, so it must be short and must not call the store again.
        store().withLock([&](IntegrationStore::Locked& locked) { locked.update(id, change); });
    }

    std::optional<IntegrationCatalog> readCatalog(const QString& id)
    {
        // Takes just an id and needs no listed integration, unlike catalog(), which takes the
        // whole record and treats devices apart.
        return store().withLock([&](IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
    }

    // Writes past the store, as another process or a repair by hand would.
    void writeList(const QByteArray& bytes) const { folder.writeFile(QStringLiteral("ZRIntegrations/integrations.json"), bytes); }
    QByteArray list() const { return folder.readFile(QStringLiteral("ZRIntegrations/integrations.json")); }

    // Every one of the three changes, each with its own message.
    QStringList changeMessages()
    {
        return {messageOf([&] { store().add(mcpIntegration(QStringLiteral("n"), QStringLiteral("n")), std::nullopt, std::nullopt); }),
                messageOf([&] { update(QStringLiteral("a"), [](Integration& integration) { integration.isOn = false; }); }),
                messageOf([&] { store().remove(QStringLiteral("a")); })};
    }

    // Declared before the store, so it is destroyed after it: the folder outlives the store that
    // works in it.
    TemporaryFolder folder;
    testsupport::ScopedCapturingLogger logger;

private:
    std::unique_ptr<IntegrationStore> m_store;
};

TEST_F(IntegrationStoreTest, NoFileReadsEmptyQuietly)
{
    EXPECT_TRUE(integrations().empty());
    // The second state to check: the folder exists but holds no list. Like a missing folder, it is
    // neither an error nor worth a log line.
    ASSERT_TRUE(QDir().mkpath(storeFolder()));
    EXPECT_TRUE(integrations().empty());
    EXPECT_FALSE(store().withLock([](IntegrationStore::Locked& locked) { return locked.unreadable(); }));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(IntegrationStoreTest, ADamagedListIsKeptAndRefusesEveryChange)
{
    struct Case {
        QByteArray bytes;
        // Left empty where the text comes from the parser. The check of the "error" field is then
        // skipped.
        QString error;
    };
    // Three kinds of damage: valid JSON that is not a list, JSON that breaks off, and bytes that
    // are not UTF-8.
    const Case cases[] = {
        {R"({"id":"a"})", QStringLiteral("The integrations file is not a list of integrations.")},
        {"[{\"id\":", QString()},
        {"\xff\xfe", QString()},
    };
    for (const Case& test : cases) {
        // Each case needs its own folder and store, since a store logs a damaged list once and
        // then stays quiet. The logger is shared by the cases and is cleared instead.
        TemporaryFolder caseFolder;
        const QString path = caseFolder.writeFile(QStringLiteral("ZRIntegrations/integrations.json"), test.bytes);
        IntegrationStore damaged(IntegrationStoreSetup{QFileInfo(path).path(), &moveAside, {}});
        logger->clear();
        const auto read = [&] { return damaged.withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); }); };
        // Read twice on purpose: both reads are empty, yet the check below allows one log line for
        // the two.
        EXPECT_TRUE(read().empty());
        EXPECT_TRUE(read().empty());
        EXPECT_TRUE(damaged.withLock([](IntegrationStore::Locked& locked) { return locked.unreadable(); }));
        const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("read_integrations"));
        ASSERT_EQ(events.size(), 1) << "one log line for the episode";
        EXPECT_EQ(events[0].level, VidivLogLevel::error);
        EXPECT_EQ(events[0].message, QStringLiteral("The integrations file could not be read"));
        if (!test.error.isEmpty()) {
            EXPECT_EQ(events[0].field(QStringLiteral("error")), test.error);
        }

        // The add brings a catalog and an icon, so a store that wrote those before looking at the
        // list would leave a folder "n" behind.
        const Integration added = mcpIntegration(QStringLiteral("n"), QStringLiteral("n"));
        EXPECT_EQ(messageOf([&] { damaged.add(added, catalogWithTool(QStringLiteral("t")), QByteArray("png")); }), tryAgain);
        EXPECT_EQ(messageOf([&] {
                      // The change would do nothing, and "a" is unknown, but the refusal comes
                      // first.
                      damaged.withLock([](IntegrationStore::Locked& locked) { locked.update(QStringLiteral("a"), [](Integration&) { }); });
                  }),
                  tryAgain);
        EXPECT_EQ(messageOf([&] { damaged.remove(QStringLiteral("a")); }), tryAgain);
        EXPECT_EQ(caseFolder.readFile(QStringLiteral("ZRIntegrations/integrations.json")), test.bytes) << "kept byte for byte";
        EXPECT_FALSE(caseFolder.exists(QStringLiteral("ZRIntegrations/n"))) << "an add refused writes no catalog";
    }
}

TEST_F(IntegrationStoreTest, ARepairedListIsPickedUpAndAnnouncedOnce)
{
    // An object where a list is expected, which puts the store into its unreadable state before
    // the counter starts.
    writeList("{}");
    EXPECT_TRUE(integrations().empty());
    ChangeCounter changes;
    Json repaired = Json::array({mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha")).toJson()});
    writeList(IntegrationJson::encode(repaired));
    // The same store notices the repair on its next read, with no call to reload it.
    ASSERT_EQ(integrations().size(), 1u);
    EXPECT_EQ(integrations()[0].slug, QStringLiteral("alpha"));
    // Two reads have followed the repair, and only the first one posts.
    EXPECT_EQ(changes.count(), 1);
    update(QStringLiteral("a"), [](Integration& integration) { integration.isOn = false; });
    EXPECT_FALSE(integrations()[0].isOn) << "writes are allowed again";
}

TEST_F(IntegrationStoreTest, EntriesThisVersionCannotReadGoBackAfterTheOthers)
{
    // The kind is unknown to the decoder, so the entry can only be kept as raw JSON. The extra
    // member mixes whole numbers, a fraction and a slash to show that none of them is altered.
    const Json future = JsonText::parse(R"({"id":"f","slug":"future","kind":{"satellite":{"_0":"x"}},"extra":[1,2.5,"/"]})");
    // The unknown entry sits in the middle, so its move to the end can be seen after the write.
    Json file = Json::array({mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha")).toJson(), future,
                             mcpIntegration(QStringLiteral("b"), QStringLiteral("beta")).toJson()});
    writeList(IntegrationJson::encode(file));
    const std::vector<Integration> read = integrations();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].id, QStringLiteral("b"));
    const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction(QStringLiteral("read_integrations"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].level, VidivLogLevel::warning);
    EXPECT_EQ(warnings[0].message, QStringLiteral("Integrations in the file could not be read"));
    // The warning counts the entries that were skipped: one of three here.
    EXPECT_EQ(warnings[0].fields.value(QStringLiteral("unread")).toInt(), 1);

    // Reading alone leaves the file as it was. A change rewrites it, and that is where a store
    // which forgot the unknown entry would lose it.
    update(QStringLiteral("b"), [](Integration& integration) { integration.name = QStringLiteral("Beta"); });
    const Json written = JsonText::parse(list());
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["id"], "a");
    EXPECT_EQ(written[1]["name"], "Beta");
    EXPECT_EQ(written[2], future) << "the unknown entry comes back unchanged, last";
}

TEST_F(IntegrationStoreTest, AddReplacesAnIdAtTheEndAndUpdateOfAnUnknownIdStillWrites)
{
    ChangeCounter changes;
    store().add(mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha")), std::nullopt, std::nullopt);
    store().add(mcpIntegration(QStringLiteral("b"), QStringLiteral("beta")), std::nullopt, std::nullopt);
    // Same id, new name. The list goes from a, b to b, a: the old entry is taken out and the new
    // one appended, not changed in its place.
    Integration renamed = mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha"));
    renamed.name = QStringLiteral("Alpha again");
    store().add(renamed, std::nullopt, std::nullopt);
    // Each of the three adds posts once, the replacing one included.
    EXPECT_EQ(changes.count(), 3);
    const std::vector<Integration> read = integrations();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, QStringLiteral("b"));
    EXPECT_EQ(read[1], renamed);

    // The store already holds the list in memory, so a file that vanishes isn't taken for an empty
    // list. The update matches no id but still writes both entries back.
    QFile::remove(listPath());
    update(QStringLiteral("missing"), [](Integration& integration) { integration.isOn = false; });
    EXPECT_TRUE(QFileInfo::exists(listPath())) << "the file is rewritten";
    EXPECT_EQ(changes.count(), 3) << "update posts nothing itself";

    // A new store has nothing in memory, so equality proves that the file holds the whole list in
    // the right order.
    IntegrationStore reopened(IntegrationStoreSetup{storeFolder(), &moveAside, {}});
    EXPECT_EQ(reopened.withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); }), read);
}

TEST_F(IntegrationStoreTest, SettingAsideMovesOnlyAnUnreadableFile)
{
    store().add(mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha")), std::nullopt, std::nullopt);
    const auto setAside = [&] { return store().withLock([](IntegrationStore::Locked& locked) { return locked.setAside(); }); };
    // A readable list must stay where it is, so the mover has nothing to do and no second file
    // appears.
    EXPECT_EQ(setAside(), IntegrationStore::SetAsideOutcome::notNeeded);
    EXPECT_EQ(QDir(storeFolder()).entryList(QDir::Files), QStringList{QStringLiteral("integrations.json")});

    TemporaryFolder other;
    other.writeFile(QStringLiteral("ZRIntegrations/integrations.json"), "[{]");
    IntegrationStore damaged(IntegrationStoreSetup{other.filePath(QStringLiteral("ZRIntegrations")), &moveAside, {}});
    // Takes a generic lambda because the calls below return different types: a list and an
    // outcome.
    const auto locked = [&](auto body) { return damaged.withLock(body); };
    EXPECT_TRUE(locked([](IntegrationStore::Locked& store) { return store.integrations(); }).empty());
    ChangeCounter changes;
    EXPECT_EQ(locked([](IntegrationStore::Locked& store) { return store.setAside(); }), IntegrationStore::SetAsideOutcome::setAside);
    const QStringList files = QDir(other.filePath(QStringLiteral("ZRIntegrations"))).entryList(QDir::Files);
    // One file means that the list was renamed, not copied, and that no new list was written in
    // its place yet.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("integrations.unreadable-"))) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".json")));
    EXPECT_EQ(other.readFile(QStringLiteral("ZRIntegrations/") + files[0]), QByteArray("[{]"));
    EXPECT_EQ(changes.count(), 1);
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("set_aside_integrations"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, QStringLiteral("The integrations file was set aside"));
    // The log names the file without its folder.
    EXPECT_EQ(events[0].field(QStringLiteral("file")), files[0]);
    // Setting the file aside ends the refusal: the add is accepted and starts a new list with a
    // single entry.
    damaged.add(mcpIntegration(QStringLiteral("n"), QStringLiteral("new")), std::nullopt, std::nullopt);
    EXPECT_EQ(locked([](IntegrationStore::Locked& store) { return store.integrations(); }).size(), 1u);
}

TEST_F(IntegrationStoreTest, ASetAsideThatCannotMoveTheFileFails)
{
    writeList("[{]");
    // A mover that never succeeds, whatever path it is given.
    IntegrationStore stuck(IntegrationStoreSetup{storeFolder(), [](const QString&) { return std::optional<QString>(); }, {}});
    EXPECT_TRUE(stuck.withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); }).empty());
    const auto setAside = [&] { return stuck.withLock([](IntegrationStore::Locked& locked) { return locked.setAside(); }); };
    EXPECT_EQ(setAside(), IntegrationStore::SetAsideOutcome::failed);
    // After a failed move the damaged list must still be there, byte for byte.
    EXPECT_EQ(list(), QByteArray("[{]"));
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("set_aside_integrations"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, QStringLiteral("The integrations file could not be set aside"));

    // The store's last read found damage, but setAside looks at the file again before it moves
    // anything. Had it called this mover, the outcome would be failed again.
    writeList("[]");
    EXPECT_EQ(setAside(), IntegrationStore::SetAsideOutcome::notNeeded) << "a file readable again needs no move";
}

TEST_F(IntegrationStoreTest, NewSlugsAvoidStoredAndDeviceSlugs)
{
    store().add(mcpIntegration(QStringLiteral("a"), QStringLiteral("github")), std::nullopt, std::nullopt);
    // "calendar" is reserved for the device integration even though none is stored here.
    EXPECT_EQ(store().newSlug(QStringLiteral("Calendar")), QStringLiteral("calendar_2"));
    // The name is turned into a slug before the comparison, so "GitHub" meets the stored "github".
    EXPECT_EQ(store().newSlug(QStringLiteral("GitHub")), QStringLiteral("github_2"));
    EXPECT_EQ(store().newSlug(QStringLiteral("Linear")), QStringLiteral("linear"));
}

TEST_F(IntegrationStoreTest, ALookedUpCatalogIsRememberedUntilWrittenOrRemoved)
{
    const Integration integration = mcpIntegration(QStringLiteral("6F1C-a"), QStringLiteral("alpha"));
    store().add(integration, std::nullopt, std::nullopt);
    const QString catalogFile = QStringLiteral("ZRIntegrations/6F1C-a/catalog.json");
    // The add brought no catalog. This first lookup finds none, and that answer is cached as well.
    EXPECT_EQ(readCatalog(integration.id), std::nullopt);
    folder.writeFile(catalogFile, IntegrationJson::encode(catalogWithTool(QStringLiteral("behind")).toJson()));
    EXPECT_EQ(readCatalog(integration.id), std::nullopt) << "the missing catalog is remembered";

    // Writing through the store replaces the remembered absence, and it also replaces the file
    // that was put there behind its back.
    store().writeCatalog(catalogWithTool(QStringLiteral("written")), integration.id);
    EXPECT_EQ(store().catalog(integration), catalogWithTool(QStringLiteral("written")));

    // A second file beside the catalog: remove must delete the whole folder, not just the catalog.
    folder.writeFile(QStringLiteral("ZRIntegrations/6F1C-a/icon.png"), "png");
    store().remove(integration.id);
    EXPECT_FALSE(folder.exists(QStringLiteral("ZRIntegrations/6F1C-a")));
    // Had the removed catalog stayed in the cache, "written" would come back here, or nothing if
    // an absence had been remembered. Only a fresh read from disk gives "again".
    folder.writeFile(catalogFile, IntegrationJson::encode(catalogWithTool(QStringLiteral("again")).toJson()));
    EXPECT_EQ(readCatalog(integration.id), catalogWithTool(QStringLiteral("again"))) << "read from disk after a remove";
}

TEST_F(IntegrationStoreTest, AnUndecodableCatalogCountsAsNone)
{
    // Valid JSON that the catalog decoder rejects. No integration "a" is listed, and the lookup
    // works without one.
    folder.writeFile(QStringLiteral("ZRIntegrations/a/catalog.json"), R"({"tools":[],"fetchedAt":"2026-03-01T10:20:30Z"})");
    EXPECT_EQ(readCatalog(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(readCatalog(QStringLiteral("a")), std::nullopt);
    const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction(QStringLiteral("read_integration_catalog"));
    // Two lookups, one warning: the failed read is remembered as no catalog, so the file isn't
    // tried again.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, QStringLiteral("An integration's catalog could not be read"));
    EXPECT_EQ(warnings[0].field(QStringLiteral("integration_id")), QStringLiteral("a"));
}

TEST_F(IntegrationStoreTest, UpdatingACatalogAnnouncesOnlyAChangeAndDropsOneOfARemovedIntegration)
{
    const IntegrationCatalog catalog = catalogWithTool(QStringLiteral("t"));
    for (const char* id : {"a", "fresh", "gone"})
        store().add(mcpIntegration(QString::fromLatin1(id), QString::fromLatin1(id)), std::nullopt, std::nullopt);
    // Written before the counter is made. Its constructor delivers the pending posts first, so
    // neither this nor the adds are counted.
    store().writeCatalog(catalog, QStringLiteral("a"));
    ChangeCounter changes;
    // True says that the integration is still listed, not that something changed: the same catalog
    // again returns true and posts nothing.
    EXPECT_TRUE(store().updateCatalog(catalog, QStringLiteral("a")));
    EXPECT_EQ(changes.count(), 0);
    IntegrationCatalog later = catalog;
    // Only the time differs, by 60 seconds, with the same tools. That is enough for a post and for
    // a new file.
    later.fetchedAt = catalog.fetchedAt.addingSeconds(60);
    store().updateCatalog(later, QStringLiteral("a"));
    EXPECT_EQ(changes.count(), 1);
    store().updateCatalog(catalog, QStringLiteral("fresh"));
    EXPECT_EQ(changes.count(), 2) << "a first catalog is a change";
    EXPECT_EQ(JsonText::parse(folder.readFile(QStringLiteral("ZRIntegrations/a/catalog.json"))), later.toJson());

    // A refresh that ends after its integration went.
    store().remove(QStringLiteral("gone"));
    // Taken after the remove, so a post from the remove itself can't hide or fake one from the
    // late update.
    const int beforeLate = changes.count();
    EXPECT_FALSE(store().updateCatalog(catalog, QStringLiteral("gone")));
    EXPECT_EQ(changes.count(), beforeLate);
    // The late update must not bring back the folder that the remove deleted, or it would stay
    // with no integration to own it.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("ZRIntegrations/gone"))));
    EXPECT_EQ(readCatalog(QStringLiteral("gone")), std::nullopt);
}

TEST_F(IntegrationStoreTest, ADeviceCatalogIsBuiltNeverRead)
{
    Integration photos = mcpIntegration(QStringLiteral("photos"), QStringLiteral("photos"));
    photos.kind = IntegrationKind::device(DeviceIntegrationKind::photos);
    // A bait: if the store read catalogs of devices from disk, "on_disk" would show up in one of
    // the checks below.
    folder.writeFile(QStringLiteral("ZRIntegrations/photos/catalog.json"),
                     IntegrationJson::encode(catalogWithTool(QStringLiteral("on_disk")).toJson()));
    // The builder is handed the device kind. For photos the raw value is "photos", so the tool is
    // named "photos_find".
    IntegrationStore withDevices(IntegrationStoreSetup{storeFolder(), &moveAside, [](DeviceIntegrationKind kind) {
        return std::optional<IntegrationCatalog>(catalogWithTool(DeviceIntegrationKinds::rawValue(kind) + QStringLiteral("_find")));
    }});
    EXPECT_EQ(withDevices.catalog(photos), catalogWithTool(QStringLiteral("photos_find")));
    EXPECT_EQ(store().catalog(photos), std::nullopt) << "without device catalogs there is none";
}

TEST_F(IntegrationStoreTest, WithoutAFolderReadsAreEmptyAndChangesFail)
{
    // No folder at all, unlike a folder that doesn't exist yet. Reads treat both as empty, but
    // here there is nowhere to write.
    IntegrationStore homeless(IntegrationStoreSetup{std::nullopt, &moveAside, {}});
    ChangeCounter changes;
    EXPECT_TRUE(homeless.withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); }).empty());
    const Integration integration = mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha"));
    EXPECT_EQ(messageOf([&] { homeless.add(integration, catalogWithTool(QStringLiteral("t")), std::nullopt); }), noFolder);
    // Even an update that matches no id fails, because each update writes the list.
    EXPECT_EQ(messageOf([&] {
                  homeless.withLock([](IntegrationStore::Locked& locked) { locked.update(QStringLiteral("a"), [](Integration&) { }); });
              }),
              noFolder);
    EXPECT_EQ(messageOf([&] { homeless.remove(QStringLiteral("a")); }), noFolder);
    EXPECT_EQ(homeless.catalog(integration), std::nullopt);
    EXPECT_EQ(changes.count(), 0) << "nothing is announced for changes that were not kept";
}

TEST_F(IntegrationStoreTest, AnIdWithoutAFileSafeNameNeverNamesAFolder)
{
    store().add(mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha")), catalogWithTool(QStringLiteral("t")), std::nullopt);
    // Cleaning "..." for use as a file name leaves nothing. Joined to the store's path, an empty
    // name would mean the store folder itself, so the catalog would land beside the list and a
    // remove would delete everything.
    const Integration unnamed = mcpIntegration(QStringLiteral("..."), QStringLiteral("dots"));
    store().add(unnamed, catalogWithTool(QStringLiteral("t")), QByteArray("png"));
    EXPECT_FALSE(folder.exists(QStringLiteral("ZRIntegrations/catalog.json")));
    EXPECT_FALSE(folder.exists(QStringLiteral("ZRIntegrations/icon.png")));
    // The integration itself is kept in the list. Only its catalog and icon have no place to go.
    EXPECT_EQ(integrations().size(), 2u);
    EXPECT_EQ(readCatalog(unnamed.id), std::nullopt);

    // The dangerous step: it has to drop the list entry and touch no folder, so the other
    // integration's catalog must survive it.
    store().remove(unnamed.id);
    EXPECT_TRUE(QFileInfo::exists(listPath())) << "the store folder is never removed";
    EXPECT_TRUE(folder.exists(QStringLiteral("ZRIntegrations/a/catalog.json")));
    EXPECT_EQ(integrations().size(), 1u);
    EXPECT_FALSE(logger->eventsWithAction(QStringLiteral("integration_folder")).isEmpty());
}

TEST_F(IntegrationStoreTest, RemovingUnlinksALinkedFolderWithoutFollowingIt)
{
    TemporaryFolder outside;
    outside.writeFile(QStringLiteral("keep.txt"), "keep");
    store().add(mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha")), std::nullopt, std::nullopt);
    // The add stored no catalog or icon, so the name "a" is still free for the link. The assertion
    // stops the test if the link can't be made.
    ASSERT_TRUE(QFile::link(outside.path(), storeFolder() + QStringLiteral("/a")));
    store().remove(QStringLiteral("a"));
    // Asks about the link itself, since exists() would follow it to its target.
    EXPECT_FALSE(QFileInfo(storeFolder() + QStringLiteral("/a")).isSymLink());
    EXPECT_TRUE(outside.exists(QStringLiteral("keep.txt")));
}

TEST_F(IntegrationStoreTest, AFailedListWriteTakesBackTheFreshFolderAndCatalog)
{
    // This read must come first, while there is no list. Later the store works from memory, so the
    // add gets as far as its write.
    EXPECT_TRUE(integrations().empty());
    // A folder in the list's place, once the list is read: the write's rename fails.
    folder.writeFile(QStringLiteral("ZRIntegrations/integrations.json/blocker"), "x");
    ChangeCounter changes;
    const Integration integration = mcpIntegration(QStringLiteral("a"), QStringLiteral("alpha"));
    // The text belongs to the file system error, so only the fact of a failure is checked.
    EXPECT_NE(messageOf([&] { store().add(integration, catalogWithTool(QStringLiteral("t")), QByteArray("png")); }),
              QStringLiteral("no error"));
    // The catalog and icon were bound for this folder, which the add had to create. After the
    // failure neither may remain, or they would belong to no listed integration.
    EXPECT_FALSE(folder.exists(QStringLiteral("ZRIntegrations/a")));
    EXPECT_TRUE(integrations().empty());
    EXPECT_EQ(changes.count(), 0);
    // Puts a different catalog on disk. Reading "later" shows that the failed add left neither its
    // own catalog nor an absence in the cache.
    folder.writeFile(QStringLiteral("ZRIntegrations/a/catalog.json"),
                     IntegrationJson::encode(catalogWithTool(QStringLiteral("later")).toJson()));
    EXPECT_EQ(readCatalog(integration.id), catalogWithTool(QStringLiteral("later"))) << "no catalog stays cached";

    // A folder that was there before the add stays.
    EXPECT_NE(messageOf([&] { store().add(integration, catalogWithTool(QStringLiteral("t")), std::nullopt); }),
              QStringLiteral("no error"));
    // The folder made a few lines above was there before this add, so the clean-up must leave it.
    // Only the file's presence is checked, not its content.
    EXPECT_TRUE(folder.exists(QStringLiteral("ZRIntegrations/a/catalog.json")));
}

TEST_F(IntegrationStoreTest, IntegrationsOnFollowTheirSwitchAndTheProjects)
{
    Integration off = mcpIntegration(QStringLiteral("i-off"), QStringLiteral("off"));
    off.isOn = false;
    store().add(mcpIntegration(QStringLiteral("i-a"), QStringLiteral("alpha")), std::nullopt, std::nullopt);
    store().add(off, std::nullopt, std::nullopt);
    store().add(mcpIntegration(QStringLiteral("i-b"), QStringLiteral("beta")), std::nullopt, std::nullopt);
    // Collects ids in the order returned, so the checks below cover the order of the list as well
    // as its content.
    const auto idsOn = [&](const std::optional<QString>& project) {
        QStringList ids;
        for (const Integration& integration : store().integrationsOn(project, folder.filePath(QStringLiteral("meta"))))
            ids.append(integration.id);
        return ids;
    };
    EXPECT_EQ(idsOn(std::nullopt), (QStringList{QStringLiteral("i-a"), QStringLiteral("i-b")}));

    const QString project = folder.makeFolder(QStringLiteral("projects/Orchard"));
    const QString stateFolder = ProjectStateStore::stateDirectory(project, folder.filePath(QStringLiteral("meta")));
    // A project that has no switches yet gets the same list as no project.
    EXPECT_EQ(idsOn(project), (QStringList{QStringLiteral("i-a"), QStringLiteral("i-b")}));
    {
        // The lock lives only in this block, so it is released before the next read of the
        // switches.
        const ProjectIntegrationSwitches::Lock lock(stateFolder);
        ProjectIntegrationSwitches::set(stateFolder, {QStringLiteral("i-a"), QStringLiteral("i-b")},
                                        ProjectIntegrationSwitches::Switch::off, QStringLiteral("i-a"));
    }
    EXPECT_EQ(idsOn(project), QStringList{QStringLiteral("i-b")});
    // The switch belongs to one project: without a project "i-a" is still on.
    EXPECT_EQ(idsOn(std::nullopt), (QStringList{QStringLiteral("i-a"), QStringLiteral("i-b")}));

    QFile damaged(ProjectIntegrationSwitches::filePath(stateFolder));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The JSON breaks off inside its list. It still names "i-a", so a lenient reader that used
    // what it could would turn that one off.
    damaged.write("{\"off\": [\"i-a\"");
    // Closing flushes the bytes, so the next read sees the damaged file and not an empty one.
    damaged.close();
    EXPECT_EQ(idsOn(project), (QStringList{QStringLiteral("i-a"), QStringLiteral("i-b")})) << "a damaged file turns nothing off";
}

TEST_F(IntegrationStoreTest, ChangesFromManyThreadsAreAllKeptAndAnnouncedOnTheMainThread)
{
    constexpr int threadCount = 6;
    constexpr int addsPerThread = 8;
    ChangeCounter changes;
    // Fetched here on the main thread, because store() creates the store on first use without a
    // lock.
    IntegrationStore& shared = store();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        // The loop variable is captured by value, as it changes while the threads run. The store
        // outlives them all, so a reference is enough.
        threads.emplace_back([&shared, thread] {
            for (int add = 0; add < addsPerThread; ++add) {
                const QString id = QStringLiteral("i-%1-%2").arg(thread).arg(add);
                shared.add(mcpIntegration(id, id), catalogWithTool(id), std::nullopt);
                // A second, separate lock: other threads may add or update between the two steps,
                // and neither change may overwrite theirs.
                shared.withLock([&](IntegrationStore::Locked& locked) {
                    locked.update(id, [](Integration& integration) { integration.asksBeforeChanges = false; });
                });
            }
        });
    }
    // All threads must end before the counting, or posts and list entries could still be on their
    // way.
    for (std::thread& thread : threads)
        thread.join();
    // 6 x 8 = 48, one for each add, since the updates post nothing. The posts wait for the main
    // thread, and count() delivers them there.
    EXPECT_EQ(changes.count(), threadCount * addsPerThread);
    IntegrationStore reopened(IntegrationStoreSetup{storeFolder(), &moveAside, {}});
    const std::vector<Integration> stored
        = reopened.withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); });
    ASSERT_EQ(stored.size(), size_t(threadCount * addsPerThread));
    // New integrations start with this switch on, so a single lost update would leave one of them
    // true.
    EXPECT_TRUE(std::none_of(stored.begin(), stored.end(), [](const Integration& integration) { return integration.asksBeforeChanges; }));
    // Which id comes last depends on the threads' timing, so the expected catalog is built from
    // the id that was found.
    EXPECT_EQ(reopened.catalog(stored.back()), catalogWithTool(stored.back().id));
}

} // namespace
} // namespace duzudevi::integration_store_tests
