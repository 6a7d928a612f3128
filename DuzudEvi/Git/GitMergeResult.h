#pragma once

#include "Git/GitCommitValues.h"
#include "Git/GitRemoteValues.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace duzudevi {

// How a merge ended.
struct GitMergeResult {
    // The branch moved forward; 7-digit ids before (none while unborn) and after.
    struct FastForward {
        std::optional<QString> from;
        QString to;
        QString stat;
    };
    struct Merged {
        GitCommitInfo commit;
        QString stat;
    };
    // The merge stopped with these conflicted paths.
    struct Conflicts {
        QStringList paths;
    };
    struct UpToDate {
    };

    std::variant<FastForward, Merged, Conflicts, UpToDate> outcome;
};

struct GitPullResult {
    GitFetchResult fetch;
    // The remote-tracking branch merged: remote and branch joined by "/".
    QString mergedFrom;
    GitMergeResult merge;
};

} // namespace duzudevi
