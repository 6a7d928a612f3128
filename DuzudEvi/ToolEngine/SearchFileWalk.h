#pragma once

#include "ToolEngine/SearchFoldersAhead.h"
#include "ToolEngine/SearchRegex.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace duzudevi {

// Finds the files a search reads, depth first in the order the file system
// lists them: hidden items included, symbolic links never followed, folders
// with an excluded name not entered, only regular files whose name passes
// the name filter handed on. The walk goes on a piece at a time, so that
// whichever searching thread is free goes on with it; one thread at a time.
class SearchFileWalk {
public:
    // Takes one file's path; false ends the walk.
    using Found = std::function<bool(std::string path)>;

    // The name filter may take at most nameTimeLimit on one name.
    SearchFileWalk(const QSet<QString>& excludedFolderNames, const std::optional<SearchRegex>& nameFilter,
                   std::chrono::milliseconds nameTimeLimit);

    // Sets out to walk the roots one after another. A root that is a regular
    // file is a walk of that one file.
    void start(const QStringList& roots);
    // Goes on with the walk through a few items at most, handing found the
    // files among them; false once the walk is over.
    bool step(const Found& found);
    // The whole walk of one root at once; false when it cannot be listed at all.
    bool walk(const QString& root, const Found& found);

    // How many roots could not be listed at all.
    qsizetype unlistedRootCount() const { return m_unlistedRootCount; }
    // Whether the walk ended early: found asked it to, or the name filter gave up.
    bool wasEnded() const { return m_ended; }
    // The file name on which the name filter ran out of time or failed, which ends the walk.
    const std::optional<QString>& unfilteredName() const { return m_unfilteredName; }
    // Lists one of the folders the walk is about to enter; false when none
    // is wanted now. Any thread may call it, while the walk goes on.
    bool listAhead() { return m_foldersAhead.listOne(); }

private:
    struct Folder {
        std::string path;
        std::vector<SearchFolderListing::Entry> entries;
        size_t next = 0;
    };

    bool isWanted(const std::string& name);
    bool isEntered(const SearchFolderListing::Entry& entry) const;
    void startRoot(const std::string& rootPath, const Found& found);
    void enter(std::string path, SearchFolderListing listing);
    bool walkFolder(Folder& folder, const Found& found);

    std::unordered_set<std::string> m_excludedFolderNames;
    std::optional<SearchRegex::Matcher> m_nameMatcher;
    std::chrono::milliseconds m_nameTimeLimit;
    std::optional<QString> m_unfilteredName;
    bool m_ended = false;
    std::vector<std::string> m_roots;
    size_t m_nextRoot = 0;
    qsizetype m_unlistedRootCount = 0;
    // The folders entered and not yet done, the innermost last.
    std::vector<Folder> m_pending;
    SearchFoldersAhead m_foldersAhead;
};

} // namespace duzudevi
