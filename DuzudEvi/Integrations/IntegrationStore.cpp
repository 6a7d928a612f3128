/*
 * Keeps the list of integrations in one JSON file, with a folder per integration for its catalog
 * and icon, and caches the list and the catalogs in memory. Reads of the list go through readList,
 * which fills m_loaded or marks the file unreadable; changes go through rewriteList, which refuses
 * to write while that mark stands. The private helpers that touch this state expect m_lock to be
 * held, while operations such as add and remove take it in short stretches and announce the change
 * after releasing it.
 */
#include "Integrations/IntegrationStore.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/IntegrationFolder.h"
#include "Integrations/IntegrationJson.h"
#include "Integrations/IntegrationNames.h"
#include "Integrations/IntegrationStoreError.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace duzudevi {

namespace {


void createFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw UserFacingError(QStringLiteral("The folder “%1” could not be created.").arg(folder),
                              QStringLiteral("integration_folder_not_created"));
}

// StateFile gives an error text rather than throwing; as an exception, a failed save also stops
// the steps after it, such as updating a cache.
void writeFile(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<QString> error = StateFile::writeAtomically(path, bytes))
        throw UserFacingError(*error, QStringLiteral("integration_file_not_written"));
}

// The id's folder, or none (logged) when its file-safe name is empty.
std::optional<QString> folderOrLog(const QString& storeFolder, const QString& id)
{
    std::optional<QString> folder = IntegrationFolder::path(storeFolder, id);
    if (!folder)
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("An integration's id names no folder"),
            {{QStringLiteral("action"), QStringLiteral("integration_folder")}, {QStringLiteral("integration_id"), id}});
    return folder;
}

} // namespace

// MARK: - Operations under the caller's lock

std::vector<Integration> IntegrationStore::Locked::integrations()
{
    return m_store.readList();
}

// Reflects the last read attempt only; call integrations() first, as add does, for a current
// answer.
bool IntegrationStore::Locked::unreadable() const
{
    return m_store.m_unreadable;
}

std::optional<IntegrationCatalog> IntegrationStore::Locked::readCatalog(const QString& id)
{
    // A cached none is a hit too, so the test is on the iterator and not on the value.
    const auto cached = m_store.m_catalogs.find(id);
    if (cached != m_store.m_catalogs.end())
        return cached->second;
    std::optional<IntegrationCatalog> catalog = m_store.readCatalogFile(id);
    m_store.m_catalogs.emplace(id, catalog);
    return catalog;
}

// Goes through rewriteList, so change edits a copy: if it or the write throws, the cached list
// stays as it was. It runs under the non-recursive lock and must not call the store's self-locking
// operations.
void IntegrationStore::Locked::update(const QString& id, const std::function<void(Integration&)>& change)
{
    m_store.rewriteList([&](std::vector<Integration>& list) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const Integration& stored) { return stored.id == id; });
        if (found != list.end())
            change(*found);
    });
}

IntegrationStore::SetAsideOutcome IntegrationStore::Locked::setAside()
{
    if (!m_store.m_unreadable)
        return SetAsideOutcome::notNeeded;
    // The mark may be stale, as the file could have been repaired or removed since; reading again
    // avoids moving a good file away.
    m_store.readList();
    if (!m_store.m_unreadable)
        return SetAsideOutcome::notNeeded;
    const QString path = Paths::appending(*m_store.m_setup.directory, listFileName);
    const std::optional<QString> movedTo = m_store.m_setup.setAsideUnreadableFile(path);
    if (!movedTo) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("The integrations file could not be set aside"),
            {{QStringLiteral("action"), QStringLiteral("set_aside_integrations")}});
        return SetAsideOutcome::failed;
    }
    Vidiv::log(VidivLogLevel::error, QStringLiteral("The integrations file was set aside"),
        {{QStringLiteral("action"), QStringLiteral("set_aside_integrations")},
         {QStringLiteral("file"), Paths::lastComponent(*movedTo)}});
    // Because the mark was set, setList also announces the change. No file is written here; the
    // next rewriteList creates it.
    m_store.setList({}, {});
    return SetAsideOutcome::setAside;
}

// MARK: - Self-locking operations

IntegrationStore::IntegrationStore(IntegrationStoreSetup setup)
    : m_setup(std::move(setup))
{
}

std::optional<QString> IntegrationStore::integrationFolder(const QString& id) const
{
    if (!m_setup.directory)
        return std::nullopt;
    return IntegrationFolder::path(*m_setup.directory, id);
}

std::optional<Integration> IntegrationStore::integration(const QString& id)
{
    const std::vector<Integration> list = withLock([](Locked& store) { return store.integrations(); });
    const auto found = std::find_if(list.begin(), list.end(), [&](const Integration& stored) { return stored.id == id; });
    if (found == list.end())
        return std::nullopt;
    return *found;
}

// An integration must pass both switches. With A and C on, B off and C switched off in the
// project, the first erase leaves A and C and the second leaves A; without a project folder the
// result is A and C.
std::vector<Integration> IntegrationStore::integrationsOn(const std::optional<QString>& projectFolder,
                                                          const std::optional<QString>& stateRoot)
{
    std::vector<Integration> on = withLock([](Locked& store) { return store.integrations(); });
    std::erase_if(on, [](const Integration& integration) { return !integration.isOn; });
    if (!projectFolder)
        return on;
    const QSet<QString> off = ProjectIntegrationSwitches::offIDs(projectFolder, stateRoot);
    std::erase_if(on, [&](const Integration& integration) { return off.contains(integration.id); });
    return on;
}

std::optional<IntegrationCatalog> IntegrationStore::catalog(const Integration& integration)
{
    if (const std::optional<DeviceIntegrationKind> kind = integration.kind.deviceKind()) {
        if (!m_setup.deviceCatalog)
            return std::nullopt;
        return m_setup.deviceCatalog(*kind);
    }
    return withLock([&](Locked& store) { return store.readCatalog(integration.id); });
}

void IntegrationStore::writeCatalog(const IntegrationCatalog& catalog, const QString& id)
{
    if (!m_setup.directory)
        return;
    const std::optional<QString> folder = folderOrLog(*m_setup.directory, id);
    if (!folder)
        return;
    createFolder(*folder);
    writeFile(Paths::appending(*folder, catalogFileName), IntegrationJson::encode(catalog.toJson()));
    // Done after the file write, so a failed write leaves the cache as it was. insert_or_assign is
    // needed because a lookup may have cached none, which emplace would keep.
    withLock([&](Locked&) { m_catalogs.insert_or_assign(id, catalog); });
}

bool IntegrationStore::updateCatalog(const IntegrationCatalog& catalog, const QString& id)
{
    bool isStored = false;
    // The earlier catalog has to be fetched before writeCatalog replaces it in the cache. None
    // compares unequal to a catalog, so a first one is announced.
    std::optional<IntegrationCatalog> stored;
    withLock([&](Locked& store) {
        const std::vector<Integration> integrations = store.integrations();
        isStored = std::any_of(integrations.begin(), integrations.end(),
                               [&id](const Integration& integration) { return integration.id == id; });
        if (isStored)
            stored = store.readCatalog(id);
    });
    // Its folder went with it: writing would make one nobody removes.
    if (!isStored)
        return false;
    writeCatalog(catalog, id);
    if (stored != catalog)
        notifyChange();
    return true;
}

QString IntegrationStore::newSlug(const QString& name)
{
    QSet<QString> taken = IntegrationNames::reservedSlugs();
    withLock([&](Locked& store) {
        for (const Integration& integration : store.integrations())
            taken.insert(integration.slug);
    });
    return IntegrationNames::makeSlug(name, taken);
}

void IntegrationStore::add(const Integration& integration, const std::optional<IntegrationCatalog>& catalog,
                           const std::optional<QByteArray>& icon)
{
    // Refuses an unreadable list before touching the disk; integrations() is called for its
    // effect, since it performs the read that sets or clears the mark.
    withLock([](Locked& store) {
        store.integrations();
        if (store.unreadable())
            throw IntegrationStoreError(IntegrationStoreError::Kind::unreadable);
    });
    if (!m_setup.directory)
        throw IntegrationStoreError(IntegrationStoreError::Kind::noFolder);

    const std::optional<QString> folder = folderOrLog(*m_setup.directory, integration.id);
    // Noted before writeCatalog can create the folder. On a failed list rewrite only a fresh
    // folder is removed; one that existed, as when an integration is replaced, is kept.
    const bool folderIsFresh = folder && !QFileInfo::exists(*folder);
    if (catalog)
        writeCatalog(*catalog, integration.id);
    if (icon && folder)
        StateFile::writeAtomically(Paths::appending(*folder, iconFileName), *icon);

    try {
        withLock([&](Locked&) {
            rewriteList([&](std::vector<Integration>& list) {
                // Drops entries with the same id before appending: adding B to [A, B, C] gives [A,
                // C, B].
                std::erase_if(list, [&](const Integration& stored) { return stored.id == integration.id; });
                list.push_back(integration);
            });
        });
    } catch (...) {
        // What this add wrote must not outlive it: a catalog cached for an id
        // that is not stored, or a folder nobody owns.
        withLock([&](Locked&) { m_catalogs.erase(integration.id); });
        if (folderIsFresh)
            IntegrationFolder::remove(*m_setup.directory, *folder);
        throw;
    }
    notifyChange();
}

// The list goes first: if its rewrite throws, the catalog and folder are still there for the entry
// that remains. An id that is not stored still causes a rewrite and a notice.
void IntegrationStore::remove(const QString& id)
{
    withLock([&](Locked&) {
        rewriteList([&](std::vector<Integration>& list) {
            std::erase_if(list, [&](const Integration& stored) { return stored.id == id; });
        });
    });
    notifyChange();
    withLock([&](Locked&) { m_catalogs.erase(id); });
    // rewriteList throws noFolder without a directory, so one is present by this point.
    if (const std::optional<QString> folder = folderOrLog(*m_setup.directory, id))
        IntegrationFolder::remove(*m_setup.directory, *folder);
}

void IntegrationStore::notifyChange()
{
    DuzudEviNotifications::shared().postIntegrationStoreDidChange();
}

// MARK: - Under the lock

std::vector<Integration> IntegrationStore::readList()
{
    // A failed read leaves m_loaded empty, so the next call tries the disk again.
    if (m_loaded)
        return *m_loaded;
    if (!m_setup.directory) {
        setList({}, {});
        return {};
    }
    const StateFile::ReadResult read = StateFile::read(Paths::appending(*m_setup.directory, listFileName));
    // A missing file is a normal empty store that may be written; a failed read sets the mark
    // instead, which keeps rewriteList from replacing data that could not be loaded.
    if (read.status == StateFile::ReadStatus::missing) {
        setList({}, {});
        return {};
    }
    if (read.status == StateFile::ReadStatus::failed) {
        markUnreadable(read.error);
        return {};
    }
    Json parsed;
    try {
        parsed = JsonText::parse(read.bytes);
    } catch (const JsonDecodeError& error) {
        markUnreadable(error.message());
        return {};
    }
    if (!parsed.is_array()) {
        markUnreadable(IntegrationStoreError(IntegrationStoreError::Kind::notAList).message());
        return {};
    }
    std::vector<Integration> list;
    std::vector<Json> unread;
    for (const Json& element : parsed) {
        try {
            list.push_back(decodeJson<Integration>(element));
        } catch (const JsonDecodeError&) {
            unread.push_back(element);
        }
    }
    if (!unread.empty())
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Integrations in the file could not be read"),
            {{QStringLiteral("action"), QStringLiteral("read_integrations")}, {QStringLiteral("unread"), qsizetype(unread.size())}});
    setList(list, std::move(unread));
    return list;
}

void IntegrationStore::setList(std::vector<Integration> list, std::vector<Json> unreadEntries)
{
    const bool wasUnreadable = m_unreadable;
    m_loaded = std::move(list);
    m_unreadEntries = std::move(unreadEntries);
    m_unreadable = false;
    m_hasLoggedUnreadable = false;
    // Queued for the main thread, so observers never run inside the lock.
    if (wasUnreadable)
        notifyChange();
}

// Logs once per unreadable spell although readList retries on each call; setList rearms the log
// when a read succeeds or the file is set aside.
void IntegrationStore::markUnreadable(const QString& error)
{
    m_unreadable = true;
    if (m_hasLoggedUnreadable)
        return;
    m_hasLoggedUnreadable = true;
    Vidiv::log(VidivLogLevel::error, QStringLiteral("The integrations file could not be read"),
        {{QStringLiteral("action"), QStringLiteral("read_integrations")}, {QStringLiteral("error"), error}});
}

// Reads, changes, writes and then caches, in that order: m_loaded is replaced only after the file
// is written, so an exception before that leaves the cached list alone. If the file holds [A, x,
// B] and x cannot be decoded, adding C writes [A, B, C, x].
void IntegrationStore::rewriteList(const std::function<void(std::vector<Integration>&)>& change)
{
    std::vector<Integration> list = readList();
    // Has to be tested after readList, whose empty result would otherwise be written over the
    // unreadable file.
    if (m_unreadable)
        throw IntegrationStoreError(IntegrationStoreError::Kind::unreadable);
    change(list);
    if (!m_setup.directory)
        throw IntegrationStoreError(IntegrationStoreError::Kind::noFolder);
    createFolder(*m_setup.directory);
    Json elements = Json::array();
    for (const Integration& integration : list)
        elements.push_back(integration.toJson());
    // Entries this version cannot read go back as they were, after the others.
    for (const Json& unread : m_unreadEntries)
        elements.push_back(unread);
    writeFile(Paths::appending(*m_setup.directory, listFileName), IntegrationJson::encode(elements));
    m_loaded = std::move(list);
}

// A missing file, a failed read and a catalog that cannot be decoded all give none; only the
// decoding failure is logged here. Unlike a bad list, a bad catalog blocks no writes, so the next
// writeCatalog replaces it.
std::optional<IntegrationCatalog> IntegrationStore::readCatalogFile(const QString& id)
{
    if (!m_setup.directory)
        return std::nullopt;
    const std::optional<QString> folder = folderOrLog(*m_setup.directory, id);
    if (!folder)
        return std::nullopt;
    const StateFile::ReadResult read = StateFile::read(Paths::appending(*folder, catalogFileName));
    if (read.status != StateFile::ReadStatus::read)
        return std::nullopt;
    try {
        return decodeJson<IntegrationCatalog>(JsonText::parse(read.bytes));
    } catch (const JsonDecodeError& error) {
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("An integration's catalog could not be read"),
            {{QStringLiteral("action"), QStringLiteral("read_integration_catalog")},
             {QStringLiteral("integration_id"), id},
             {QStringLiteral("error"), error.message()}});
        return std::nullopt;
    }
}

} // namespace duzudevi
