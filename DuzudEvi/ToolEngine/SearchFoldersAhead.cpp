#include "ToolEngine/SearchFoldersAhead.h"

namespace duzudevi {

namespace {

// Enough listings ahead to keep the walk going while helpers are busy
// searching; few enough that a folder of huge subfolders holds little.
constexpr size_t searchFoldersHeldAhead = 64;

} // namespace

void SearchFoldersAhead::expect(const std::vector<std::string>& paths)
{
    const std::scoped_lock lock(m_mutex);
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        // A path expected again before the walk took it is listed once.
        if (m_folders.try_emplace(*path).second)
            m_toList.push_back(*path);
    }
    m_mayHaveWork = hasWork();
}

std::optional<SearchFolderListing> SearchFoldersAhead::take(const std::string& path)
{
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_folders.find(path);
        if (found != m_folders.end() && found->second.state == State::listed) {
            std::optional<SearchFolderListing> listing = std::move(found->second.listing);
            m_folders.erase(found);
            --m_heldAhead;
            m_mayHaveWork = hasWork();
            return listing;
        }
        // Not started: the walk lists it itself, and no helper will.
        if (found != m_folders.end() && found->second.state == State::expected)
            m_folders.erase(found);
        // A helper still listing it may be waiting for a core: listing it
        // again here costs less than waiting, and the helper drops its own.
        else if (found != m_folders.end())
            found->second.state = State::abandoned;
    }
    return SearchFolderListing::of(path);
}

bool SearchFoldersAhead::listOne()
{
    if (!m_mayHaveWork.load(std::memory_order_relaxed))
        return false;
    std::unique_lock lock(m_mutex);
    while (hasWork()) {
        const std::string path = std::move(m_toList.back());
        m_toList.pop_back();
        const auto found = m_folders.find(path);
        if (found == m_folders.end() || found->second.state != State::expected)
            continue;
        // Kept by address: the walk may add folders meanwhile, which moves
        // the map's iterators but not its items, and it erases no folder
        // being listed.
        Folder& folder = found->second;
        folder.state = State::listing;
        ++m_heldAhead;
        m_mayHaveWork = hasWork();
        lock.unlock();
        std::optional<SearchFolderListing> listing = SearchFolderListing::of(path);
        lock.lock();
        if (folder.state == State::abandoned) {
            m_folders.erase(path);
            --m_heldAhead;
            m_mayHaveWork = hasWork();
        } else {
            folder.listing = std::move(listing);
            folder.state = State::listed;
        }
        return true;
    }
    m_mayHaveWork = false;
    return false;
}

bool SearchFoldersAhead::hasWork() const
{
    return !m_toList.empty() && m_heldAhead < searchFoldersHeldAhead;
}

} // namespace duzudevi
