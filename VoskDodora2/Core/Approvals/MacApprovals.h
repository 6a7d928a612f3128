#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"

#include <QList>
#include <QString>

#include <optional>

// Whether a chat may do something without asking the person, and the
// person's standing "Always Allowed" grants. No state of its own: grants live
// in "always-allowed.json" (one in each project's state folder, one directly
// in the project-metadata root for chats outside projects) and a chat's own
// approvals in its "integration-approvals.json". Main thread only.
namespace vosk::MacApprovals {

// True when one of the chat's own approvals, or a standing grant of its
// project (or of chats outside projects), covers the grant.
bool isAllowed(const Grant& grant, const QString& chatID);
// Adds the grant to the standing grants of the chat's project, or of chats
// outside projects, unless an equal one is there already (then nothing is
// written or announced). Callers pass canonical paths for folders.
void allowAlways(const Grant& grant, const QString& chatID);

// The standing grants of a project folder, or of chats outside projects
// with none: network first, then folders, commands and run commands in file
// order. A
// missing, unreadable or undecodable file has none.
QList<Grant> load(const std::optional<QString>& projectFolder);
// Writes the grants and announces "MacApprovals.didChange", also when the
// write failed (logged). Without a file location nothing happens at all.
void save(const QList<Grant>& grants, const std::optional<QString>& projectFolder);
// Saves all grants but those equal to the given one; saves even when none was.
void remove(const Grant& grant, const std::optional<QString>& projectFolder);
// Where the grants of a project folder, or of chats outside projects, lie;
// none before the project-metadata root is configured.
std::optional<QString> fileURL(const std::optional<QString>& projectFolder);

// The path folders are compared by: standardized, symbolic links resolved
// through the deepest existing ancestor, the missing tail kept as written.
QString canonicalPath(const QString& path);
// Whether a folder grant covers the asked path: the same folder or one
// inside it, both made canonical. "/a/CodeOld" is not inside "/a/Code".
bool covers(const QString& grantedFolder, const QString& askedPath);

} // namespace vosk::MacApprovals
