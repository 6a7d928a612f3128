#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vosk {

// One entry of a project folder's listing.
struct ProjectFileSystemItem {
    // The entry's place in the listed folder (a link's own place).
    QString url;
    // Where the entry is, every link resolved: what a page opens, and the
    // place the containment check passed for. Equal to url but for a link.
    QString target;
    bool isDirectory = false;
    // The size the file system reports for a file; absent for a folder.
    std::optional<qint64> byteCount;
    // For a folder that is a git working copy with a readable HEAD: its
    // branch, or the short commit of a detached HEAD.
    std::optional<QString> repositoryBranch;
    // The type recorded in the project's run configuration; only for a
    // repository folder listed directly under the project root.
    std::optional<RepoType> repoType;

    const QString& id() const { return url; }
    QString name() const;

    bool operator==(const ProjectFileSystemItem&) const = default;
};

inline size_t qHash(const ProjectFileSystemItem& item, size_t seed = 0)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.url);
    seed = combine(seed, item.target);
    seed = combine(seed, item.isDirectory);
    seed = combine(seed, item.byteCount.value_or(-1));
    seed = combine(seed, item.repositoryBranch.value_or(QString()));
    return combine(seed, item.repoType ? int(*item.repoType) : -1);
}

} // namespace vosk
