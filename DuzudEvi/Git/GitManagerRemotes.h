#pragma once

#include "Git/GitRemoteValues.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

// The git operations on a repository's configured remotes. Each is one turn on
// the repository's queue without a project claim and throws
// GitError::notARepository for a folder without ".git" before libgit2 is
// touched, or what its libgit2 work throws (its refusals as GitError).
namespace duzudevi::GitManager {

// Sorted by name, addresses as configured.
QCoro::Task<std::vector<GitRemote>> remotes(QString repository);

// A local address (a path or file://) is taken only inside one of the
// writable folders: the folders the caller may write.
QCoro::Task<void> addRemote(QString repository, QString name, QString url, QStringList writableFolders);

QCoro::Task<void> removeRemote(QString repository, QString name);

// A local address is taken only inside one of the writable folders.
QCoro::Task<void> setRemoteURL(QString repository, QString name, QString url, QStringList writableFolders);

} // namespace duzudevi::GitManager
