#include "ToolEngine/SearchFileWalk.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace duzudevi {

namespace {

enum class SearchEntryKind { folder, file, other };

struct SearchEntry {
    std::string name;
    SearchEntryKind kind;
};

SearchEntryKind searchEntryKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return SearchEntryKind::folder;
    if (S_ISREG(mode))
        return SearchEntryKind::file;
    return SearchEntryKind::other;
}

// The listing's own type when it gives one, else the item's own status
// (links not followed); nothing when that cannot be read.
std::optional<SearchEntryKind> searchEntryKind(DIR* folder, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_DIR:
        return SearchEntryKind::folder;
    case DT_REG:
        return SearchEntryKind::file;
    case DT_UNKNOWN:
        break;
    default:
        return SearchEntryKind::other;
    }
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return searchEntryKind(status.st_mode);
}

// The folder's items in listing order, read at once so that no folder stays
// open while the walk is below it; nothing when it cannot be opened.
std::optional<std::vector<SearchEntry>> listSearchFolder(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return std::nullopt;
    std::vector<SearchEntry> entries;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (const std::optional<SearchEntryKind> kind = searchEntryKind(folder, *entry))
            entries.push_back({std::string(name), *kind});
    }
    ::closedir(folder);
    return entries;
}

} // namespace

struct SearchFileWalk::Folder {
    std::string path;
    std::vector<SearchEntry> entries;
    size_t next = 0;
};

SearchFileWalk::SearchFileWalk(const QSet<QString>& excludedFolderNames, const std::optional<SearchRegex>& nameFilter,
                               std::chrono::milliseconds nameTimeLimit)
    : m_nameTimeLimit(nameTimeLimit)
{
    for (const QString& name : excludedFolderNames)
        m_excludedFolderNames.insert(QFile::encodeName(name).toStdString());
    if (nameFilter)
        m_nameMatcher.emplace(*nameFilter);
}

bool SearchFileWalk::isWanted(const std::string& name)
{
    if (!m_nameMatcher)
        return true;
    const QString shownName = QFile::decodeName(QByteArray::fromStdString(name));
    m_nameMatcher->limit(SearchRegex::Matcher::Clock::now() + m_nameTimeLimit, nullptr);
    m_nameMatcher->setText(shownName);
    switch (m_nameMatcher->findIn(0, shownName.size())) {
    case SearchRegex::Matcher::Outcome::match:
        return true;
    case SearchRegex::Matcher::Outcome::noMatch:
        return false;
    case SearchRegex::Matcher::Outcome::stopped:
    case SearchRegex::Matcher::Outcome::failed:
        break;
    }
    m_unfilteredName = shownName;
    m_ended = true;
    return false;
}

bool SearchFileWalk::walk(const QString& root, const Found& found)
{
    const std::string rootPath = QFile::encodeName(root).toStdString();
    struct stat status {};
    if (::stat(rootPath.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        const size_t slash = rootPath.rfind('/');
        if (isWanted(slash == std::string::npos ? rootPath : rootPath.substr(slash + 1)) && !found(rootPath))
            m_ended = true;
        return true;
    }
    std::optional<std::vector<SearchEntry>> rootEntries = listSearchFolder(rootPath);
    if (!rootEntries)
        return false;

    std::vector<Folder> pending;
    pending.push_back({rootPath, std::move(*rootEntries)});
    while (!pending.empty() && !m_ended) {
        if (!walkFolder(pending.back(), pending, found))
            pending.pop_back();
    }
    return true;
}

// Goes on through one folder's items; true when it stopped to enter a
// subfolder (pushed onto pending, which may move the folder), false when the
// folder is done or the walk ended.
bool SearchFileWalk::walkFolder(Folder& folder, std::vector<Folder>& pending, const Found& found)
{
    while (folder.next < folder.entries.size()) {
        const SearchEntry& entry = folder.entries[folder.next++];
        const std::string path = folder.path + '/' + entry.name;
        if (entry.kind == SearchEntryKind::folder) {
            if (m_excludedFolderNames.contains(entry.name))
                continue;
            // A folder that cannot be listed is passed over like any unreadable item.
            if (std::optional<std::vector<SearchEntry>> entries = listSearchFolder(path)) {
                pending.push_back({path, std::move(*entries)});
                return true;
            }
            continue;
        }
        if (entry.kind == SearchEntryKind::file && isWanted(entry.name) && !found(path))
            m_ended = true;
        if (m_ended)
            return false;
    }
    return false;
}

} // namespace duzudevi
