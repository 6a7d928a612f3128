/*
 * Collects the paths of git's index, HEAD and branch locks relative to the repository, then has
 * each removed beneath it.
 */
#include "Core/StepJournals/GitCommitLocks.h"

#include "Foundation/Paths.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QStringList>

namespace vosk {

void removeKilledCommitLocks(const QString& repository)
{
    const QString git = QStringLiteral(".git");
    QStringList locks{git + QStringLiteral("/index.lock"), git + QStringLiteral("/HEAD.lock")};
    const QString branches = duzudevi::Paths::appending(repository, git + QStringLiteral("/refs/heads"));
    // Listed by full path, removed by relative one: main.lock becomes .git/refs/heads/main.lock.
    // Without that folder the two fixed locks remain.
    for (const QString& branch : QDir(branches).entryList({QStringLiteral("*.lock")}, QDir::Files))
        locks.append(git + QStringLiteral("/refs/heads/") + branch);
    for (const QString& lock : locks)
        duzudevi::RepositoryFileWrites::removeFile(repository, lock);
}

} // namespace vosk
