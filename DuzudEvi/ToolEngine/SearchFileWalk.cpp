#include "ToolEngine/SearchFileWalk.h"

#include <QFile>
#include <sys/stat.h>

namespace duzudevi {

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

void SearchFileWalk::start(const QStringList& roots)
{
    for (const QString& root : roots)
        m_roots.push_back(QFile::encodeName(root).toStdString());
}

bool SearchFileWalk::walk(const QString& root, const Found& found)
{
    start({root});
    const qsizetype unlistedBefore = m_unlistedRootCount;
    while (step(found)) {
    }
    return m_unlistedRootCount == unlistedBefore;
}

bool SearchFileWalk::step(const Found& found)
{
    if (m_ended)
        return false;
    if (!m_pending.empty()) {
        if (!walkFolder(m_pending.back(), found))
            m_pending.pop_back();
        return true;
    }
    if (m_nextRoot == m_roots.size())
        return false;
    startRoot(m_roots[m_nextRoot++], found);
    return true;
}

void SearchFileWalk::startRoot(const std::string& rootPath, const Found& found)
{
    struct stat status {};
    if (::stat(rootPath.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        const size_t slash = rootPath.rfind('/');
        if (isWanted(slash == std::string::npos ? rootPath : rootPath.substr(slash + 1)) && !found(rootPath))
            m_ended = true;
        return;
    }
    if (std::optional<SearchFolderListing> rootListing = SearchFolderListing::of(rootPath))
        enter(rootPath, std::move(*rootListing));
    else
        ++m_unlistedRootCount;
}

bool SearchFileWalk::isEntered(const SearchFolderListing::Entry& entry) const
{
    return entry.kind == SearchFolderListing::Kind::folder && !m_excludedFolderNames.contains(entry.name);
}

// Pushes a listed folder onto pending, and has its subfolders listed ahead
// in the order the walk will enter them.
void SearchFileWalk::enter(std::string path, SearchFolderListing listing)
{
    std::vector<std::string> subfolders;
    for (const SearchFolderListing::Entry& entry : listing.entries) {
        if (isEntered(entry))
            subfolders.push_back(path + '/' + entry.name);
    }
    if (!subfolders.empty())
        m_foldersAhead.expect(subfolders);
    m_pending.push_back({std::move(path), std::move(listing.entries)});
}

// Goes on through a few of one folder's items; true when it stopped there
// or to enter a subfolder (pushed onto pending, which may move the folder),
// false when the folder is done or the walk ended.
bool SearchFileWalk::walkFolder(Folder& folder, const Found& found)
{
    // A piece of the walk stays short, so that it holds back no thread long.
    constexpr size_t itemsAtATime = 64;
    const size_t pieceEnd = folder.next + itemsAtATime;
    while (folder.next < folder.entries.size()) {
        if (folder.next == pieceEnd)
            return true;
        const SearchFolderListing::Entry& entry = folder.entries[folder.next++];
        std::string path = folder.path + '/' + entry.name;
        if (entry.kind == SearchFolderListing::Kind::folder) {
            if (!isEntered(entry))
                continue;
            // A folder that cannot be listed is passed over like any unreadable item.
            if (std::optional<SearchFolderListing> listing = m_foldersAhead.take(path)) {
                enter(std::move(path), std::move(*listing));
                return true;
            }
            continue;
        }
        if (entry.kind == SearchFolderListing::Kind::file && isWanted(entry.name) && !found(std::move(path)))
            m_ended = true;
        if (m_ended)
            return false;
    }
    return false;
}

} // namespace duzudevi
