#pragma once

#include "ToolEngine/SearchRegex.h"

#include <QSet>
#include <QString>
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
// the name filter handed on.
class SearchFileWalk {
public:
    // Takes one file's path; false ends the walk.
    using Found = std::function<bool(std::string path)>;

    // The name filter may take at most nameTimeLimit on one name.
    SearchFileWalk(const QSet<QString>& excludedFolderNames, const std::optional<SearchRegex>& nameFilter,
                   std::chrono::milliseconds nameTimeLimit);

    // False when the root cannot be listed at all. A root that is a regular
    // file is a walk of that one file.
    bool walk(const QString& root, const Found& found);
    // Whether the walk ended early: found asked it to, or the name filter gave up.
    bool wasEnded() const { return m_ended; }
    // The file name on which the name filter ran out of time or failed, which ends the walk.
    const std::optional<QString>& unfilteredName() const { return m_unfilteredName; }

private:
    struct Folder;

    bool isWanted(const std::string& name);
    bool walkFolder(Folder& folder, std::vector<Folder>& pending, const Found& found);

    std::unordered_set<std::string> m_excludedFolderNames;
    std::optional<SearchRegex::Matcher> m_nameMatcher;
    std::chrono::milliseconds m_nameTimeLimit;
    std::optional<QString> m_unfilteredName;
    bool m_ended = false;
};

} // namespace duzudevi
