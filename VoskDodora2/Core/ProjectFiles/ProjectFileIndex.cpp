/*
 * Walks a project tree and gives a sorted list of everything a search can find. build resolves the
 * root, walk gathers results folder by folder through FolderEntries::read, and sortForSearch
 * orders them at the end. Since the root is resolved and links are skipped, each path handed to
 * read is already resolved, as read requires. Cancellation leaves by exception, so a partial index
 * is never returned.
 */
#include "Core/ProjectFiles/ProjectFileIndex.h"

#include "Projects/ProjectContextManager.h"
#include "Core/ProjectFiles/FileNameOrder.h"
#include "Core/ProjectFiles/FolderEntries.h"
#include "Core/ProjectFiles/PositionSort.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Core/ProjectFiles/SearchTextFolding.h"
#include "Storage/FileSystemError.h"

namespace vosk {
namespace {

using Entry = FolderEntries::Entry;

ProjectFileSearchResult resultOf(const Entry& entry, const QString& relativePath)
{
    // Name and relative path are folded together once here, so a search can match either without
    // folding again for each query.
    const QString searchText = SearchTextFolding::folded(QString(entry.name + u' ' + relativePath));
    return {entry.path, entry.isDirectory, entry.byteCount, relativePath, searchText};
}

// The entries of the folder, or none when it cannot be read (it may have
// gone since its parent was read).
std::vector<Entry> entriesOrNone(const QString& root, const QString& folder)
{
    try {
        return FolderEntries::read(root, folder);
    } catch (const duzudevi::FileSystemError&) {
        // One unreadable folder costs only its own entries; the walk goes on with the rest.
        return {};
    }
}

struct PendingFolder {
    QString path;
    QString relativePath;
};

std::vector<ProjectFileSearchResult> walk(const QString& root, const duzudevi::CancellationToken& cancellation)
{
    const QSet<QString>& excluded = duzudevi::ProjectContextManager::defaultExcludedDirectories();
    std::vector<ProjectFileSearchResult> results;
    // Folders wait on an explicit stack, so a deep tree does not deepen the call stack. The order
    // of the visits does not matter to the folder and name order set later.
    std::vector<PendingFolder> pending{{root, QString()}};
    while (!pending.empty()) {
        cancellation.throwIfCancelled();
        // Taken out before the pop, because the pushes below may reuse or reallocate its place.
        const PendingFolder folder = std::move(pending.back());
        pending.pop_back();
        for (const Entry& entry : entriesOrNone(root, folder.path)) {
            // Skipping links also keeps a link to a parent folder from sending the walk round in
            // circles.
            if (entry.isLink || (entry.isDirectory && excluded.contains(entry.name)))
                continue;
            // Entries at the root have no leading slash: "src" comes first, then "src/main.cpp"
            // for a file inside it.
            const QString relativePath =
                folder.relativePath.isEmpty() ? entry.name : folder.relativePath + u'/' + entry.name;
            // A folder is both queued for its contents and listed as a result itself.
            if (entry.isDirectory)
                pending.push_back({entry.path, relativePath});
            results.push_back(resultOf(entry, relativePath));
        }
    }
    return results;
}

// Folders first, then by name, then by relative path; the sort keys are
// made once per entry, so no comparison collates.
void sortForSearch(std::vector<ProjectFileSearchResult>& results)
{
    const FileNameOrder order;
    std::vector<QCollatorSortKey> nameKeys;
    std::vector<QCollatorSortKey> pathKeys;
    nameKeys.reserve(results.size());
    pathKeys.reserve(results.size());
    for (const ProjectFileSearchResult& result : results) {
        // At the root there is no slash and lastIndexOf gives -1, so mid(0) takes the whole path
        // as the name.
        const qsizetype slash = result.relativePath.lastIndexOf(u'/');
        nameKeys.push_back(order.sortKey(result.relativePath.mid(slash + 1)));
        pathKeys.push_back(order.sortKey(result.relativePath));
    }
    sortByPosition(results, [&](std::size_t left, std::size_t right) {
        if (results[left].isDirectory != results[right].isDirectory)
            return results[left].isDirectory;
        // Equal names fall through to the path, so "a/x.txt" comes before "b/x.txt".
        if (const int byName = nameKeys[left].compare(nameKeys[right]); byName != 0)
            return byName < 0;
        return pathKeys[left].compare(pathKeys[right]) < 0;
    });
}

} // namespace

std::vector<ProjectFileSearchResult> ProjectFileIndex::build(const QString& rootURL,
                                                             const duzudevi::CancellationToken& cancellation)
{
    const std::optional<QString> root = ProjectFileLocation::resolved(rootURL);
    if (!root)
        return {};
    std::vector<ProjectFileSearchResult> results = walk(*root, cancellation);
    // Asked once more because the sort does not look at the token while it runs.
    cancellation.throwIfCancelled();
    sortForSearch(results);
    return results;
}

} // namespace vosk
