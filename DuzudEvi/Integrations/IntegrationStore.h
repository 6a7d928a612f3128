#pragma once

#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace duzudevi {

// Where a store keeps its files and how it moves a damaged list aside.
struct IntegrationStoreSetup {
    // The "ZRIntegrations" folder; none when it could not be made.
    std::optional<QString> directory;
    // Renames a file beside itself ("integrations.unreadable-<stamp>.json")
    // and gives the new path, or none when it could not.
    std::function<std::optional<QString>(const QString& path)> setAsideUnreadableFile;
    // The fixed catalog of a device kind, never stored; none while this
    // computer offers no such data source.
    std::function<std::optional<IntegrationCatalog>(DeviceIntegrationKind kind)> deviceCatalog;
};

// The one owner of the connected integrations: the list in
// "integrations.json" and one folder per integration with its
// "catalog.json" and "icon.png". Any thread.
//
// One non-recursive lock guards it. The operations of Locked run under the
// lock their caller holds (withLock); every other operation takes it itself
// and must be called without holding it.
class IntegrationStore {
public:
    enum class SetAsideOutcome { notNeeded, setAside, failed };

    static inline const QString listFileName = QStringLiteral("integrations.json");
    static inline const QString catalogFileName = QStringLiteral("catalog.json");
    static inline const QString iconFileName = QStringLiteral("icon.png");

    explicit IntegrationStore(IntegrationStoreSetup setup);
    IntegrationStore(const IntegrationStore&) = delete;
    IntegrationStore& operator=(const IntegrationStore&) = delete;

    // The store's state, reachable only while the lock is held.
    class Locked {
    public:
        // The stored list in file order: read on first use, then cached;
        // read again on every call while the file is unreadable. Empty
        // without a folder, a file, or while unreadable.
        std::vector<Integration> integrations();
        // Whether "integrations.json" exists but cannot be read.
        bool unreadable() const;
        // The stored catalog of an id, looked up on disk once.
        std::optional<IntegrationCatalog> readCatalog(const QString& id);
        // Changes the first integration with the id and rewrites the file
        // (also for an id not stored). Posts nothing: the caller calls
        // notifyChange after releasing the lock. Throws IntegrationStoreError
        // or FileSystemError.
        void update(const QString& id, const std::function<void(Integration&)>& change);
        // The recovery behind Try Again: moves an unreadable file aside and
        // starts an empty list.
        SetAsideOutcome setAside();

    private:
        friend class IntegrationStore;
        explicit Locked(IntegrationStore& store) : m_store(store) { }
        IntegrationStore& m_store;
    };

    template<class Body>
    auto withLock(Body&& body)
    {
        std::lock_guard guard(m_lock);
        Locked locked(*this);
        return body(locked);
    }

    const std::optional<QString>& directory() const { return m_setup.directory; }
    // The folder of an integration's catalog and icon; none without a store
    // folder or when the id's file-safe name is empty.
    std::optional<QString> integrationFolder(const QString& id) const;

    std::optional<Integration> integration(const QString& id);
    // The integrations that are on, minus those switched off in the project
    // whose folder is given; its state folder lies under stateRoot (absent:
    // the configured one).
    std::vector<Integration> integrationsOn(const std::optional<QString>& projectFolder,
                                            const std::optional<QString>& stateRoot = std::nullopt);
    // A device kind's fixed catalog, else the stored one.
    std::optional<IntegrationCatalog> catalog(const Integration& integration);
    // Stores a catalog without announcing it. Throws FileSystemError.
    void writeCatalog(const IntegrationCatalog& catalog, const QString& id);
    // Stores a catalog of a stored integration and announces it when it
    // differs from the stored one; gives whether the integration is stored.
    // A catalog read for an integration removed meanwhile is dropped.
    bool updateCatalog(const IntegrationCatalog& catalog, const QString& id);
    // A slug for a new integration, unlike every stored one and every
    // device kind's.
    QString newSlug(const QString& name);
    // Stores the integration (replacing one with its id, at the end of the
    // list), its catalog and its icon. Throws IntegrationStoreError or
    // FileSystemError.
    void add(const Integration& integration, const std::optional<IntegrationCatalog>& catalog,
             const std::optional<QByteArray>& icon);
    // Forgets the integration, its catalog and its folder.
    void remove(const QString& id);

    // Posts "IntegrationStoreDidChange" on the main thread later.
    static void notifyChange();

private:
    // Under the lock.
    std::vector<Integration> readList();
    void setList(std::vector<Integration> list, std::vector<Json> unreadEntries);
    void markUnreadable(const QString& error);
    void rewriteList(const std::function<void(std::vector<Integration>&)>& change);
    std::optional<IntegrationCatalog> readCatalogFile(const QString& id);

    const IntegrationStoreSetup m_setup;
    std::mutex m_lock;
    std::optional<std::vector<Integration>> m_loaded;
    std::vector<Json> m_unreadEntries;
    bool m_unreadable = false;
    bool m_hasLoggedUnreadable = false;
    // Every id whose "catalog.json" was looked up, with what was found
    // there (none included), until the catalog is written or the id removed.
    std::map<QString, std::optional<IntegrationCatalog>> m_catalogs;
};

} // namespace duzudevi
