#pragma once

#include "Core/Publishing/PublishPreview.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

// What each repository of a project publishes to, per backend account: its
// server project id, its live site's link and its last preview, kept in
// "publish-projects.json" in the project's state folder. Every call reads
// the file anew. Any thread.
namespace vosk::PublishProjectStore {

inline const QString fileName = QStringLiteral("publish-projects.json");

// The whole file. Each member maps a repository key ("." for the project
// folder itself) to its values by account id.
struct State {
    std::map<QString, std::map<QString, QString>> repositories;
    std::map<QString, std::map<QString, QString>> links;
    std::map<QString, std::map<QString, PublishPreview>> previews;

    // Whether any member has an entry under the repository key.
    bool holds(const QString& repositoryKey) const;
    // In each member that has the "from" key, moves its map to the "to" key,
    // replacing what that key held there.
    void moveRepository(const QString& fromKey, const QString& toKey);

    bool operator==(const State&) const = default;
};

// The one lock around every read and read-modify-write of any project's
// file; not re-entrant.
std::mutex& lock();

// The file's path in the project folder's state folder.
QString filePath(const QString& projectFolder);

// A file that is missing, cannot be read or is not of the file's form as a
// whole reads as the empty state. The caller holds the lock.
State read(const QString& projectFolder);

// Reads the state, applies the edit and writes the file: pretty, every
// object's members sorted, all three members always present, replaced
// atomically. Content that did not decode is set aside first; a file that
// could not be read is never written over. Throws FileSystemError or
// UserFacingError. The caller holds the lock.
void update(const QString& projectFolder, const std::function<void(State&)>& edit);

// The server project id stored for the repository and account, or none.
// Takes the lock.
std::optional<QString> projectID(const ScopedRepository& repository, const QString& accountID);

// Stores the server project id for the repository and account. Takes the
// lock; throws what update throws.
void setProjectID(const QString& id, const ScopedRepository& repository, const QString& accountID);

} // namespace vosk::PublishProjectStore
