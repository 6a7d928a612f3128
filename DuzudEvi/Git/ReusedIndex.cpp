#include "Git/ReusedIndex.h"

#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/WorkingFolderSuspects.h"

#include <git2/sys/repository.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace duzudevi::LibGit2Repository {

namespace {

// Repositories whose index is kept; each holds all its entries in memory.
constexpr size_t keptIndexCount = 4;

struct KeptIndex {
    std::string gitFolder;
    IndexHandle index;
    timespec fileWritten{};
};

class KeptIndexes {
public:
    static KeptIndexes& shared()
    {
        static KeptIndexes indexes;
        return indexes;
    }

    // The repository's kept index, no longer kept; empty when there is none.
    KeptIndex take(const std::string& gitFolder)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = std::find_if(m_kept.begin(), m_kept.end(),
                                        [&gitFolder](const KeptIndex& kept) { return kept.gitFolder == gitFolder; });
        if (found == m_kept.end())
            return {};
        KeptIndex taken = std::move(*found);
        m_kept.erase(found);
        return taken;
    }

    // In place of any the repository had kept.
    void keep(KeptIndex index)
    {
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_kept, [&index](const KeptIndex& kept) { return kept.gitFolder == index.gitFolder; });
        m_kept.push_front(std::move(index));
        if (m_kept.size() > keptIndexCount)
            m_kept.pop_back();
    }

private:
    std::mutex m_mutex;
    // The most recently used first.
    std::deque<KeptIndex> m_kept;
};

bool hasTime(const timespec& time)
{
    return time.tv_sec != 0 || time.tv_nsec != 0;
}

} // namespace

ReusedIndex::ReusedIndex(git_repository* repository)
    : m_repository(repository)
{
    const char* gitFolder = git_repository_path(repository);
    m_gitFolder = gitFolder != nullptr ? gitFolder : "";
    m_fileWritten = indexFileTime(repository);
    KeptIndex kept = hasTime(m_fileWritten) ? KeptIndexes::shared().take(m_gitFolder) : KeptIndex{};
    if (!kept.index) {
        m_index = repositoryIndex(repository);
        return;
    }
    const git_oid keptChecksum = *git_index_checksum(kept.index.get());
    m_index = std::move(kept.index);
    check(git_repository_set_index(repository, m_index.get()), "repository_set_index");
    check(git_index_read(m_index.get(), 0), "index_read");
    // Unchanged, it is as old as the read that kept it.
    if (git_oid_equal(&keptChecksum, git_index_checksum(m_index.get())) != 0)
        m_fileWritten = kept.fileWritten;
}

ReusedIndex::~ReusedIndex()
{
    if (!m_index || m_gitFolder.empty() || !hasTime(m_fileWritten))
        return;
    // The repository lets go first, so that freeing it never touches the
    // index another operation may have taken by then.
    git_repository_set_index(m_repository, nullptr);
    KeptIndexes::shared().keep({m_gitFolder, std::move(m_index), m_fileWritten});
}

} // namespace duzudevi::LibGit2Repository
