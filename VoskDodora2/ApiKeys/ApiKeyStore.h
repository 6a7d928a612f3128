#pragma once

#include "ApiKeys/ApiKeyEntry.h"

#include <QString>
#include <mutex>
#include <vector>

// The API key registrations of each project's repositories, kept in
// "api-keys.json" in the state folder of the project that owns them: for each
// repository key ("." for the project folder itself), the keys its code reads.
// Every call reads the file anew; nothing is cached. Any thread.
namespace vosk::ApiKeyStore {

inline const QString fileName = QStringLiteral("api-keys.json");

// The one lock around every read-modify-write of any project's file; not
// re-entrant, so code holding it never calls registrations or moveRegistrations.
std::mutex& lock();

// The file's path in the project folder's state folder.
QString filePath(const QString& projectFolder);

// The list stored under the repository key, in stored order; a missing,
// unreadable or undecodable file reads as no registrations. Takes the lock.
std::vector<ApiKeyEntry> registrations(const QString& projectFolder, const QString& repositoryKey);

// Adds the entry, or updates in place the first one with the same key name
// (keeping its id). The caller holds the lock and announces the change after
// success. A file that does not decode is set aside first; one that cannot be
// read is never written over. Throws UserFacingError or FileSystemError.
// ("register" itself is a word C++ keeps.)
void registerEntry(const QString& projectFolder, const QString& repositoryKey, const ApiKeyEntry& entry);

// Moves one repository's list to another key, replacing what that key held,
// then announces the change. Nothing is written or announced when the "from"
// key holds nothing. Takes the lock itself. Throws as registerEntry does.
void moveRegistrations(const QString& fromKey, const QString& toKey, const QString& projectFolder);

// Announces "ApiKeyStoreDidChange" for the project folder on the main thread, later. Any thread.
void announceChange(const QString& projectFolder);

} // namespace vosk::ApiKeyStore
