#pragma once

#include "Foundation/Date.h"
#include "Git/GitDiffValues.h"

#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {

// One commit.
struct GitCommitInfo {
    // 40 lower-case hexadecimal digits.
    QString sha;
    // The first 7 of them.
    QString shortSHA;
    // "" when missing.
    QString authorName;
    QString authorEmail;
    // The committer's commit time.
    Date date;
    // The committer's time-zone offset from UTC.
    qint64 timeZoneOffsetMinutes = 0;
    // Trimmed of surrounding whitespace and newlines.
    QString message;
    // "" when the commit has none.
    QString summary;
    // 0 for a root commit, 2 or more for a merge.
    qint64 parentCount = 0;

    bool operator==(const GitCommitInfo&) const = default;
};

struct GitLogResult {
    // Newest first.
    std::vector<GitCommitInfo> commits;
    // A path-filtered log stopped at its scan limit with commits left to examine.
    bool scanLimitReached = false;
};

struct GitShowResult {
    GitCommitInfo commit;
    // Against the first parent.
    GitDiff diff;
};

struct GitCommitResult {
    GitCommitInfo commit;
    // The branch the commit went on.
    std::optional<QString> branch;
    QString stat;
};

} // namespace duzudevi
