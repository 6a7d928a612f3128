#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class QLockFile;

// A project's integration switches: "integrations.json" in the project's
// state folder, {"off": [integration ids]}, names the integrations switched
// off for that project; every other integration that is on is on in it.
namespace duzudevi::ProjectIntegrationSwitches {

inline const QString fileName = QStringLiteral("integrations.json");
// Beside the file: the lock every reader and writer of it takes.
inline const QString lockFileName = QStringLiteral("integrations.json.lock");

// The switches file in a project's state folder.
QString filePath(const QString& stateFolder);

// The switches' lock for one state folder, held while it lives: one lock
// for the whole process, then the lock file beside the switches file for
// other processes. A writer takes it around its read, change and atomic
// write, so no change of another writer is lost. Not recursive.
class Lock {
public:
    explicit Lock(const QString& stateFolder);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Whether the lock file is ours. Not when the state folder is missing
    // (then so is the file) or another process kept the lock too long.
    bool holdsFile() const;

private:
    std::unique_lock<std::mutex> m_processLock;
    std::unique_ptr<QLockFile> m_file;
};

// The ids switched off in the state folder's switches file, read by a
// caller that holds the lock. A missing, unreadable or undecodable file
// gives none, silently.
QSet<QString> readOff(const QString& stateFolder);

// The ids switched off for the project whose folder is given, read under
// the process lock alone (the file is only ever replaced whole); none
// without a project folder. The state folders lie under the
// given meta folder, or the configured one without.
QSet<QString> offIDs(const std::optional<QString>& projectFolder,
                     const std::optional<QString>& metaFolder = std::nullopt);

enum class Switch { on, off };

// Switches one integration on or off in the state folder's switches file,
// for a caller that holds the lock. Ids not among knownIDs are dropped; the
// file is deleted once nothing is off, else written atomically with the ids
// ascending. Throws FileSystemError.
void set(const QString& stateFolder, const QSet<QString>& knownIDs, Switch wanted, const QString& integrationID);

} // namespace duzudevi::ProjectIntegrationSwitches
