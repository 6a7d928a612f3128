#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {

// A diff in text form.
struct GitDiff {
    // git's diffstat; "" when nothing changed.
    QString stat;
    // The unified patch; "" when nothing changed or no patch was asked for.
    QString patch;
    qint64 filesChanged = 0;
};

// Totals of a diff.
struct GitChangeSummary {
    qint64 filesChanged = 0;
    qint64 insertions = 0;
    qint64 deletions = 0;

    bool operator==(const GitChangeSummary&) const = default;
};

struct GitDiffLine {
    enum class Kind { context, addition, deletion };

    Kind kind = Kind::context;
    // An added line has no old number, a removed line no new one.
    std::optional<qint64> oldLineNumber;
    std::optional<qint64> newLineNumber;
    // Without its line ending.
    QString text;

    bool operator==(const GitDiffLine&) const = default;
};

struct GitDiffHunk {
    // The "@@ -a,b +c,d @@ context" line, trimmed.
    QString header;
    std::vector<GitDiffLine> lines;

    bool operator==(const GitDiffHunk&) const = default;
};

// One changed file with its lines, for the repository screens; identified by path.
struct GitFileChanges {
    enum class Kind { added, deleted, modified, renamed, typeChanged, conflicted };

    // For a deleted file, the path it had.
    QString path;
    // Only for a rename: the previous path.
    std::optional<QString> oldPath;
    Kind kind = Kind::modified;
    // Binary files (or files libgit2 gives no patch for) have no hunks.
    bool isBinary = false;
    // Of the whole file, also when its lines were cut short.
    qint64 insertions = 0;
    qint64 deletions = 0;
    std::vector<GitDiffHunk> hunks;
    // Lines were left out to stay within the line limits.
    bool isTruncated = false;

    const QString& id() const { return path; }

    bool operator==(const GitFileChanges&) const = default;
};

// The working folder's uncommitted changes, file by file.
struct GitWorkingChanges {
    std::vector<GitFileChanges> files;
    GitChangeSummary summary;
};

// What a working diff compares.
struct GitDiffTarget {
    enum class Kind {
        // A revision's tree against the working folder, staged and unstaged together.
        revision,
        // The index against the working folder.
        unstaged,
        // HEAD against the index.
        staged,
    };

    Kind kind = Kind::unstaged;
    // Only for a revision target.
    QString revisionText;

    static GitDiffTarget revision(QString text) { return {Kind::revision, std::move(text)}; }
    static GitDiffTarget unstaged() { return {Kind::unstaged, {}}; }
    static GitDiffTarget staged() { return {Kind::staged, {}}; }

    bool operator==(const GitDiffTarget&) const = default;
};

} // namespace duzudevi
