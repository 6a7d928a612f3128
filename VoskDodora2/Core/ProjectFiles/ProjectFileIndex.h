#pragma once

#include "Core/ProjectFiles/ProjectFileSearchResult.h"
#include "Foundation/CancellationToken.h"

#include <QString>

#include <vector>

namespace vosk {

// The search index of a folder tree: every folder and regular file below
// the root, hidden ones included, at any depth. Folders of the excluded names
// (".git", "node_modules", ...) are pruned with everything below them, at
// every depth. Links are not entries and are not followed: what a link inside
// the tree leads to is found at its own place, and nothing outside is walked.
// A folder that cannot be read is skipped; a root that cannot be read gives
// an empty index. Sorted: folders first, then by name (FileNameOrder), then
// by relative path. Blocking (for a worker thread); throws
// duzudevi::CancelledError once the token is cancelled.
struct ProjectFileIndex {
    static std::vector<ProjectFileSearchResult> build(const QString& rootURL,
                                                      const duzudevi::CancellationToken& cancellation = {});
};

} // namespace vosk
