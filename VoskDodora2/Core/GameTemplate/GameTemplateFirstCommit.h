#pragma once

#include "Git/CommitIdentity.h"

#include <QString>
#include <QStringList>

namespace vosk::GameTemplateFirstCommit {

// Commits the files under the paths (the whole working tree when there are
// none) as the game's initial commit when the folder is a repository
// without one, as the identity; whether it did. Throws what the commit
// throws. Synchronous: on the repository's queue in the app, or at the
// launch before anything else runs git.
bool commitWhenMissing(const QString& repository, const duzudevi::CommitIdentity& identity,
                       const QStringList& paths = {});

} // namespace vosk::GameTemplateFirstCommit
