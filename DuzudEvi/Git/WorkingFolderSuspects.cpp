#include "Git/WorkingFolderSuspects.h"

#include "Foundation/ParallelLoop.h"
#include "Git/IndexEntryStat.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace duzudevi::LibGit2Repository {

namespace {

// Entries one task stats, all in one folder, and entries below which another
// thread is not worth starting (git's preload starts one per 500).
constexpr size_t suspectStatBatch = 256;
constexpr size_t suspectEntriesPerThread = 500;

// A tracked file's verdict after its stat.
enum class EntryState : char { unchanged, suspect, suspectReadAsPattern };

struct TrackedFolder {
    // Repository-relative, without a trailing "/"; empty for the working folder.
    std::string_view path;
    size_t parent = 0;
    // The names of its index entries and tracked sub-folders.
    std::vector<std::string_view> names;
    // Its index entries' positions.
    std::vector<size_t> entries;
    bool isFolder = true;
    // Names found in it that the index does not know, repository-relative.
    std::vector<std::string> unknownPaths;
};

// Some entries of one folder; the first batch of a folder checks the folder too.
struct StatBatch {
    size_t folder;
    size_t firstEntry;
};

std::string indexFilePath(git_repository* repository)
{
    const char* gitFolder = git_repository_path(repository);
    return gitFolder != nullptr ? std::string(gitFolder) + "index" : std::string();
}

// A path libgit2 matches as a pattern reads differently from its letters.
bool hasPatternCharacter(std::string_view path)
{
    return std::any_of(path.begin(), path.end(), [](char character) {
        return std::strchr("*?[]\\!#", character) != nullptr || (unsigned char)character < 0x20;
    });
}

bool isGitFolderName(std::string_view name)
{
    return name.size() == 4 && strncasecmp(name.data(), ".git", 4) == 0;
}

std::string_view lastName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parentPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string joinedPath(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    if (!folder.empty()) {
        path.append(folder);
        path.push_back('/');
    }
    path.append(name);
    return path;
}

// An open folder, closed when it goes.
class FolderDescriptor {
public:
    explicit FolderDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FolderDescriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;

    int get() const { return m_descriptor; }
    // Hands the descriptor to a listing that closes it.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

class SuspectScan {
public:
    SuspectScan(std::string root, git_index* index, timespec indexWritten)
        : m_root(std::move(root))
        , m_indexWritten(indexWritten)
    {
        m_folders.push_back({});
        m_folderIDs.emplace(std::string_view(), 0);
        const size_t count = git_index_entrycount(index);
        m_entries.reserve(count);
        for (size_t position = 0; position < count; ++position) {
            if (const git_index_entry* entry = git_index_get_byindex(index, position))
                addEntry(entry);
        }
        m_states.assign(m_entries.size(), EntryState::suspect);
    }

    std::optional<std::vector<std::string>> run(UntrackedNames untracked, const std::function<void()>& beside)
    {
        const std::vector<StatBatch> batches = statBatches();
        // One more thread for the work beside, which the calling thread does first.
        const unsigned threads = ParallelLoop::threadsFor(m_entries.size(), suspectEntriesPerThread) + (beside ? 1 : 0);
        ParallelLoop::run(
            batches.size(), threads, [this, &batches, untracked](size_t task) { examine(batches[task], untracked); },
            beside);
        if (!m_folders.front().isFolder)
            return std::nullopt;
        return suspectPaths(untracked);
    }

private:
    void addEntry(const git_index_entry* entry)
    {
        const std::string_view path(entry->path);
        TrackedFolder& folder = m_folders[folderNamed(parentPath(path))];
        folder.names.push_back(lastName(path));
        folder.entries.push_back(m_entries.size());
        m_entries.push_back(entry);
    }

    // Parents come before their sub-folders.
    size_t folderNamed(std::string_view path)
    {
        if (path == m_lastFolderPath)
            return m_lastFolder;
        size_t folder = 0;
        if (const auto found = m_folderIDs.find(path); found != m_folderIDs.end()) {
            folder = found->second;
        } else {
            const size_t parent = folderNamed(parentPath(path));
            m_folders[parent].names.push_back(lastName(path));
            folder = m_folders.size();
            m_folders.push_back({path, parent, {}, {}, true, {}});
            m_folderIDs.emplace(path, folder);
        }
        m_lastFolderPath = path;
        m_lastFolder = folder;
        return folder;
    }

    std::vector<StatBatch> statBatches() const
    {
        std::vector<StatBatch> batches;
        for (size_t folder = 0; folder < m_folders.size(); ++folder) {
            batches.push_back({folder, 0});
            for (size_t first = suspectStatBatch; first < m_folders[folder].entries.size(); first += suspectStatBatch)
                batches.push_back({folder, first});
        }
        return batches;
    }

    // Opens the folder itself, not what a link in its place leads to.
    FolderDescriptor openFolder(const TrackedFolder& folder) const
    {
        const std::string path = m_root + std::string(folder.path);
        const int noLink = folder.path.empty() ? 0 : O_NOFOLLOW;
        return FolderDescriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noLink));
    }

    void examine(const StatBatch& batch, UntrackedNames untracked)
    {
        TrackedFolder& folder = m_folders[batch.folder];
        FolderDescriptor descriptor = openFolder(folder);
        const bool checksFolder = batch.firstEntry == 0;
        if (descriptor.get() < 0) {
            if (checksFolder)
                folder.isFolder = false;
            return;
        }
        const size_t end = std::min(batch.firstEntry + suspectStatBatch, folder.entries.size());
        for (size_t index = batch.firstEntry; index < end; ++index) {
            const size_t position = folder.entries[index];
            m_states[position] = stateOf(*m_entries[position], descriptor.get());
        }
        if (checksFolder && untracked == UntrackedNames::listed)
            listUnknownNames(folder, descriptor);
    }

    EntryState stateOf(const git_index_entry& entry, int folder) const
    {
        // libgit2 matches submodules and what is now a folder against the
        // paths as patterns, files by their letters.
        if (entry.mode == GIT_FILEMODE_COMMIT)
            return EntryState::suspectReadAsPattern;
        struct stat status {};
        const std::string name(lastName(entry.path));
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryState::suspect;
        if (S_ISDIR(status.st_mode))
            return EntryState::suspectReadAsPattern;
        return statProvesUnchanged(entry, status, m_indexWritten) ? EntryState::unchanged : EntryState::suspect;
    }

    static void listUnknownNames(TrackedFolder& folder, FolderDescriptor& descriptor)
    {
        DIR* listing = fdopendir(descriptor.get());
        if (listing == nullptr) {
            folder.isFolder = false;
            return;
        }
        descriptor.release();
        std::sort(folder.names.begin(), folder.names.end());
        while (const dirent* item = readdir(listing)) {
            const std::string_view name(item->d_name);
            if (name == "." || name == ".." || isGitFolderName(name)
                || std::binary_search(folder.names.begin(), folder.names.end(), name))
                continue;
            folder.unknownPaths.push_back(joinedPath(folder.path, name));
        }
        closedir(listing);
    }

    std::optional<std::vector<std::string>> suspectPaths(UntrackedNames untracked) const
    {
        // A folder that is no longer one takes everything below it along.
        std::vector<char> gone(m_folders.size(), 0);
        for (size_t folder = 1; folder < m_folders.size(); ++folder)
            gone[folder] = !m_folders[folder].isFolder || gone[m_folders[folder].parent];

        std::vector<std::string> paths;
        for (size_t folder = 0; folder < m_folders.size(); ++folder) {
            for (const size_t position : m_folders[folder].entries) {
                const EntryState state = m_states[position];
                if (state == EntryState::unchanged && !gone[folder])
                    continue;
                if (state == EntryState::suspectReadAsPattern && hasPatternCharacter(m_entries[position]->path))
                    return std::nullopt;
                paths.emplace_back(m_entries[position]->path);
            }
        }
        if (untracked == UntrackedNames::listed && !addUntrackedPaths(gone, paths))
            return std::nullopt;
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }

    // What replaced a tracked folder, and the unknown names in the folders
    // still there; false when libgit2 would misread one as a pattern.
    bool addUntrackedPaths(const std::vector<char>& gone, std::vector<std::string>& paths) const
    {
        const size_t trackedPaths = paths.size();
        const std::vector<size_t> anyEntries = anyEntryBelowEachFolder();
        for (size_t folder = 0; folder < m_folders.size(); ++folder) {
            const TrackedFolder& tracked = m_folders[folder];
            if (folder != 0 && !gone[tracked.parent] && !tracked.isFolder)
                paths.emplace_back(tracked.path);
            if (gone[folder] || tracked.unknownPaths.empty())
                continue;
            paths.insert(paths.end(), tracked.unknownPaths.begin(), tracked.unknownPaths.end());
            // libgit2 takes a folder with no index entry among the paths for
            // an untracked one and never looks inside.
            if (folder != 0)
                paths.emplace_back(m_entries[anyEntries[folder]]->path);
        }
        return std::none_of(paths.begin() + std::ptrdiff_t(trackedPaths), paths.end(),
                            [](const std::string& path) { return hasPatternCharacter(path); });
    }

    // For each folder the position of one index entry below it: every
    // tracked folder has one, and sub-folders come after their parents.
    std::vector<size_t> anyEntryBelowEachFolder() const
    {
        std::vector<size_t> positions(m_folders.size(), 0);
        for (size_t folder = m_folders.size(); folder-- > 0;) {
            const TrackedFolder& tracked = m_folders[folder];
            if (!tracked.entries.empty())
                positions[folder] = tracked.entries.front();
            if (folder != 0)
                positions[tracked.parent] = positions[folder];
        }
        return positions;
    }

    std::string m_root;
    timespec m_indexWritten;
    std::vector<const git_index_entry*> m_entries;
    std::vector<EntryState> m_states;
    std::vector<TrackedFolder> m_folders;
    std::unordered_map<std::string_view, size_t> m_folderIDs;
    std::string_view m_lastFolderPath;
    size_t m_lastFolder = 0;
};

} // namespace

timespec indexFileTime(git_repository* repository)
{
    struct stat status {};
    const std::string path = indexFilePath(repository);
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return {};
    return status.st_mtim;
}

std::optional<std::vector<std::string>> workingFolderSuspects(git_repository* repository, git_index* index,
                                                              timespec indexWritten, UntrackedNames untracked,
                                                              const std::function<void()>& beside)
{
    const char* workingFolder = git_repository_workdir(repository);
    const char* readIndex = git_index_path(index);
    if (workingFolder == nullptr || readIndex == nullptr || indexFilePath(repository) != readIndex
        || git_index_has_conflicts(index) != 0 || (git_index_caps(index) & GIT_INDEX_CAPABILITY_IGNORE_CASE) != 0) {
        if (beside)
            beside();
        return std::nullopt;
    }
    return SuspectScan(workingFolder, index, indexWritten).run(untracked, beside);
}

} // namespace duzudevi::LibGit2Repository
