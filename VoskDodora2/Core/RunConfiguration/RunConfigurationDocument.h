#pragma once

#include "Json/Json.h"
#include "Core/RunConfiguration/RepositoryRunConfiguration.h"

#include <QString>
#include <map>

namespace vosk {

// One read of a project's "run-config.json" and what a change works on.
// Entries that do not decode, and top-level members other than
// "repositories", are held as they were read and written back unchanged.
struct RunConfigurationDocument {
    std::map<QString, RepositoryRunConfiguration> repositories;
    // Never shares a key with repositories.
    std::map<QString, duzudevi::Json> unreadEntries;
    std::map<QString, duzudevi::Json> otherMembers;

    // Each change answers whether it changed the document.
    // Tagging an iOS app without a namespace makes one; an existing namespace
    // and last build are kept whatever the new type. Always answers yes.
    bool setRepoType(RepoType type, const QString& key, const QString& projectFolder);
    // No for a key without an entry.
    bool setLastBuild(const XcodeBuildArguments& arguments, const QString& key);
    // For a project that becomes a folder holding its repository: the entry
    // (or the unread entry) moves to the new key, and its last build's
    // workspace and project get the prefix.
    bool moveRepository(const QString& oldKey, const QString& newKey, const QString& prefix);
    bool removeRepository(const QString& key);

    // The asset namespace of a repository first tagged as an iOS app: the key
    // (or the project folder's name for "."), lower-cased, spaces and "/" as
    // "-", then "-" and eight random hexadecimal digits.
    static QString makeAssetNamespace(const QString& key, const QString& projectFolder);

    bool operator==(const RunConfigurationDocument&) const = default;
};

} // namespace vosk
