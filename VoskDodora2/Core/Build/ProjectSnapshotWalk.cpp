/*
 * Walks folders on disk and turns their regular files and accepted links into snapshot entries.
 * walkFolder decides per folder whether git's ignore rules apply, walkTreeBelow recurses, and both
 * hand what is not a directory to addEntry, which sorts links from files. Accepted items collect
 * in m_entries across calls until takeEntries moves them out. Full paths serve for reading the
 * disk, while entry paths are built alongside from the prefix.
 */
#include "Core/Build/ProjectSnapshotWalk.h"

#include "Configuration/Vidiv.h"
#include "Core/PublishFiles/PublishFileDigest.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerIgnoreCheck.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace vosk {

namespace {

// Matched at the top of a walked folder or repository, not at any depth: "build" is left out
// there, but a source folder such as "Sources/build" is kept.
const QSet<QString>& skippedFolderNames()
{
    static const QSet<QString> names = {
        QStringLiteral("build"),         QStringLiteral(".build"),
        QStringLiteral("DerivedData"),   QStringLiteral("Index.noindex"),
        QStringLiteral("ModuleCache.noindex"), QStringLiteral(".index-build"),
        QStringLiteral(".swiftpm"),      QStringLiteral("Pods"),
    };
    return names;
}

enum class ItemKind { directory, link, other };

struct ListedItem {
    QString name;
    ItemKind kind;
};

void logLeftOut(const QString& entryPath)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Unreadable file left out of the build"),
                                   {{QStringLiteral("action"), QStringLiteral("project_snapshot")},
                                    {QStringLiteral("path"), entryPath}});
}

std::optional<QString> utf8Name(const char* bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString name = decoder(QByteArrayView(bytes));
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// Does not follow links, so a link to a folder is reported as a link and not descended into, which
// also keeps link cycles from recursing forever. An item that cannot be examined counts as other
// and is dropped later, when addEntry's own lstat fails.
ItemKind kindOf(int folder, const char* name)
{
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return ItemKind::other;
    if (S_ISLNK(status.st_mode))
        return ItemKind::link;
    return S_ISDIR(status.st_mode) ? ItemKind::directory : ItemKind::other;
}

// Lets unique_ptr close the stream on each way out of the listing. It does not call the deleter
// for null, so a failed opendir needs no special case.
struct FolderCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// The folder's entries ("." and ".." aside), hidden ones included; a folder
// that cannot be listed is empty. A name that is not UTF-8 is logged under
// the entry path it would have had.
std::vector<ListedItem> listFolder(const QString& folder, const QString& entryPrefix)
{
    std::vector<ListedItem> items;
    const std::unique_ptr<DIR, FolderCloser> directory(::opendir(QFile::encodeName(folder).constData()));
    if (!directory)
        return items;
    // The descriptor belongs to the stream and must not be closed separately. It lets each item be
    // examined by its raw name relative to the open folder.
    const int descriptor = ::dirfd(directory.get());
    while (const dirent* entry = ::readdir(directory.get())) {
        const QByteArrayView raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const std::optional<QString> name = utf8Name(entry->d_name);
        if (!name) {
            // This decoding replaces the invalid bytes, so the text is good enough for the log but
            // could not be used to open the file.
            logLeftOut(entryPrefix + u'/' + QString::fromUtf8(raw));
            continue;
        }
        items.push_back({*name, kindOf(descriptor, entry->d_name)});
    }
    return items;
}

QString joined(const QString& prefix, const QString& name)
{
    // The empty case avoids a leading slash at the top of a tree, where the relative path is still
    // empty.
    return prefix.isEmpty() ? name : prefix + u'/' + name;
}

bool isNeverWalked(const QString& name)
{
    // Tested before the item's kind, so a ".git" that is a file, as in a submodule or linked
    // worktree, is left out like the folder.
    return name == u".git" || name == u".DS_Store";
}

bool isUserOrDebugFolder(const QString& name)
{
    return name == u"xcuserdata" || name.endsWith(u".dSYM");
}

// Build secrets and settings the build needs even when git ignores them.
bool isAlwaysSent(const QString& name)
{
    return name.endsWith(u".xcconfig") || name == u".env" || name.startsWith(u".env.");
}

} // namespace

ProjectSnapshotWalk::ProjectSnapshotWalk(QStringList walkFolders)
    : m_walkFolders(std::move(walkFolders))
{
}

void ProjectSnapshotWalk::walkFolder(const QString& folder, const QString& prefix)
{
    // A repository is walked whole under its own ignore rules. Otherwise the loop below handles
    // just the top level, where the build product names apply, and passes each remaining folder on
    // as a tree of its own.
    if (duzudevi::GitManager::isRepository(folder)) {
        walkRepository(folder, prefix);
        return;
    }
    for (const ListedItem& item : listFolder(folder, prefix)) {
        const QString path = duzudevi::Paths::appending(folder, item.name);
        const QString entryPath = prefix + u'/' + item.name;
        if (isNeverWalked(item.name))
            continue;
        if (item.kind != ItemKind::directory) {
            addEntry(path, entryPath);
            continue;
        }
        if (skippedFolderNames().contains(item.name) || isUserOrDebugFolder(item.name))
            continue;
        // A repository directly inside a plain folder still gets its ignore rules; one nested
        // deeper is walked as ordinary folders.
        if (duzudevi::GitManager::isRepository(path))
            walkRepository(path, entryPath);
        else if (item.name == u"Carthage")
            walkTree(path, entryPath, nullptr, {QStringLiteral("Build")});
        else
            walkTree(path, entryPath, nullptr, {});
    }
}

void ProjectSnapshotWalk::walkRepository(const QString& root, const QString& prefix)
{
    QSet<QString> excluded = skippedFolderNames();
    excluded.insert(QStringLiteral("Carthage/Build"));
    try {
        duzudevi::GitManager::withIgnoreCheck(root, [&, &excluded = excluded](const IgnoreTest& isIgnored) {
            walkTree(root, prefix, &isIgnored, excluded);
        });
        return;
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("Ignore rules unreadable; syncing the repository without them"),
                                       {{QStringLiteral("action"), QStringLiteral("project_snapshot")},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
    walkTree(root, prefix, nullptr, excluded);
}

void ProjectSnapshotWalk::walkTree(const QString& folder, const QString& prefix, const IgnoreTest* isIgnored,
                                   const QSet<QString>& excluded)
{
    walkTreeBelow(folder, QString(), prefix, isIgnored, excluded);
}

// The predicate and the excluded set see paths relative to the tree's top.
void ProjectSnapshotWalk::walkTreeBelow(const QString& folder, const QString& relative, const QString& prefix,
                                        const IgnoreTest* isIgnored, const QSet<QString>& excluded)
{
    for (const ListedItem& item : listFolder(folder, joined(prefix, relative))) {
        if (isNeverWalked(item.name))
            continue;
        const QString path = duzudevi::Paths::appending(folder, item.name);
        // With prefix "App", relative "Sources" and name "a.swift", the rules see
        // "Sources/a.swift" and the entry becomes "App/Sources/a.swift".
        const QString itemRelative = joined(relative, item.name);
        if (item.kind != ItemKind::directory) {
            // The exemption works per file: it overrides the ignore rule for the file's own path,
            // but an ignored folder is not entered, so files inside it are not considered. A null
            // predicate means that nothing is ignored.
            if (!isAlwaysSent(item.name) && isIgnored && (*isIgnored)(itemRelative, false))
                continue;
            addEntry(path, joined(prefix, itemRelative));
            continue;
        }
        // The excluded set is compared with the whole relative path, the user and debug names with
        // the last component at any depth. The flag marks the path as a folder, which git patterns
        // ending in a slash require.
        if (excluded.contains(itemRelative) || isUserOrDebugFolder(item.name)
            || (isIgnored && (*isIgnored)(itemRelative, true)))
            continue;
        walkTreeBelow(path, itemRelative, prefix, isIgnored, excluded);
    }
}

void ProjectSnapshotWalk::addEntry(const QString& item, const QString& entryPath)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(item).constData(), &status) != 0)
        return;
    if (S_ISLNK(status.st_mode))
        addLink(item, entryPath);
    else
        addFile(item, entryPath);
}

void ProjectSnapshotWalk::addLink(const QString& item, const QString& entryPath)
{
    std::array<char, 4096> buffer {};
    const ssize_t length = ::readlink(QFile::encodeName(item).constData(), buffer.data(), buffer.size());
    // readlink cuts a long target without reporting it, so a completely filled buffer may hold a
    // shortened one and is rejected.
    if (length <= 0 || size_t(length) >= buffer.size())
        return;
    // readlink adds no terminator. The temporary byte array supplies the one utf8Name relies on
    // and lives until the call returns.
    const std::optional<QString> stored = utf8Name(QByteArray(buffer.data(), int(length)).constData());
    if (!stored || stored->startsWith(u'/'))
        return;
    // A relative target counts from the folder holding the link: "../Kit/a.h" stored in
    // "/w/App/Link" means "/w/Kit/a.h". This path is just for the check; the entry keeps the
    // stored text.
    const QString resolvedTarget = duzudevi::Paths::standardized(duzudevi::Paths::parent(item) + u'/' + *stored);
    if (!pointsIntoWalkFolders(resolvedTarget))
        return;
    m_entries.push_back({entryPath, 0, QString(), 420, *stored});
}

void ProjectSnapshotWalk::addFile(const QString& item, const QString& entryPath)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(item);
    std::optional<QString> digest;
    // The type is checked before hashing, so pipes, sockets and devices are not opened. The digest
    // is set only after a successful lstat, so the status read for mode and size below is filled
    // in.
    if (::lstat(native.constData(), &status) == 0 && S_ISREG(status.st_mode))
        digest = PublishFileDigest::sha256Hex(item);
    if (!digest) {
        // A file deleted during the walk is dropped quietly; one that is still there is logged.
        if (duzudevi::Paths::existsWithoutFollowing(item))
            logLeftOut(entryPath);
        return;
    }
    // Reduces the permissions to two values: 0744 gives 493 and 0640 gives 420, so other
    // permission differences do not reach the fingerprint.
    const int64_t mode = (status.st_mode & 0111) != 0 ? 493 : 420;
    m_entries.push_back({entryPath, int64_t(status.st_size), *digest, mode, std::nullopt});
}

bool ProjectSnapshotWalk::pointsIntoWalkFolders(const QString& resolvedTarget) const
{
    for (const QString& folder : m_walkFolders)
        if (resolvedTarget.startsWith(folder + u'/'))
            return true;
    return false;
}

} // namespace vosk
