#pragma once

#include "Foundation/Date.h"
#include "Json/JsonReader.h"
#include "Storage/StateFileGuard.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace duzudevi {

// The registry of project folders that may lie anywhere on disk, kept in
// "project-locations.json" in the project-metadata folder. Every folder keeps
// a stable id; removing a project only marks its record, and adding the
// folder again brings the same record (and id) back. A bookmark lets the
// registry follow a folder that was renamed.
//
// Safe to use from any thread: every public operation holds one lock for its
// whole run, file access included. Nothing here throws; failures are logged.
class ProjectLocations {
public:
    struct Location {
        QString id;
        // Standardized, symbolic links not resolved, letter case as registered.
        QString path;
        std::optional<QByteArray> bookmark;
        Date addedAt;
        std::optional<Date> removedAt;

        bool isActive() const { return !removedAt.has_value(); }

        static Location fromJson(const JsonObjectReader& reader);
        Json toJson() const;
        bool operator==(const Location&) const = default;
    };

    static inline const QString fileName = QStringLiteral("project-locations.json");

    // An absent file means "project-locations.json" in Vidiv::metaDirectory().
    explicit ProjectLocations(std::optional<QString> fileOverride = std::nullopt,
                              StateFile::OpenForReading open = &StateFile::openForReading);

    // The application-wide instance, made on first use.
    static std::shared_ptr<ProjectLocations> shared();
    // Replaces the shared instance; nullptr makes the next shared() start
    // afresh from the configured meta folder. For tests.
    static void setSharedForTesting(std::shared_ptr<ProjectLocations> instance);

    // Registers a folder, or re-activates its earlier record. The returned
    // record's id is the one to use; it differs from id when the folder was known.
    Location registerFolder(const QString& folderPath, const QString& id);
    void markRemoved(const QString& id);
    // The first record with the id, active or removed.
    std::optional<Location> location(const QString& id);
    // The id of the record for the same folder, active or removed.
    std::optional<QString> id(const QString& folderPath);
    std::vector<Location> activeLocations();
    // The active records after following their bookmarks to renamed folders.
    std::vector<Location> refreshedActiveLocations();
    std::vector<Location> allLocations();
    // True while the registry file is there but cannot be read: the registry
    // then reads as empty and nothing is written over the file.
    bool keepsUnreadFile();

    // How many path-to-key results are remembered; never more than 1001.
    qsizetype memoizedKeyCount();

private:
    std::optional<QString> filePath() const;
    // The guard of the registry file at the path, made anew when the path changes.
    StateFileGuard& fileGuard(const QString& path);
    std::vector<Location> load();
    void save(std::vector<Location> locations);
    QString locationKey(const QString& path);
    QHash<QString, QString> idsByKeyOf(const std::vector<Location>& locations);
    std::optional<qsizetype> indexOfFolder(const std::vector<Location>& locations, const QString& key);

    std::mutex m_lock;
    std::optional<QString> m_fileOverride;
    const StateFile::OpenForReading m_open;
    std::optional<std::vector<Location>> m_cached;
    std::optional<QHash<QString, QString>> m_idsByKey;
    QHash<QString, QString> m_keysByPath;
    // While the last read failed, the file is never written over and the
    // registry is read again on the next use.
    std::optional<StateFileGuard> m_file;
};

} // namespace duzudevi
