#pragma once

#include "Git/GitChangeKind.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {

// One changed file of a status; paths are relative to the working folder.
struct GitFileChange {
    GitChangeKind kind = GitChangeKind::modified;
    // The new path for a rename.
    QString path;
    // Only for a rename: the path before it.
    std::optional<QString> oldPath;

    bool operator==(const GitFileChange&) const = default;
};

// The state of a repository's working folder, as `git status` reports it.
struct GitStatus {
    // Where HEAD points.
    struct Head {
        enum class Kind { branch, unborn, detached };

        Kind kind = Kind::branch;
        // The branch's short name; for a detached HEAD the commit's 7-digit
        // short id, or "HEAD" when HEAD has no direct target.
        QString name;

        static Head branch(QString name) { return {Kind::branch, std::move(name)}; }
        static Head unborn(QString name) { return {Kind::unborn, std::move(name)}; }
        static Head detached(QString text) { return {Kind::detached, std::move(text)}; }

        bool operator==(const Head&) const = default;
    };

    Head head;
    // Short name of the current branch's upstream ("origin/main").
    std::optional<QString> upstream;
    // Commits only on the current branch, and only on its upstream; 0 without one.
    qint64 ahead = 0;
    qint64 behind = 0;
    // An operation left half done: "merge", "rebase", "cherry-pick"...
    std::optional<QString> unfinishedOperation;
    // HEAD against the index.
    std::vector<GitFileChange> staged;
    // The index against the working folder.
    std::vector<GitFileChange> unstaged;
    QStringList untracked;
    QStringList conflicted;

    // The upstream distance and an unfinished operation do not count.
    bool isClean() const { return staged.empty() && unstaged.empty() && untracked.isEmpty() && conflicted.isEmpty(); }
};

} // namespace duzudevi
