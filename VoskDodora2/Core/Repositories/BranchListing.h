#pragma once

#include "Core/Repositories/LocalBranch.h"

#include "Git/GitBranch.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vosk {

// What the branch screens list of one repository, made from the git layer's
// branches and remote names.
struct BranchListing {
    // In natural order of their names.
    std::vector<LocalBranch> branches;
    // Remote-tracking branches ("origin/feature") that have no local branch
    // of the same short name yet, without the remotes' "HEAD"; in natural order.
    QStringList remoteBranches;
    // The remote that fetching and publishing use: "origin" when there is
    // one of that name, else the first; none without remotes.
    std::optional<QString> remote;

    static BranchListing from(const std::vector<duzudevi::GitBranch>& branches, const QStringList& remoteNames);

    // What follows the first "/" of a remote-tracking branch's name ("fix/a"
    // of "origin/fix/a"); the whole name when it has none.
    static QString shortName(const QString& remoteBranch);

    bool operator==(const BranchListing&) const = default;
};

} // namespace vosk
