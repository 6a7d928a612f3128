/*
 * Changes a run configuration document in memory; reading, writing and locking are left to the
 * caller. The bool each change returns tells the caller whether there is anything to save.
 */
#include "Core/RunConfiguration/RunConfigurationDocument.h"

#include "Foundation/Paths.h"

#include <QUuid>

namespace vosk {

namespace {

QString prefixed(const QString& prefix, const QString& path)
{
    return prefix + u'/' + path;
}

} // namespace

QString RunConfigurationDocument::makeAssetNamespace(const QString& key, const QString& projectFolder)
{
    // For example, "Apps/My Game" gives "apps-my-game-" and eight digits. The key "." has no name
    // of its own, so the folder's last component stands in.
    const QString name = key == u"." ? duzudevi::Paths::lastComponent(projectFolder) : key;
    QString stem = name.toLower();
    stem.replace(u' ', u'-');
    stem.replace(u'/', u'-');
    // The first eight characters of a UUID without braces come before its first hyphen, so all are
    // hexadecimal digits.
    const QString random = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    return stem + u'-' + random;
}

bool RunConfigurationDocument::setRepoType(RepoType type, const QString& key, const QString& projectFolder)
{
    RepositoryRunConfiguration entry;
    if (const auto existing = repositories.find(key); existing != repositories.end())
        entry = existing->second;
    entry.type = type;
    if (type == RepoType::iOSApp && entry.assetNamespace.value_or(QString()).isEmpty())
        entry.assetNamespace = makeAssetNamespace(key, projectFolder);
    repositories[key] = entry;
    // The new entry takes the place of a raw one under this key, which keeps the two maps from
    // sharing it.
    unreadEntries.erase(key);
    return true;
}

bool RunConfigurationDocument::setLastBuild(const XcodeBuildArguments& arguments, const QString& key)
{
    const auto entry = repositories.find(key);
    if (entry == repositories.end())
        return false;
    entry->second.lastBuild = arguments;
    return true;
}

bool RunConfigurationDocument::moveRepository(const QString& oldKey, const QString& newKey, const QString& prefix)
{
    const auto entry = repositories.find(oldKey);
    if (entry == repositories.end()) {
        const auto unread = unreadEntries.find(oldKey);
        if (unread == unreadEntries.end())
            return false;
        // A raw entry moves untouched: it did not decode, so any paths inside it get no prefix.
        duzudevi::Json raw = std::move(unread->second);
        unreadEntries.erase(unread);
        unreadEntries[newKey] = std::move(raw);
        return true;
    }
    RepositoryRunConfiguration moved = std::move(entry->second);
    repositories.erase(entry);
    // With the prefix "App", a workspace "Demo.xcworkspace" becomes "App/Demo.xcworkspace"; an
    // unset path stays unset.
    if (moved.lastBuild) {
        if (moved.lastBuild->workspace)
            moved.lastBuild->workspace = prefixed(prefix, *moved.lastBuild->workspace);
        if (moved.lastBuild->project)
            moved.lastBuild->project = prefixed(prefix, *moved.lastBuild->project);
    }
    repositories[newKey] = std::move(moved);
    unreadEntries.erase(newKey);
    return true;
}

bool RunConfigurationDocument::removeRepository(const QString& key)
{
    const bool hadEntry = repositories.erase(key) > 0;
    const bool hadUnread = unreadEntries.erase(key) > 0;
    return hadEntry || hadUnread;
}

} // namespace vosk
