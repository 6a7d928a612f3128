/*
 * Turns the state's diffs into the sheet's list and later replaces single unread files with read
 * ones. fromDiffs() comes first and gives each file an id equal to its position; pathsToRead()
 * tells what to ask git for, and fillRead() matches the answers back by path.
 */
#include "Screens/Repositories/RepositoryDiffSection.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace vosk {

namespace {

RepositoryDiffSection sectionOf(UncommittedChangesState::RepositoryDiff diff)
{
    RepositoryDiffSection repository{std::move(diff.url), diff.changes.summary, diff.showsRepositoryName, {}};
    repository.sections.reserve(diff.changes.files.size());
    qint64 position = 0;
    for (duzudevi::GitFileChanges& file : diff.changes.files)
        repository.sections.push_back(DiffSection::unread(position++, std::move(file)));
    return repository;
}

// Adds up the lines of all hunks: hunks of 3 and 5 lines give 8.
qint64 keptLines(const duzudevi::GitFileChanges& file)
{
    qint64 lines = 0;
    for (const duzudevi::GitDiffHunk& hunk : file.hunks)
        lines += qint64(hunk.lines.size());
    return lines;
}

} // namespace

std::vector<RepositoryDiffSection> RepositoryDiffSection::fromDiffs(std::vector<UncommittedChangesState::RepositoryDiff> diffs)
{
    std::vector<RepositoryDiffSection> repositories;
    repositories.reserve(diffs.size());
    for (UncommittedChangesState::RepositoryDiff& diff : diffs)
        repositories.push_back(sectionOf(std::move(diff)));
    return repositories;
}

// The position must be valid, as it isn't checked. A file renamed from a to b gives b, then a.
QStringList RepositoryDiffSection::pathsToRead(int position) const
{
    const duzudevi::GitFileChanges& file = sections[size_t(position)].file;
    QStringList paths{file.path};
    if (file.oldPath)
        paths.append(*file.oldPath);
    return paths;
}

std::vector<int> RepositoryDiffSection::fillRead(const std::vector<int>& positions, std::vector<duzudevi::GitFileChanges> files)
{
    // Matched by the current path, not a rename's old one. Positions already read are left out, so
    // asking for them again neither rebuilds their rows nor takes their lines from linesLeft
    // twice.
    QHash<QString, int> unreadByPath;
    for (const int position : positions)
        if (!sections[size_t(position)].isRead)
            unreadByPath.insert(sections[size_t(position)].file.path, position);
    std::vector<int> filled;
    for (duzudevi::GitFileChanges& file : files) {
        const auto found = unreadByPath.constFind(file.path);
        if (found == unreadByPath.cend())
            continue;
        // The position is copied out before the erase, which ends the iterator. Erasing also means
        // that a second file with the same path is skipped.
        const int position = *found;
        unreadByPath.erase(found);
        // Must come before the file is moved into build() below. With 100 lines left, a file of 8
        // leaves 92.
        linesLeft -= keptLines(file);
        DiffSection& section = sections[size_t(position)];
        // The section keeps its id, while its row ids follow the order of the files given, not of
        // their positions.
        section = DiffSection::build(section.id, std::move(file), nextRowId);
        filled.push_back(position);
    }
    // Files may arrive in another order than the list: filling 2 and then 0 returns 0, 2.
    std::sort(filled.begin(), filled.end());
    return filled;
}

} // namespace vosk
