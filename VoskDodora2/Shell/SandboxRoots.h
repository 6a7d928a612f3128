#pragma once

#include <QStringList>

namespace vosk::ShellSessions {

// "/tmp", then $TMPDIR when set (unresolved).
QStringList temporaryRoots();

// The chat's folders followed by the temporary roots, each resolved to its
// canonical path; missing folders and repeats are dropped, so the first
// occurrence keeps its place.
QStringList writableRoots(const QStringList& chatFolders);

// The canonical path, or an empty string when it cannot be resolved.
QString canonicalPath(const QString& path);

// True when `path` is `folder` or lies below it (both canonical).
bool isAtOrBelow(const QString& path, const QString& folder);

} // namespace vosk::ShellSessions
