#pragma once

#include "Git/GitStatus.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// The rules of the new branch sheet over what the branch state holds: where
// a branch may start, which start is chosen first, the footer about changes
// left behind, and what a creation asks for.
namespace NewBranchForm {

using Head = duzudevi::GitStatus::Head;

// On a branch: the local names, then the remote ones; detached: "HEAD"
// first; unborn or unknown: none.
QStringList startPoints(const std::optional<Head>& head, const QStringList& localNames, const QStringList& remoteBranches);
// The head's branch, "HEAD" when detached, else empty.
QString initialBase(const std::optional<Head>& head);
// Shown while changes exist and stay behind on a named branch.
std::optional<QString> changesFooter(const std::optional<Head>& head, bool hasChanges, bool bringsChanges);

struct Request {
    QString name;
    // None when no start point may be chosen or none was: the current head.
    std::optional<QString> startPoint;
    bool bringChanges = true;

    bool operator==(const Request&) const = default;
};

// What a creation asks the branch state for; none while the trimmed name is
// empty or another branch action runs.
std::optional<Request> request(const QString& typedName, const QString& base, const QStringList& startPoints,
                               bool hasChanges, bool bringsChanges, bool isBusy);

} // namespace NewBranchForm

} // namespace vosk
