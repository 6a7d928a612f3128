#pragma once

#include "Core/PublishFiles/PublishFile.h"
#include "Git/LibGit2Repository.h"

#include <QString>

#include <optional>
#include <vector>

// The blocking work of PublishFile::collect: the folder walk, the files it
// leaves out and the entry-page test. Any thread; nothing is shared between
// calls.
namespace vosk::PublishFileWalk {

using IgnoreTest = duzudevi::LibGit2Repository::IgnoreTest;

// PublishFile::collect on the calling thread.
std::vector<PublishFile> collectNow(const QString& folder, std::optional<bool> isContainer);

// The files below the root, read and hashed, sorted by path. Symbolic links
// are never followed; skipped, secret and ignored folders are not entered.
// The first limit passed ends the walk. A folder that cannot be listed
// fails as unreadable; a root that does not exist has no files. Throws
// PublishFilesError.
std::vector<PublishFile> walk(const QString& root, const IgnoreTest* isIgnored);

// Whether a folder of the name is left out with everything below it: the
// skipped folders and every hidden folder but ".well-known" (SiteEntryName).
bool isLeftOutFolder(const QString& name);
// Whether a file of the name is left out, at any depth: every hidden file
// (".env", ".npmrc", ".htpasswd", ".git" of a linked worktree, which names a
// folder of this computer) and the secrets named otherwise (private keys,
// Terraform state).
bool isLeftOutFile(const QString& name);

// Ascending order of the paths' Unicode scalar values once canonically
// composed (for ASCII, byte order: "B.js" < "a.js" < "a/b.js").
void sortByPath(std::vector<PublishFile>& files);

} // namespace vosk::PublishFileWalk
