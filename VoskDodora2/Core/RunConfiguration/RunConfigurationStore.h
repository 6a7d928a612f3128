#pragma once

#include "Core/RunConfiguration/RepositoryRunConfiguration.h"
#include "Core/RunConfiguration/RunConfigurationDocument.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace vosk {

// Owns each project's "run-config.json" in its state folder: the type of
// every repository, iOS asset namespaces and last builds. Process-wide and
// callable from any thread: reads go through a cache checked against the
// file's stamp, every read-modify-write runs under one lock, entries that do
// not decode are kept and written back, and a damaged file is set aside
// rather than overwritten. After every saved change the application hub
// emits runConfigurationStoreDidChange, on the caller's thread.
namespace RunConfigurationStore {

inline const QString fileName = QStringLiteral("run-config.json");

// The file's path: the project's state folder with "run-config.json".
QString filePath(const QString& projectFolder);

// Empty for a missing or unreadable file; creates nothing, but sets a
// damaged file aside.
RunConfiguration load(const QString& projectFolder);
std::optional<RepositoryRunConfiguration> configuration(const QString& key, const QString& projectFolder);
QMap<QString, RepoType> repoTypes(const QString& projectFolder);

// Runs the change on the project's document under the store's lock and
// writes the file when it answers yes. The change must not call the store.
// Throws when the folder cannot be made or the file cannot be written
// (RunConfigurationError::unreadable when a file that cannot be read
// cannot be set aside either).
void update(const QString& projectFolder, const std::function<bool(RunConfigurationDocument&)>& change);

void setRepoType(RepoType type, const QString& key, const QString& projectFolder);
// Writes only when the key has an entry.
void updateRepository(const QString& key, const XcodeBuildArguments& arguments, const QString& projectFolder);
void removeRepository(const QString& key, const QString& projectFolder);

} // namespace RunConfigurationStore

} // namespace vosk
