#pragma once

#include "Core/Shell/ResolvedRoots.h"
#include "Storage/FolderResolution.h"
#include "Foundation/FileDescriptor.h"

#include <QStringList>
#include <vector>

namespace vosk::ShellSessions {

// "/tmp", then $TMPDIR when set (unresolved).
QStringList temporaryRoots();

// A folder the sandbox binds writable: the descriptor that was checked,
// opened without following a link, so that what is bound is what was checked.
struct WritableRoot {
    QString path; // canonical
    duzudevi::FileDescriptor folder; // O_PATH
    bool isChatFolder = false; // the chat's folder rather than a temporary one
};

struct WritableRoots {
    std::vector<WritableRoot> roots;
    QString refusal; // the reason the command must not run, when not empty
};

// The chat's folders followed by the temporary roots, each held to its
// record: a chat folder's in `records`, made when it became the chat's, any
// other's in `resolved` (see ResolvedRoots). Missing folders and repeats are
// dropped, so the first occurrence keeps its place. A root that now resolves
// elsewhere or through a link refuses the command. A root that must never be
// writable ("/", the home folder or a folder holding it, one of `appFolders`,
// a path through a protected name) stays read-only.
WritableRoots writableRoots(const QStringList& chatFolders, const std::vector<duzudevi::FolderResolution>& records,
                            const QStringList& appFolders, ResolvedRoots& resolved);

// The canonical path, or an empty string when it cannot be resolved.
QString canonicalPath(const QString& path);

// True when `path` is `folder` or lies below it (both canonical).
bool isAtOrBelow(const QString& path, const QString& folder);

// The folder at a canonical path, opened as O_PATH without following any
// link on the way; invalid when a component is a link or is missing.
duzudevi::FileDescriptor openFolderWithoutLinks(const QString& canonicalFolder);
// Why a folder that openFolderWithoutLinks could not open refuses the command.
QString throughALinkReason(const QString& canonicalFolder);

} // namespace vosk::ShellSessions
