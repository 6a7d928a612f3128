#pragma once

#include "Core/Build/ProjectSnapshotEntry.h"
#include "Git/LibGit2Repository.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vosk {

// Collects the entries of a snapshot's folders: a git repository under its
// ignore rules with build products left out at its top, a plain folder
// whole (build products and user data aside), links only when they stay
// inside the folders. Names that are not UTF-8 are left out (logged), since
// no entry path could name them.
class ProjectSnapshotWalk {
public:
    // The folders (links resolved) that a link must point into.
    explicit ProjectSnapshotWalk(QStringList walkFolders);

    // One layout folder (or a repository met directly inside one), its
    // entries under the prefix.
    void walkFolder(const QString& folder, const QString& prefix);
    std::vector<ProjectSnapshotEntry> takeEntries() { return std::move(m_entries); }

private:
    using IgnoreTest = duzudevi::LibGit2Repository::IgnoreTest;

    void walkRepository(const QString& root, const QString& prefix);
    void walkTree(const QString& folder, const QString& prefix, const IgnoreTest* isIgnored,
                  const QSet<QString>& excluded);
    void walkTreeBelow(const QString& folder, const QString& relative, const QString& prefix,
                       const IgnoreTest* isIgnored, const QSet<QString>& excluded);
    void addEntry(const QString& item, const QString& entryPath);
    void addLink(const QString& item, const QString& entryPath);
    void addFile(const QString& item, const QString& entryPath);
    bool pointsIntoWalkFolders(const QString& resolvedTarget) const;

    QStringList m_walkFolders;
    std::vector<ProjectSnapshotEntry> m_entries;
};

} // namespace vosk
