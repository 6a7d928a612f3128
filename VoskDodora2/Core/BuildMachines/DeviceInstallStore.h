#pragma once

#include "Core/BuildMachines/DeviceInstallEntry.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/ProjectStateFile.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// Which server projects the device installs of each repository use, kept in
// "device-install-projects.json" in the state folder of the project that
// holds the repositories. Every call reads the file anew. Any thread.
namespace vosk::DeviceInstallStore {

inline const ProjectStateFile stateFile{QStringLiteral("device-install-projects.json")};

// The whole file: each repository's entries by its key in the project ("."
// for the project folder itself), in the order they were saved.
struct State {
    std::map<QString, std::vector<DeviceInstallEntry>> repositories;

    bool operator==(const State&) const = default;
};

// A missing file reads as no repositories. Throws FileSystemError when the
// file cannot be read and JsonDecodeError when it does not decode (also when
// "repositories" is missing). The caller holds the lock.
State read(const QString& projectFolder);

// Makes the state folder when missing and replaces the file atomically,
// pretty-printed with sorted keys. Throws. The caller holds the lock.
void write(const State& state, const QString& projectFolder);

// The server project the repository's installs of that account and
// identity use, or none. Takes the lock; throws as read does.
std::optional<QString> projectID(const QString& accountID, const QString& identity, const ScopedRepository& repository);
// Keeps the server project for that account and identity, at the end of
// the repository's list. Takes the lock; throws as read and write do.
void save(const QString& projectID, const QString& accountID, const QString& identity,
          const ScopedRepository& repository);

// Moves one repository's entries to another key, replacing what that key
// held; writes nothing when the "from" key has none. Takes the lock. Throws
// as read and write do, leaving the file as it was.
void moveRepository(const QString& fromKey, const QString& toKey, const QString& projectFolder);

} // namespace vosk::DeviceInstallStore
