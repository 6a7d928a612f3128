/*
 * Turns a libgit2 diff of the working folder into plain values for files, hunks and lines, kept
 * within two line limits. The folder functions open the repository and build the diff;
 * collectFileChanges then walks its deltas in order, makes a patch for each and reads the patch's
 * hunks. One LineBudget goes through that whole walk: its total runs down across files, while its
 * file part is refilled before each patch is read. Insertions and deletions come from the patch's
 * statistics, not from the lines kept, so a cut leaves them exact. changedFiles stops at the
 * deltas and makes no patch.
 */
#include "Git/LibGit2RepositoryFileChanges.h"

#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"

#include <algorithm>
#include <optional>

namespace duzudevi::LibGit2Repository {

namespace {

constexpr size_t longestHunkHeader = 128;

// Lines left to keep, of one file and of all files.
struct LineBudget {
    // Both counts are signed and isSpent tests for less than 1, so a limit of zero or below keeps
    // no lines at all. file starts at 0, which means spent, until the caller sets it for the file
    // at hand.
    qint64 total = 0;
    qint64 file = 0;

    bool isSpent() const { return total < 1 || file < 1; }
    void spendOne()
    {
        --total;
        --file;
    }
};

// Copied and untracked files count as added, since their path is new to the repository. Each
// status without a case of its own falls to modified.
GitFileChanges::Kind fileChangeKind(git_delta_t status)
{
    switch (status) {
    case GIT_DELTA_ADDED:
    case GIT_DELTA_COPIED:
    case GIT_DELTA_UNTRACKED:
        return GitFileChanges::Kind::added;
    case GIT_DELTA_DELETED:
        return GitFileChanges::Kind::deleted;
    case GIT_DELTA_RENAMED:
        return GitFileChanges::Kind::renamed;
    case GIT_DELTA_TYPECHANGE:
        return GitFileChanges::Kind::typeChanged;
    case GIT_DELTA_CONFLICTED:
        return GitFileChanges::Kind::conflicted;
    default:
        return GitFileChanges::Kind::modified;
    }
}

QString fileChangesPath(const char* path)
{
    return path != nullptr ? QString::fromUtf8(path) : QString();
}

GitFileChanges describedFile(const git_diff_delta& delta)
{
    GitFileChanges file;
    file.kind = fileChangeKind(delta.status);
    const QString newPath = fileChangesPath(delta.new_file.path);
    const QString oldPath = fileChangesPath(delta.old_file.path);
    // A deleted file is named by its old side, the only one it still has. A rename from a.txt to
    // b.txt gets b.txt as path and a.txt as oldPath; for the other kinds oldPath stays unset.
    file.path = file.kind == GitFileChanges::Kind::deleted ? oldPath : newPath;
    if (file.kind == GitFileChanges::Kind::renamed)
        file.oldPath = oldPath;
    return file;
}

std::optional<GitDiffLine::Kind> diffLineKind(char origin)
{
    switch (origin) {
    case GIT_DIFF_LINE_CONTEXT:
        return GitDiffLine::Kind::context;
    case GIT_DIFF_LINE_ADDITION:
        return GitDiffLine::Kind::addition;
    case GIT_DIFF_LINE_DELETION:
        return GitDiffLine::Kind::deletion;
    default:
        // End-of-file notices and the like are no lines of the file.
        return std::nullopt;
    }
}

std::optional<qint64> diffLineNumber(int number)
{
    // libgit2 gives -1 for the side a line is not on: an added line has old_lineno -1, so its old
    // number becomes nullopt.
    return number >= 0 ? std::optional<qint64>(number) : std::nullopt;
}

QString diffLineText(const git_diff_line& line)
{
    // The content is not null-terminated and runs on into the following lines, so its length must
    // be passed.
    QString text = QString::fromUtf8(line.content, qsizetype(line.content_len));
    // Strips every trailing line feed and carriage return, so "x\r\n" and "x\n" both give "x".
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

QString hunkHeader(const git_diff_hunk& hunk)
{
    // Both lengths are in bytes: of a 200-byte header the first 128 are decoded, of a 30-byte one
    // all 30. trimmed() then drops the line feed that ends it.
    const size_t length = std::min(hunk.header_len, longestHunkHeader);
    return QString::fromUtf8(hunk.header, qsizetype(length)).trimmed();
}

// Reads the hunk's lines into it until the budget is spent; false when it cut
// the file short.
bool readHunkLines(git_patch* patch, size_t hunkIndex, size_t lineCount, GitDiffHunk& hunk, LineBudget& budget)
{
    for (size_t index = 0; index < lineCount; ++index) {
        const git_diff_line* line = nullptr;
        const int result = git_patch_get_line_in_hunk(&line, patch, hunkIndex, index);
        check(result, line, "patch_get_line_in_hunk");
        const std::optional<GitDiffLine::Kind> kind = diffLineKind(line->origin);
        if (!kind)
            continue;
        // Asked only once another real line has turned up, so a file that fits exactly is not
        // called cut: with 3 lines left, a third line is kept and the loop ends with true, while a
        // fourth returns false. An end-of-file notice was skipped above and cannot cause a cut.
        if (budget.isSpent())
            return false;
        hunk.lines.push_back({*kind, diffLineNumber(line->old_lineno), diffLineNumber(line->new_lineno), diffLineText(*line)});
        budget.spendOne();
    }
    return true;
}

void readHunks(git_patch* patch, GitFileChanges& file, LineBudget& budget)
{
    const size_t hunkCount = git_patch_num_hunks(patch);
    for (size_t hunkIndex = 0; hunkIndex < hunkCount; ++hunkIndex) {
        const git_diff_hunk* found = nullptr;
        size_t lineCount = 0;
        check(git_patch_get_hunk(&found, &lineCount, patch, hunkIndex), "patch_get_hunk");
        if (found == nullptr)
            continue;
        GitDiffHunk hunk{hunkHeader(*found), {}};
        const bool complete = readHunkLines(patch, hunkIndex, lineCount, hunk, budget);
        // When the budget was spent before the hunk's first line, the hunk is dropped, so that no
        // bare header is listed.
        if (complete || !hunk.lines.empty())
            file.hunks.push_back(std::move(hunk));
        if (!complete) {
            file.isTruncated = true;
            return;
        }
    }
}

} // namespace

GitWorkingChanges fileChanges(const QString& folder, qint64 perFileLineLimit, qint64 totalLineLimit)
{
    return fileChanges(folder, QStringList(), perFileLineLimit, totalLineLimit);
}

GitWorkingChanges fileChanges(const QString& folder, const QStringList& paths, qint64 perFileLineLimit,
                              qint64 totalLineLimit)
{
    return withRepositoryToRead(folder, [&](git_repository* repository) {
        return withCStringArray(paths, [=](git_strarray pathspec) {
            const DiffHandle diff = makeWorkingDiff(repository, pathspec, PathMatch::exactPaths);
            return collectFileChanges(diff.get(), perFileLineLimit, totalLineLimit);
        });
    });
}

GitWorkingChanges changedFiles(const QString& folder)
{
    return withRepositoryToRead(folder, [](git_repository* repository) {
        return withCStringArray({}, [repository](git_strarray pathspec) {
            const DiffHandle diff = makeWorkingDiff(repository, pathspec);
            GitWorkingChanges changes;
            const size_t deltaCount = git_diff_num_deltas(diff.get());
            changes.files.reserve(deltaCount);
            for (size_t index = 0; index < deltaCount; ++index)
                if (const git_diff_delta* delta = git_diff_get_delta(diff.get(), index))
                    changes.files.push_back(describedFile(*delta));
            changes.summary.filesChanged = qint64(changes.files.size());
            return changes;
        });
    });
}

GitWorkingChanges collectFileChanges(git_diff* diff, qint64 perFileLineLimit, qint64 totalLineLimit)
{
    GitWorkingChanges changes;
    LineBudget budget{totalLineLimit, 0};
    const size_t deltaCount = git_diff_num_deltas(diff);
    for (size_t index = 0; index < deltaCount; ++index) {
        const git_diff_delta* delta = git_diff_get_delta(diff, index);
        if (delta == nullptr)
            continue;
        GitFileChanges file = describedFile(*delta);

        // libgit2 hands over ownership through the raw pointer; PatchHandle takes it over so that
        // the patch is freed on each way out of the loop body.
        git_patch* made = nullptr;
        check(git_patch_from_diff(&made, diff, index), "patch_from_diff");
        const PatchHandle patch(made);
        // A successful call may still leave the patch null. The file is then listed as binary,
        // without counts or lines, and uses up none of the budget.
        if (!patch) {
            file.isBinary = true;
            changes.files.push_back(std::move(file));
            continue;
        }
        // Read from the patch's delta, after the patch is made, because libgit2 settles whether a
        // file is binary only when it loads the contents.
        file.isBinary = (git_patch_get_delta(patch.get())->flags & GIT_DIFF_FLAG_BINARY) != 0;
        size_t additions = 0;
        size_t deletions = 0;
        check(git_patch_line_stats(nullptr, &additions, &deletions, patch.get()), "patch_line_stats");
        file.insertions = qint64(additions);
        file.deletions = qint64(deletions);
        changes.summary.insertions += file.insertions;
        changes.summary.deletions += file.deletions;

        // Only the per-file part is refilled. With limits of 100 per file and 150 in total, a file
        // of 120 lines keeps 100, a second of 80 keeps the remaining 50, and a third keeps none;
        // all three are marked truncated, yet their counts still go into the summary.
        budget.file = perFileLineLimit;
        readHunks(patch.get(), file, budget);
        changes.files.push_back(std::move(file));
    }
    changes.summary.filesChanged = qint64(changes.files.size());
    return changes;
}

} // namespace duzudevi::LibGit2Repository
