#pragma once

#include "Core/Publishing/PublishPreview.h"
#include "Core/Publishing/SiteTakedown.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// The link of the repository's live site for the account, or none. Takes the
// lock.
std::optional<QString> link(const ScopedRepository& repository, const QString& accountID);
// The last preview built from the repository for the account, or none. Takes
// the lock.
std::optional<PublishPreview> preview(const ScopedRepository& repository, const QString& accountID);

// Store the value for the repository and account, replacing an earlier one.
// Take the lock; throw what update throws.
void setLink(const QString& link, const ScopedRepository& repository, const QString& accountID);
void setPreview(const PublishPreview& preview, const ScopedRepository& repository, const QString& accountID);

// Forgets the repository's link and preview for the account and keeps its
// server project id. Inner maps that become empty stay; none is created.
// Takes the lock; throws what update throws.
void clearPublication(const ScopedRepository& repository, const QString& accountID);

// Every (account id, server project id) stored for any repository of the
// project, sorted by account id, then by server project id; a pair stored
// for two repositories comes twice. Takes the lock.
QList<SiteTakedown> projectIDs(const QString& projectFolder);

// For each of the server projects, the names of the local projects that
// publish a repository to it for the account, sorted (duplicates stay); a
// server project that no local project publishes to maps to an empty list.
// One scan of the project-metadata root reads each project's file once for
// the whole list, so a listing of many sites asks once. Without a configured
// root every list is empty. With projects anywhere a project is named by its
// folder and left out once removed. Takes the lock for the scan.
std::map<QString, QStringList> localProjectsByServerProject(const QStringList& serverProjectIDs,
                                                            const QString& accountID);
// The same for one server project.
QStringList localProjects(const QString& serverProjectID, const QString& accountID);

} // namespace vosk::PublishProjectStore
